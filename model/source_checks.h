#pragma once

// The checks of a candidate source, by its size (taken as a 64-bit value),
// the extension of its name and, for a floppy offered as boot source, the
// first 31 bytes of its boot record. They show nothing; a file that cannot be
// opened or read throws TIoFailure.

#include <cstdint>
#include <string>

#include <optional>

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

// What a boot source's check says of the start address: a boot area copied
// as it is (a floppy's system area, an image's boot area) fixes it at its
// record's (`high`, the address's high byte); an OS file named .ROM or .COM
// lets the user choose it, starting at 0100h (`high` 01h), one named .R0M or
// .C0M at 0000h.
struct TStartAddressHint {
  bool fixed = false;
  std::uint8_t high = 0x01;
  bool operator==(const TStartAddressHint&) const = default;
};

struct TBootJudgement {
  TBootCheck check = TBootCheck::kAccepted;
  // Nothing for an OS file of any other name, whose address the check does
  // not know.
  std::optional<TStartAddressHint> startAddress;
  bool operator==(const TBootJudgement&) const = default;
};

TMbrCheck Test_MBR(const std::string& fullName);
TBootJudgement Test_Boot(const std::string& fullName);
TFddCheck Test_FDD(const std::string& fullName);

// The boot area of a hard-disk image offered as boot source, judged as a
// floppy's system area is: accepted when its boot record matches the
// template, kRecordDiffers when it differs, kTooShort when the image is too
// short to hold the area. The start address is the record's, as for a
// floppy. An image's MBR area and its slots need no check: they always
// give 1024 and 803840 bytes.
TBootJudgement Test_ImageBoot(const std::string& imageName);

}  // namespace morvane
