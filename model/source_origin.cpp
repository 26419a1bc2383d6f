/*
 * Builds the origins of sources taken from a hard-disk image, and maps an origin back to the byte
 * range it names, offset and length.
 */
#include "model/source_origin.h"

#include "disk/disk_layout.h"

namespace morvane {

TSourceOrigin ImageMbrOrigin(const std::string& image) {
  return {TOriginKind::kImageMbr, image, 0};
}

TSourceOrigin ImageBootOrigin(const std::string& image) {
  return {TOriginKind::kImageBoot, image, 0};
}

TSourceOrigin ImageSlotOrigin(const std::string& image, int slot) {
  return {TOriginKind::kImageSlot, image, slot};
}

std::int64_t OriginOffset(const TSourceOrigin& origin) {
  switch (origin.kind) {
    case TOriginKind::kImageBoot:
      return kMbrAreaSize;
    case TOriginKind::kImageSlot:
      // By the layout in the header, slot 2 starts at 41984 + 803840 = 845824; the slot number is
      // passed on unchecked.
      return SlotOffset(origin.slot);
    case TOriginKind::kImageMbr:
    case TOriginKind::kFile:
      break;
  }
  return 0;
}

std::int64_t OriginLength(const TSourceOrigin& origin) {
  switch (origin.kind) {
    case TOriginKind::kImageMbr:
      return kMbrAreaSize;
    case TOriginKind::kImageBoot:
      return kBootAreaSize;
    case TOriginKind::kImageSlot:
      return kSlotSize;
    case TOriginKind::kFile:
      // 0 here means no fixed length, not an empty source.
      break;
  }
  return 0;
}

}  // namespace morvane
