#pragma once

// The boot record: the first 32 bytes of a boot area and of a floppy's
// system area.
//   0-1    load address from the card (byte 1 its high byte); a floppy's
//          system loads at 0100h whatever they hold
//   3      the high byte again
//   4      KiB the boot ROM reads from the boot area, record included;
//          E5h makes it give up
//   16-30  the disk parameter block, 16-bit fields low byte first:
//          SPT 40, BSH 4, BLM 15, EXM 0, DSM 0x0187, DRM 127, AL0 C0h,
//          AL1 0, CKS 32, OFF 8
//   31     checksum: bytes 0 to 30 plus 66h, modulo 256
// The template holds the bytes every record shares; offsets 1, 3, 4 and 21
// (DSM's low byte) are zero in it and differ from one record to the next.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace morvane {

inline constexpr std::size_t kBootRecordSize = 32;

inline constexpr std::array<std::uint8_t, 31> BootRecordTemplate{
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
    0x28, 0x00, 0x04, 0x0F, 0x00, 0x00, 0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00};

// Offsets that differ from one boot record to the next and are left out when
// a record is compared with the template.
inline constexpr std::array<std::size_t, 4> kBootRecordFilledOffsets{1, 3, 4, 21};

// True when bytes 0 to 30 of the record equal the template at every offset
// except the filled ones.
bool MatchesBootRecordTemplate(std::span<const std::uint8_t, 31> record);

// Byte 31 of a record: the sum of its bytes 0 to 30 plus 0x66, modulo 256.
std::uint8_t BootRecordChecksum(std::span<const std::uint8_t, 31> firstBytes);

}  // namespace morvane
