#pragma once

// The boot area generated around an operating-system file, 40960 bytes:
//   offset 0     32 bytes     boot record (disk/boot_record.h)
//   offset 32    96 bytes     0x00
//   offset 128   S bytes      the OS file, unchanged
//   offset 128+S 40832 - S    0xE5

#include <cstdint>
#include <string>

namespace morvane {

class TByteReader;
class TOutputFile;

// Writes the boot area for an OS file of `size` bytes, read from its first
// byte. A start-address text that ParseStartAddress does not accept refuses
// the save (TSaveRefused).
void WriteOsBootArea(TOutputFile& image, TByteReader& osFile, std::int64_t size,
                     const std::string& startAddressText);

}  // namespace morvane
