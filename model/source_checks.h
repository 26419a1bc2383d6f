#pragma once

// The checks of a candidate source, by its size (taken as a 64-bit value),
// the extension of its name and, for a floppy offered as boot source, the
// first 31 bytes of its boot record. They show nothing; a file that cannot be
// opened or read throws IoFailure.

#include <cstdint>
#include <string>

#include "model/start_address_box.h"

namespace morvane {

inline constexpr std::int64_t kMinMbrSourceSize = 1024;
inline constexpr std::int64_t kStandardFddSizes[] = {819200, 839680, 849920};
inline constexpr std::int64_t kMinFloppyBootSize = 40960;
inline constexpr std::int64_t kMaxOsRomSize = 32768;

// Results of Test_Boot.
inline constexpr int kBootOddSize = 0;  // floppy of an unusual size, record matches
inline constexpr int kBootAccepted = 1;
inline constexpr int kBootTooShort = 2;       // floppy under 40960 bytes
inline constexpr int kBootRecordDiffers = 3;  // floppy whose record differs from the template
inline constexpr int kBootTooLarge = 4;       // ROM/COM/R0M/C0M above 32768 bytes

// 1 when the file has at least 1024 bytes, else 0.
int Test_MBR(const std::string& fullName);
// One of the codes above; presets the start-address box.
int Test_Boot(const std::string& fullName, TStartAddressBox& startAddress);
// 1 when the file has one of the standard FDD sizes, else 0.
int Test_FDD(const std::string& fullName);

// The boot area of a hard-disk image offered as boot source, judged as a
// floppy's system area is: 1 when its boot record matches the template, 3
// when it differs, 2 when the image is too short to hold the area. Presets
// the start-address box from the record as for a floppy. An image's MBR area
// and its slots need no check: they always give 1024 and 803840 bytes.
int Test_ImageBoot(const std::string& imageName, TStartAddressBox& startAddress);

}  // namespace morvane
