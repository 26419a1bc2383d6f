/*
 * Formats byte counts for display, with the unit names, plural forms and decimal separator taken
 * from the catalog.
 */
#include "texts/size_text.h"

#include <array>

#include "texts/catalog.h"

namespace morvane {

std::string SizeText(std::int64_t bytes) {
  if (bytes < 1024) return BytesText(bytes);
  static constexpr std::array<const char*, 4> kUnits = {TrNoop("{1} KiB"), TrNoop("{1} MiB"),
                                                        TrNoop("{1} GiB"), TrNoop("{1} TiB")};
  std::size_t unit = 0;
  std::int64_t divisor = 1024;
  // Dividing bytes instead of multiplying divisor keeps the comparison clear of overflow.
  while (unit + 1 < kUnits.size() && bytes / 1024 >= divisor) {
    divisor *= 1024;
    ++unit;
  }
  const std::int64_t whole = bytes / divisor;
  // Half a divisor is added to round: 1536 gives (512 * 10 + 512) / 1024 = 5, so "1.5 KiB".
  const std::int64_t tenths = ((bytes % divisor) * 10 + divisor / 2) / divisor;
  std::string number;
  if (bytes % divisor == 0) {
    number = std::to_string(whole);
  } else if (tenths == 10) {
    // 2047 rounds to ten tenths, which carry into "2.0 KiB".
    number = std::to_string(whole + 1) + TrP("decimal separator", ".") + "0";
  } else {
    number = std::to_string(whole) + TrP("decimal separator", ".") + std::to_string(tenths);
  }
  return Fill(Tr(kUnits[unit]), {number});
}

std::string BytesText(std::int64_t count) {
  return Fill(TrN("{1} byte", "{1} bytes", count), {count});
}

}  // namespace morvane
