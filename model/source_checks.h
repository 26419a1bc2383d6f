#pragma once

// The checks of a candidate source, by its size (taken as a 64-bit value),
// the extension of its name and, for a floppy offered as boot source, the
// first 31 bytes of its boot record. They show nothing; a file that cannot be
// opened or read throws TIoFailure.

#include <cstdint>
#include <string>

#include "model/start_address_box.h"

namespace morvane {

inline constexpr std::int64_t kMinMbrSourceSize = 1024;
inline constexpr std::int64_t kStandardFddSizes[] = {819200, 839680, 849920};
inline constexpr std::int64_t kMinFloppyBootSize = 40960;
inline constexpr std::int64_t kMaxOsRomSize = 32768;

enum class TMbrCheck {
  kAccepted,  // at least 1024 bytes
  kTooShort,
};

enum class TBootCheck {
  kOddSize,  // floppy of an unusual size, record matches
  kAccepted,
  kTooShort,       // floppy under 40960 bytes
  kRecordDiffers,  // floppy whose record differs from the template
  kTooLarge,       // ROM/COM/R0M/C0M above 32768 bytes
};

enum class TFddCheck {
  kAccepted,  // one of the standard FDD sizes
  kOddSize,
};

TMbrCheck Test_MBR(const std::string& fullName);
// Presets the start-address box.
TBootCheck Test_Boot(const std::string& fullName, TStartAddressBox& startAddress);
TFddCheck Test_FDD(const std::string& fullName);

// The boot area of a hard-disk image offered as boot source, judged as a
// floppy's system area is: accepted when its boot record matches the
// template, kRecordDiffers when it differs, kTooShort when the image is too
// short to hold the area. Presets the start-address box from the record as
// for a floppy. An image's MBR area and its slots need no check: they always
// give 1024 and 803840 bytes.
TBootCheck Test_ImageBoot(const std::string& imageName, TStartAddressBox& startAddress);

}  // namespace morvane
