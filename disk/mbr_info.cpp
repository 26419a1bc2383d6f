/*
 * Reads a card's geometry and diskette count from six bytes and turns them into sizes and slot
 * counts.
 */
#include "disk/mbr_info.h"

#include <algorithm>

#include "disk/disk_layout.h"
#include "disk/disk_reader.h"

namespace morvane {

std::int64_t TMbrInfo::GeometryBytes() const {
  // The first factor is 64 bits wide because the largest product, 65535 * 255 * 255 * 512, does
  // not fit in 32 bits.
  return std::int64_t{cylinders} * heads * sectorsPerTrack * kSectorSize;
}

int TMbrInfo::DiskettesGeometryHolds() const {
  if (!HasGeometry()) return 0;
  const std::int64_t slots = (GeometryBytes() - kFirstSlotOffset) / kSlotSize;
  // A geometry that ends before the first slot gives 0; the cap is the largest number the 16-bit
  // count can hold.
  return slots > 0 ? static_cast<int>(std::min<std::int64_t>(slots, 0xFFFF)) : 0;
}

std::int64_t TMbrInfo::DisketteBytes() const {
  return HddImageSize(disketteCount);
}

TMbrInfo ReadMbr(TDiskReader& disk, std::int64_t offset) {
  const auto bytes = disk.Read<kMbrFieldsEnd - kMbrGeometryOffset>(offset + kMbrGeometryOffset);
  TMbrInfo mbr;
  mbr.sectorsPerTrack = bytes[0];
  mbr.heads = bytes[1];
  mbr.cylinders = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
  mbr.disketteCount = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
  return mbr;
}

}  // namespace morvane
