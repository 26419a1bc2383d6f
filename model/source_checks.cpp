#include "model/source_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/boot_record_template.h"
#include "disk/disk_layout.h"
#include "platform/byte_reader.h"
#include "model/source_table.h"
#include "platform/file_names.h"

namespace morvane {
namespace {

// Upper-cased extensions of the boot candidates the check knows.
constexpr char kRomExtension[] = ".ROM";
constexpr char kComExtension[] = ".COM";
// The middle character is the digit zero: these start at address 0000h.
constexpr char kZeroRomExtension[] = ".R0M";
constexpr char kZeroComExtension[] = ".C0M";

constexpr int kItemAddress0000 = 0;
constexpr int kItemAddress0100 = 1;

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

// The box for a boot area that is copied as it is: its record's start
// address, not to be changed.
TStartAddressBox FixedStartAddress(TStartAddressBox box, std::uint8_t startAddressHigh) {
  box.SetTypedText(StartAddressText(startAddressHigh));
  box.enabled = false;
  return box;
}

}  // namespace

TMbrCheck Test_MBR(const std::string& fullName) {
  return FileSize(fullName) >= kMinMbrSourceSize ? TMbrCheck::kAccepted : TMbrCheck::kTooShort;
}

TFddCheck Test_FDD(const std::string& fullName) {
  return IsStandardFddSize(FileSize(fullName)) ? TFddCheck::kAccepted : TFddCheck::kOddSize;
}

TBootCheck Test_ImageBoot(const std::string& imageName, TStartAddressBox& startAddress) {
  TByteReader file(imageName);
  if (file.Size() < kFirstSlotOffset) {
    file.Close();
    return TBootCheck::kTooShort;
  }
  const TRecordStart start = ReadRecordStart(file, kMbrAreaSize);
  file.Close();
  startAddress = FixedStartAddress(startAddress, start.startAddressHigh);
  return start.matchesTemplate ? TBootCheck::kAccepted : TBootCheck::kRecordDiffers;
}

TBootCheck Test_Boot(const std::string& fullName, TStartAddressBox& startAddress) {
  const std::string extension = UpperCase(ExtractFileExt(fullName));
  // The file is opened whatever the extension, so a candidate that cannot be
  // opened fails the same way for every kind of boot source.
  TByteReader file(fullName);
  const std::int64_t size = file.Size();

  TBootCheck result = TBootCheck::kAccepted;
  // The box is changed only once every read and the close have succeeded,
  // so that a failing candidate leaves it as it was.
  std::optional<TStartAddressBox> newBox;

  if (IsFloppyName(fullName)) {
    if (!IsStandardFddSize(size)) result = TBootCheck::kOddSize;
    // Too short wins over an unusual size: nothing is read from such a file.
    if (size < kMinFloppyBootSize) result = TBootCheck::kTooShort;
    if (result != TBootCheck::kTooShort) {
      const TRecordStart start = ReadRecordStart(file, 0);
      if (!start.matchesTemplate) result = TBootCheck::kRecordDiffers;
      newBox = FixedStartAddress(startAddress, start.startAddressHigh);
    }
  } else if (extension == kRomExtension || extension == kComExtension ||
             extension == kZeroRomExtension || extension == kZeroComExtension) {
    if (size > kMaxOsRomSize) result = TBootCheck::kTooLarge;
    const bool startsAtZero = extension == kZeroRomExtension || extension == kZeroComExtension;
    newBox = startAddress;
    newBox->enabled = true;
    newBox->SelectItem(startsAtZero ? kItemAddress0000 : kItemAddress0100);
  }
  // Any other extension, or none: accepted whatever its size, box untouched.

  file.Close();
  if (newBox) startAddress = *newBox;
  return result;
}

}  // namespace morvane
