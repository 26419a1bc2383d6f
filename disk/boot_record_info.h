#pragma once

// What a boot record tells, read the way the boot ROM and the disk driver
// read it (the layout is in boot_record_template.h). From the card the ROM
// reads the 1024-byte MBR and then byte-4 KiB of the boot area, in 512-byte
// sectors; the area's first 128 bytes (the record and 96 zeros) go to a
// buffer and the rest is loaded at the address in bytes 0 and 1. So the
// system gets byte4 * 1024 - 128 bytes of the operating-system file.

#include <array>
#include <cstdint>
#include <span>

#include "disk/boot_record_template.h"
#include "disk/disk_layout.h"

namespace morvane {

class TDiskReader;

// A byte 4 of E5h (a blank disk) makes the ROM give up.
inline constexpr std::uint8_t kNoBootKiB = 0xE5;
// From a floppy the ROM always loads at 0100h.
inline constexpr std::uint16_t kFloppyLoadAddress = 0x0100;

// The CP/M 2.2 disk parameter block in bytes 16 to 30.
struct TDiskParameters {
  std::uint16_t spt = 0;  // records of 128 bytes per track
  std::uint8_t bsh = 0;
  std::uint8_t blm = 0;
  std::uint8_t exm = 0;
  std::uint16_t dsm = 0;  // highest block number
  std::uint16_t drm = 0;  // highest directory entry number
  std::uint8_t al0 = 0;
  std::uint8_t al1 = 0;
  std::uint16_t cks = 0;
  std::uint16_t off = 0;  // reserved tracks

  bool operator==(const TDiskParameters&) const = default;
};

struct TBootRecordInfo {
  bool matchesTemplate = false;
  std::uint8_t checksum = 0;          // byte 31
  std::uint8_t expectedChecksum = 0;  // bytes 0 to 30 plus 66h
  std::uint16_t loadAddress = 0;      // bytes 0 and 1, low byte first
  std::uint8_t kibRead = 0;           // byte 4
  TDiskParameters parameters;

  bool ChecksumRight() const { return checksum == expectedChecksum; }
  bool RomGivesUp() const { return kibRead == kNoBootKiB; }
  // The bytes of the operating system that the ROM loads (0 when it gives up).
  std::int64_t LoaderOsBytes() const;
  bool operator==(const TBootRecordInfo&) const = default;
};

TBootRecordInfo ParseBootRecord(std::span<const std::uint8_t, kBootRecordSize> record);
// Reads the 32 bytes at the offset.
TBootRecordInfo ReadBootRecord(TDiskReader& disk, std::int64_t offset);

// The KiB that byte 4 must hold for the ROM to load the record, the zeros
// and the whole operating-system file of this size: (size + 128) / 1024
// rounded up, 0 for an empty file; the low 8 bits.
std::uint8_t LoaderKiB(std::int64_t osFileSize);
// The operating-system bytes that the ROM loads for a byte 4: byte4 * 1024
// less the 128 bytes of the header (0 for 0).
std::int64_t LoaderOsBytes(std::uint8_t kib);

// The 512-byte sectors the ROM reads from the card to boot: the MBR's two
// and byte-4 KiB of the boot area.
int BootSectorsRead(std::uint8_t kib);
// The ROM reads the boot sectors from cylinder 0, moving to the next head
// after byte 0x80 of the MBR sectors (0 acting as 256); heads 16 and up
// belong to a second drive, so 16 heads' worth is all it can reach.
inline constexpr int kBootHeadsReached = 16;
bool BootFitsCylinderZero(std::uint8_t sectorsPerTrack, std::uint8_t kib);
// True when a boot that the ROM starts (byte 4 not E5h) does not fit
// cylinder 0 at the MBR's sectors per track; an MBR without a geometry (0)
// tells nothing.
bool BootBlockedAtCylinderZero(std::uint8_t sectorsPerTrack, std::uint8_t kib);

}  // namespace morvane
