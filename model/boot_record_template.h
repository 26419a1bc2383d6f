#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace morvane {

// The first 31 bytes of a boot record. Bytes 16 to 30 are a CP/M 2.2 disk
// parameter block (16-bit fields low byte first): 40 records of 128 bytes per
// track, BSH 4, BLM 15, EXM 0, DSM 0x01xx, DRM 127, AL0 0xC0, AL1 0,
// CKS 32 and 8 reserved tracks. The bytes at offsets 1 and 3 (start-address
// high byte), 4 (size of the OS file in KiB) and 21 (low byte of DSM) are
// zero here and filled for each operating-system file; byte 31 of a record
// is its checksum and lies outside the template.
inline constexpr std::array<std::uint8_t, 31> BootRecordTemplate{
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
    0x28, 0x00, 0x04, 0x0F, 0x00, 0x00, 0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00};

// Offsets that differ from one boot record to the next and are left out when
// a record is compared with the template.
inline constexpr std::array<std::size_t, 4> kBootRecordFilledOffsets{1, 3, 4, 21};

// True when bytes 0 to 30 of the record equal the template at every offset
// except the filled ones.
bool MatchesBootRecordTemplate(std::span<const std::uint8_t, 31> record);

}  // namespace morvane
