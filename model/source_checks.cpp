#include "model/source_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/boot_record_template.h"
#include "disk/disk_layout.h"
#include "model/image_plan.h"
#include "platform/byte_reader.h"
#include "platform/file_names.h"

namespace morvane {
namespace {

// Upper-cased extensions of the boot candidates the check knows.
constexpr char kRomExtension[] = ".ROM";
constexpr char kComExtension[] = ".COM";
// The middle character is the digit zero: these start at address 0000h.
constexpr char kZeroRomExtension[] = ".R0M";
constexpr char kZeroComExtension[] = ".C0M";

bool IsStandardFddSize(std::int64_t size) {
  return std::find(std::begin(kStandardFddSizes), std::end(kStandardFddSizes), size) !=
         std::end(kStandardFddSizes);
}

// A floppy boot record's first 31 bytes (byte 31, its checksum, is not
// compared): whether they match the template, and the start address's high
// byte.
struct TRecordStart {
  bool matchesTemplate = false;
  std::uint8_t startAddressHigh = 0;
};

TRecordStart ReadRecordStart(TByteReader& file, std::int64_t offset) {
  std::array<std::uint8_t, BootRecordTemplate.size()> record{};
  file.ReadAt(offset, std::as_writable_bytes(std::span(record)));
  return {MatchesBootRecordTemplate(record), record[1]};
}

// A boot area that is copied as it is: its record's start address, not to
// be changed.
TStartAddressHint FixedStartAddress(std::uint8_t startAddressHigh) {
  return {.fixed = true, .high = startAddressHigh};
}

}  // namespace

TMbrCheck Test_MBR(const std::string& fullName) {
  return FileSize(fullName) >= kMinMbrSourceSize ? TMbrCheck::kAccepted : TMbrCheck::kTooShort;
}

TFddCheck Test_FDD(const std::string& fullName) {
  return IsStandardFddSize(FileSize(fullName)) ? TFddCheck::kAccepted : TFddCheck::kOddSize;
}

TBootJudgement Test_ImageBoot(const std::string& imageName) {
  TByteReader file(imageName);
  if (file.Size() < kFirstSlotOffset) {
    file.Close();
    return {TBootCheck::kTooShort, std::nullopt};
  }
  const TRecordStart start = ReadRecordStart(file, kMbrAreaSize);
  file.Close();
  return {start.matchesTemplate ? TBootCheck::kAccepted : TBootCheck::kRecordDiffers,
          FixedStartAddress(start.startAddressHigh)};
}

TBootJudgement Test_Boot(const std::string& fullName) {
  const std::string extension = UpperCase(ExtractFileExt(fullName));
  // The file is opened whatever the extension, so a candidate that cannot be
  // opened fails the same way for every kind of boot source.
  TByteReader file(fullName);
  const std::int64_t size = file.Size();

  TBootCheck result = TBootCheck::kAccepted;
  // Known only once every read and the close have succeeded, so that a
  // failing candidate tells nothing of the address.
  std::optional<TStartAddressHint> hint;

  if (IsFloppyName(fullName)) {
    if (!IsStandardFddSize(size)) result = TBootCheck::kOddSize;
    // Too short wins over an unusual size: nothing is read from such a file.
    if (size < kMinFloppyBootSize) result = TBootCheck::kTooShort;
    if (result != TBootCheck::kTooShort) {
      const TRecordStart start = ReadRecordStart(file, 0);
      if (!start.matchesTemplate) result = TBootCheck::kRecordDiffers;
      hint = FixedStartAddress(start.startAddressHigh);
    }
  } else if (extension == kRomExtension || extension == kComExtension ||
             extension == kZeroRomExtension || extension == kZeroComExtension) {
    if (size > kMaxOsRomSize) result = TBootCheck::kTooLarge;
    const bool startsAtZero = extension == kZeroRomExtension || extension == kZeroComExtension;
    hint = TStartAddressHint{.fixed = false,
                             .high = static_cast<std::uint8_t>(startsAtZero ? 0x00 : 0x01)};
  }
  // Any other extension, or none: accepted whatever its size, no address.

  file.Close();
  return {result, hint};
}

}  // namespace morvane
