#pragma once

// The boot area generated around an operating-system file, 40960 bytes:
//   offset 0     32 bytes     boot record (below)
//   offset 32    96 bytes     0x00
//   offset 128   S bytes      the OS file, unchanged
//   offset 128+S 40832 - S    0xE5
// Boot record: bytes 0 to 30 are BootRecordTemplate with bytes 1 and 3 set to
// the start-address high byte, byte 4 to the KiB the boot ROM must read to
// load the record, the zeros and the whole file, (S + 128) / 1024 rounded up
// (0 for an empty file; low 8 bits), and byte 21 to 0x87; byte 31 is the sum
// of bytes 0 to 30 plus 0x66, modulo 256.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/boot_record_template.h"
#include "disk/disk_layout.h"

namespace morvane {

class ByteReader;
class OutputFile;

// Byte 21 of a generated record: the low byte of DSM, 0x0187.
inline constexpr std::uint8_t kBootRecordDsmLowByte = 0x87;
// The largest OS file whose boot area still fits its 40960 bytes.
inline constexpr std::int64_t kMaxOsFileSize = kBootAreaSize - kBootAreaHeaderSize;  // 40832

// The start-address high byte from the start-address text: two hexadecimal
// digits, then "00", with or without a closing "h" or "H" ("0100h" gives 0x01,
// "C300" 0xC3, "e000h" 0xE0). Any other text, an empty one or "100h"
// included, is not a start address and gives nothing.
std::optional<std::uint8_t> ParseStartAddress(std::string_view text);

std::array<std::uint8_t, kBootRecordSize> MakeBootRecord(std::uint8_t startHighByte,
                                                         std::int64_t osFileSize);

// Writes the boot area for an OS file of `size` bytes, read from its first
// byte. The start-address text must be one that ParseStartAddress accepts.
void WriteOsBootArea(OutputFile& image, ByteReader& osFile, std::int64_t size,
                     const std::string& startAddressText);

}  // namespace morvane
