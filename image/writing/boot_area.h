#pragma once

// The boot area generated around an operating-system file, 40960 bytes:
//   offset 0     32 bytes     boot record (disk/boot_record.h)
//   offset 32    96 bytes     0x00
//   offset 128   S bytes      the OS file, unchanged
//   offset 128+S 40832 - S    0xE5

#include <array>
#include <cstdint>

#include "disk/disk_layout.h"

namespace morvane {

// The boot area's first 128 bytes for an OS file of `size` bytes: its boot
// record, then zeros.
std::array<std::uint8_t, kBootAreaHeaderSize> OsBootAreaHeader(std::int64_t size,
                                                               std::uint8_t startAddress);

}  // namespace morvane
