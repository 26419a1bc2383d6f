#pragma once

// What the MBR (sector 0 of the card) tells the computer's software:
//   0x80       sectors per track (the boot ROM's only byte; 0 acts as 256)
//   0x81       heads
//   0x82-0x83  cylinders, low byte first (some tools store the last
//              cylinder's number, one less)
//   0x84-0x85  diskettes the card holds, low byte first; the disk driver
//              refuses diskette numbers above it
// Emulators take bytes 0x80 to 0x83 as the drive's geometry.

#include <cstdint>

namespace morvane {

class TDiskReader;

inline constexpr std::int64_t kMbrGeometryOffset = 0x80;
// The fields end here: a disk shorter than this holds no MBR to read.
inline constexpr std::int64_t kMbrFieldsEnd = kMbrGeometryOffset + 6;

struct TMbrInfo {
  std::uint8_t sectorsPerTrack = 0;
  std::uint8_t heads = 0;
  std::uint16_t cylinders = 0;
  std::uint16_t disketteCount = 0;

  // The card's size by its geometry: cylinders * heads * sectors * 512.
  std::int64_t GeometryBytes() const;
  // A count of 0 or FFFFh (blank or erased) says the card was not prepared.
  bool LooksPrepared() const { return disketteCount != 0 && disketteCount != 0xFFFF; }
  // True when bytes 80h-83h all hold a value: only then do they describe a
  // card's size.
  bool HasGeometry() const { return sectorsPerTrack != 0 && heads != 0 && cylinders != 0; }
  // The diskettes the geometry holds after the MBR area and the boot area
  // (82 sectors, then 1570 a diskette); 0 without a geometry.
  int DiskettesGeometryHolds() const;
  // The image size that reaches every diskette the count names.
  std::int64_t DisketteBytes() const;
  // True when a prepared card's count leaves some of that many slots out of
  // МикроДос's reach.
  bool LeavesSlotsOut(int slotCount) const { return LooksPrepared() && slotCount > disketteCount; }

  bool operator==(const TMbrInfo&) const = default;
};

// Reads the six bytes at offset + 0x80.
TMbrInfo ReadMbr(TDiskReader& disk, std::int64_t offset = 0);

}  // namespace morvane
