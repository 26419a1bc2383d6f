#include "disk/boot_record.h"

#include <algorithm>
#include <span>

#include "disk/boot_record_info.h"

namespace morvane {

std::array<std::uint8_t, kBootRecordSize> MakeBootRecord(std::uint8_t startHighByte,
                                                         std::int64_t osFileSize) {
  std::array<std::uint8_t, kBootRecordSize> record{};
  std::copy(BootRecordTemplate.begin(), BootRecordTemplate.end(), record.begin());
  record[1] = startHighByte;
  record[3] = startHighByte;
  // The KiB the boot ROM reads: the record, the 96 zeros and the whole file.
  // The size alone, rounded up, would cut up to the last 128 bytes of a file
  // whose size is a multiple of 1024 or just below one. Only the low 8 bits
  // fit; the save refuses files large enough to need more.
  record[4] = LoaderKiB(osFileSize);
  record[21] = kBootRecordDsmLowByte;
  record[31] = BootRecordChecksum(std::span(record).first<31>());
  return record;
}

}  // namespace morvane
