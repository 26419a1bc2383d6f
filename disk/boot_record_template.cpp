/*
 * Compares a record with the bytes that records share, and sums its checksum. Both take 31 bytes,
 * so the stored checksum never enters its own sum.
 */
#include "disk/boot_record_template.h"

#include <algorithm>
#include <numeric>

namespace morvane {

bool MatchesBootRecordTemplate(std::span<const std::uint8_t, 31> record) {
  for (std::size_t offset = 0; offset < BootRecordTemplate.size(); ++offset) {
    bool filled = std::find(kBootRecordFilledOffsets.begin(), kBootRecordFilledOffsets.end(),
                            offset) != kBootRecordFilledOffsets.end();
    if (!filled && record[offset] != BootRecordTemplate[offset]) return false;
  }
  return true;
}

std::uint8_t BootRecordChecksum(std::span<const std::uint8_t, 31> firstBytes) {
  constexpr unsigned kChecksumBase = 0x66;
  // The sum runs in unsigned, the type of the start value; only the cast reduces it modulo 256.
  return static_cast<std::uint8_t>(
      std::accumulate(firstBytes.begin(), firstBytes.end(), kChecksumBase));
}

}  // namespace morvane
