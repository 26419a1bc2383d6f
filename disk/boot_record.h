#pragma once

// The boot record generated for an operating-system file: bytes 0 to 30 are
// BootRecordTemplate with bytes 1 and 3 set to the start-address high byte,
// byte 4 to the KiB the boot ROM must read to load the record, the 96 zeros
// after it and the whole file, (S + 128) / 1024 rounded up (0 for an empty
// file; low 8 bits), and byte 21 to 0x87; byte 31 is the sum of bytes 0 to
// 30 plus 0x66, modulo 256.

#include <array>
#include <cstdint>

#include "disk/boot_record_template.h"
#include "disk/disk_layout.h"

namespace morvane {

// Byte 21 of a generated record: the low byte of DSM, 0x0187.
inline constexpr std::uint8_t kBootRecordDsmLowByte = 0x87;
// The largest OS file whose boot area still fits its 40960 bytes.
inline constexpr std::int64_t kMaxOsFileSize = kBootAreaSize - kBootAreaHeaderSize;  // 40832

std::array<std::uint8_t, kBootRecordSize> MakeBootRecord(std::uint8_t startHighByte,
                                                         std::int64_t osFileSize);

}  // namespace morvane
