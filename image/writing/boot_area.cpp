/*
 * Puts a generated boot record at the front of a zeroed header.
 */
#include "image/writing/boot_area.h"

#include <algorithm>
#include <array>

#include "disk/boot_record.h"

namespace morvane {

std::array<std::uint8_t, kBootAreaHeaderSize> OsBootAreaHeader(std::int64_t size,
                                                               std::uint8_t startAddress) {
  const std::array<std::uint8_t, kBootRecordSize> record = MakeBootRecord(startAddress, size);
  // The braces zero it, so bytes 32 to 127 need no later write.
  std::array<std::uint8_t, kBootAreaHeaderSize> header{};
  std::copy(record.begin(), record.end(), header.begin());
  return header;
}

}  // namespace morvane
