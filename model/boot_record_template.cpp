/*
 * Compares a boot record with the template byte by byte, skipping offsets 1, 3, 4 and 21, and
 * stops at the first other difference.
 */
#include "model/boot_record_template.h"

#include <algorithm>

namespace morvane {

bool MatchesBootRecordTemplate(std::span<const std::uint8_t, 31> record) {
  for (std::size_t offset = 0; offset < BootRecordTemplate.size(); ++offset) {
    bool filled = std::find(kBootRecordFilledOffsets.begin(), kBootRecordFilledOffsets.end(),
                            offset) != kBootRecordFilledOffsets.end();
    if (!filled && record[offset] != BootRecordTemplate[offset]) return false;
  }
  return true;
}

}  // namespace morvane
