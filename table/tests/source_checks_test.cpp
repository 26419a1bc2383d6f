#include "model/source_checks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "disk/boot_record_template.h"
#include "platform/file_names.h"
#include "platform/io_failure.h"
#include "table/start_address_box.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// The boot checks as the table takes them: what a check says of the start
// address is applied to the box.
TBootCheck CheckBootOnBox(const std::string& fullName, TStartAddressBox& box) {
  const TBootJudgement judgement = Test_Boot(fullName);
  if (judgement.startAddress) box.Apply(*judgement.startAddress);
  return judgement.check;
}

TBootCheck CheckImageBootOnBox(const std::string& imageName, TStartAddressBox& box) {
  const TBootJudgement judgement = Test_ImageBoot(imageName);
  if (judgement.startAddress) box.Apply(*judgement.startAddress);
  return judgement.check;
}

class SourceChecksTest : public ::testing::Test {
 protected:
  // A file of the given size under the relative name (subdirectories are
  // created): `head` first, then a sparse hole of zeros up to the size.
  std::string MakeFile(const std::string& name, std::int64_t size,
                       const std::vector<std::uint8_t>& head = {}) {
    const std::string fullName = dir_.Name(name);
    fs::create_directories(fs::path(fullName).parent_path());
    morvane::testing::WriteBytes(fullName, head);
    fs::resize_file(fullName, static_cast<std::uintmax_t>(size));
    EXPECT_EQ(fs::file_size(fullName), static_cast<std::uintmax_t>(size)) << name;
    return fullName;
  }

  morvane::testing::TTempDir dir_;
};

// A boot record that matches the template, with the start address 0100h.
std::vector<std::uint8_t> MatchingRecord() {
  std::vector<std::uint8_t> record(BootRecordTemplate.begin(), BootRecordTemplate.end());
  record[1] = 0x01;
  return record;
}

int ExpectIoFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const TIoFailure& failure) {
    return failure.Code();
  }
  ADD_FAILURE() << "no TIoFailure";
  return 0;
}

// --- Test_MBR and Test_FDD: the size alone decides -------------------------

TEST_F(SourceChecksTest, MbrNeedsAtLeast1024Bytes) {
  const struct {
    const char* name;
    std::int64_t size;
    TMbrCheck expected;
  } cases[] = {
      {"empty.img", 0, TMbrCheck::kTooShort},
      {"short.img", 1023, TMbrCheck::kTooShort},
      {"exact.img", 1024, TMbrCheck::kAccepted},
      {"card.fdd", 1025, TMbrCheck::kAccepted},
      {"noext", 512, TMbrCheck::kTooShort},
      // A size that a 32-bit length would read as 10 bytes.
      {"huge.img", 4 * kGiB + 10, TMbrCheck::kAccepted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Test_MBR(MakeFile(c.name, c.size)), c.expected) << c.name << " " << c.size;
  }
}

TEST_F(SourceChecksTest, FddPassesOnlyTheThreeStandardSizes) {
  std::vector<std::pair<std::int64_t, TFddCheck>> cases;
  for (std::int64_t standard : kStandardFddSizes) {
    cases.emplace_back(standard - 1, TFddCheck::kOddSize);
    cases.emplace_back(standard, TFddCheck::kAccepted);
    cases.emplace_back(standard + 1, TFddCheck::kOddSize);
  }
  cases.emplace_back(0, TFddCheck::kOddSize);
  // Sizes whose low 32 bits are a standard size.
  cases.emplace_back(4 * kGiB + 819200, TFddCheck::kOddSize);
  cases.emplace_back(8 * kGiB + 849920, TFddCheck::kOddSize);
  int index = 0;
  for (const auto& [size, expected] : cases) {
    // The extension does not matter to the check.
    const std::string name = "disk" + std::to_string(index) + (index % 2 == 0 ? ".fdd" : ".bin");
    ++index;
    EXPECT_EQ(Test_FDD(MakeFile(name, size)), expected) << size;
  }
}

// --- Test_Boot -----------------------------------------------------------------

enum class BoxAfter { Unchanged, Floppy, Enabled0100, Enabled0000 };

struct BootCase {
  const char* label;
  const char* name;
  std::int64_t size;
  // Bytes written over the matching record (offset, value); only used for
  // floppies, whose first 31 bytes start as a record that matches.
  std::vector<std::pair<std::size_t, std::uint8_t>> patches;
  TBootCheck expected;
  BoxAfter box;
  const char* floppyText = "0100h";
};

// Names a case in test names and messages.
void PrintTo(const BootCase& c, std::ostream* os) {
  *os << c.label;
}

std::vector<BootCase> BootCases() {
  return {
      {"standard 800K", "boot.fdd", 819200, {}, TBootCheck::kAccepted, BoxAfter::Floppy},
      {"standard 820K, mixed case",
       "boot.Fdd",
       839680,
       {},
       TBootCheck::kAccepted,
       BoxAfter::Floppy},
      {"standard 830K, upper case",
       "BOOT.FDD",
       849920,
       {},
       TBootCheck::kAccepted,
       BoxAfter::Floppy},
      {"one byte too short", "boot.fdd", 40959, {}, TBootCheck::kTooShort, BoxAfter::Unchanged},
      {"empty floppy", "boot.fdd", 0, {}, TBootCheck::kTooShort, BoxAfter::Unchanged},
      {"system area only", "boot.fdd", 40960, {}, TBootCheck::kOddSize, BoxAfter::Floppy},
      {"one byte over standard", "boot.fdd", 819201, {}, TBootCheck::kOddSize, BoxAfter::Floppy},
      {"differs at offset 0, odd size",
       "boot.fdd",
       40960,
       {{0, 0xC3}},
       TBootCheck::kRecordDiffers,
       BoxAfter::Floppy},
      {"differs at offset 2",
       "boot.fdd",
       819200,
       {{2, 0x01}},
       TBootCheck::kRecordDiffers,
       BoxAfter::Floppy},
      {"differs at offset 30",
       "boot.fdd",
       819200,
       {{30, 0x01}},
       TBootCheck::kRecordDiffers,
       BoxAfter::Floppy},
      {"filled offsets 1, 3, 4, 21 ignored",
       "boot.fdd",
       819200,
       {{1, 0xC3}, {3, 0xC3}, {4, 0x20}, {21, 0x7F}},
       TBootCheck::kAccepted,
       BoxAfter::Floppy,
       "C300h"},
      {"start byte C3 with a difference",
       "boot.fdd",
       819200,
       {{1, 0xC3}, {16, 0x29}},
       TBootCheck::kRecordDiffers,
       BoxAfter::Floppy,
       "C300h"},
      {"start byte 0A gives two digits",
       "boot.fdd",
       819200,
       {{1, 0x0A}},
       TBootCheck::kAccepted,
       BoxAfter::Floppy,
       "0A00h"},
      {"offset 31 is not seen",
       "boot.fdd",
       819200,
       {{31, 0xFF}, {32, 0xFF}},
       TBootCheck::kAccepted,
       BoxAfter::Floppy},
      {"last extension counts",
       "boot.com.fdd",
       819200,
       {},
       TBootCheck::kAccepted,
       BoxAfter::Floppy},
      {"COM at the limit", "BOOT.COM", 32768, {}, TBootCheck::kAccepted, BoxAfter::Enabled0100},
      {"COM over the limit", "boot.com", 32769, {}, TBootCheck::kTooLarge, BoxAfter::Enabled0100},
      {"empty COM", "boot.com", 0, {}, TBootCheck::kAccepted, BoxAfter::Enabled0100},
      {"ROM with letter O", "boot.rom", 100, {}, TBootCheck::kAccepted, BoxAfter::Enabled0100},
      {"ROM over the limit", "boot.Rom", 40000, {}, TBootCheck::kTooLarge, BoxAfter::Enabled0100},
      {"R0M with digit zero", "boot.r0m", 100, {}, TBootCheck::kAccepted, BoxAfter::Enabled0000},
      {"R0M at the limit", "boot.R0M", 32768, {}, TBootCheck::kAccepted, BoxAfter::Enabled0000},
      {"C0M over the limit", "boot.C0M", 32769, {}, TBootCheck::kTooLarge, BoxAfter::Enabled0000},
      {"c0m lower case", "boot.c0m", 5, {}, TBootCheck::kAccepted, BoxAfter::Enabled0000},
      {"no extension", "boot", 50000, {}, TBootCheck::kAccepted, BoxAfter::Unchanged},
      {"BIN extension", "boot.bin", 40000, {}, TBootCheck::kAccepted, BoxAfter::Unchanged},
      {"dot only in the directory",
       "os.com/boot",
       40000,
       {},
       TBootCheck::kAccepted,
       BoxAfter::Unchanged},
      {"FDD 2 GiB and more, matching",
       "big.fdd",
       2 * kGiB,
       {},
       TBootCheck::kOddSize,
       BoxAfter::Floppy},
      {"FDD whose low 32 bits are standard",
       "big2.fdd",
       4 * kGiB + 819200,
       {},
       TBootCheck::kOddSize,
       BoxAfter::Floppy},
      {"COM whose low 32 bits are small",
       "big.com",
       4 * kGiB + 100,
       {},
       TBootCheck::kTooLarge,
       BoxAfter::Enabled0100},
  };
}

class TestBootCases : public SourceChecksTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(TestBootCases, ResultAndStartAddressBox) {
  const BootCase& c = GetParam();
  std::vector<std::uint8_t> head;
  if (UpperCase(ExtractFileExt(c.name)) == ".FDD") {
    head = MatchingRecord();
    for (const auto& [offset, value] : c.patches) {
      if (head.size() <= offset) head.resize(offset + 1);
      head[offset] = value;
    }
    if (static_cast<std::int64_t>(head.size()) > c.size)
      head.resize(static_cast<std::size_t>(c.size));
  }
  const std::string fullName = MakeFile(c.name, c.size, head);

  // From an enabled and from a disabled box, neither showing one of its items,
  // so that every change of the text, the item and the enabled flag shows.
  for (bool enabledBefore : {true, false}) {
    TStartAddressBox before;
    before.SetTypedText("1234h");
    before.enabled = enabledBefore;
    TStartAddressBox box = before;

    EXPECT_EQ(CheckBootOnBox(fullName, box), c.expected) << c.label;

    TStartAddressBox expected = before;
    switch (c.box) {
      case BoxAfter::Unchanged:
        break;
      case BoxAfter::Floppy:
        expected.SetTypedText(c.floppyText);
        expected.enabled = false;
        break;
      case BoxAfter::Enabled0100:
        expected.SelectItem(1);
        expected.enabled = true;
        break;
      case BoxAfter::Enabled0000:
        expected.SelectItem(0);
        expected.enabled = true;
        break;
    }
    EXPECT_EQ(box.text, expected.text) << c.label;
    EXPECT_EQ(box.enabled, expected.enabled) << c.label << " enabled before: " << enabledBefore;
    EXPECT_EQ(box.itemIndex, expected.itemIndex) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(Candidates, TestBootCases, ::testing::ValuesIn(BootCases()),
                         [](const ::testing::TestParamInfo<BootCase>& param) {
                           // The label, with every character that a test name may not hold as "_".
                           std::string name = param.param.label;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(SourceChecksTest, FloppyRecordBoxTextIsExactlyTheHighByte) {
  // The box shows C300h for a floppy whose byte 1 is C3h; the item list has no
  // such entry, so no item is selected.
  std::vector<std::uint8_t> record = MatchingRecord();
  record[1] = 0xC3;
  TStartAddressBox box;
  box.enabled = true;
  EXPECT_EQ(CheckBootOnBox(MakeFile("c3.fdd", 819200, record), box), TBootCheck::kAccepted);
  EXPECT_EQ(box.text, "C300h");
  EXPECT_FALSE(box.enabled);
  EXPECT_EQ(box.itemIndex, TStartAddressBox::kNoItem);
}

// --- Failures ------------------------------------------------------------------

TEST_F(SourceChecksTest, MissingCandidateThrowsFileNotFoundAndLeavesTheBox) {
  const std::string base = dir_.Name("missing");
  for (const char* extension : {".fdd", ".com", ".r0m", ".bin", ""}) {
    TStartAddressBox box;
    box.SetTypedText("1234h");
    box.enabled = true;
    const TStartAddressBox before = box;
    EXPECT_EQ(ExpectIoFailure([&] { CheckBootOnBox(base + extension, box); }), kErrFileNotFound)
        << extension;
    EXPECT_EQ(box, before) << extension;
  }
  EXPECT_EQ(ExpectIoFailure([&] { Test_MBR(base + ".img"); }), kErrFileNotFound);
  EXPECT_EQ(ExpectIoFailure([&] { Test_FDD(base + ".fdd"); }), kErrFileNotFound);
}

TEST_F(SourceChecksTest, DirectoryCandidateThrowsAndLeavesTheBox) {
  fs::create_directories(dir_.Path() / "os.com");
  fs::create_directories(dir_.Path() / "disk.fdd");
  for (const char* name : {"os.com", "disk.fdd"}) {
    TStartAddressBox box;
    const TStartAddressBox before = box;
    EXPECT_EQ(ExpectIoFailure([&] { CheckBootOnBox(dir_.Name(name), box); }), kErrNotAFile) << name;
    EXPECT_EQ(box, before) << name;
  }
  EXPECT_EQ(ExpectIoFailure([&] { Test_FDD(dir_.Name("disk.fdd")); }), kErrNotAFile);
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// An image's boot area is judged as a floppy's system area is; the image is
// too short for one when it ends before its first slot.
TEST_F(SourceChecksTest, ImageBootAreaIsCheckedAsAFloppyRecord) {
  std::vector<std::uint8_t> head(1024, 0x55);  // the MBR area does not count
  std::vector<std::uint8_t> record = MatchingRecord();
  record[1] = 0xC3;
  head.insert(head.end(), record.begin(), record.end());
  std::vector<std::uint8_t> differing = head;
  differing[1024 + 2] ^= 0xFF;
  const struct {
    const char* name;
    std::vector<std::uint8_t> head;
    std::int64_t size;
    TBootCheck result;
    std::string boxText;
    bool boxEnabled;
  } cases[] = {{"good.hdd", head, 41984 + 803840, TBootCheck::kAccepted, "C300h", false},
               {"none.hdd", head, 41984, TBootCheck::kAccepted, "C300h", false},
               {"bad.hdd", differing, 41984, TBootCheck::kRecordDiffers, "C300h", false},
               {"short.hdd", head, 41983, TBootCheck::kTooShort, "0100h", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStartAddressBox box;
    box.enabled = true;
    EXPECT_EQ(CheckImageBootOnBox(MakeFile(c.name, c.size, c.head), box), c.result);
    EXPECT_EQ(box.text, c.boxText);
    EXPECT_EQ(box.enabled, c.boxEnabled);
  }
}

}  // namespace
}  // namespace morvane
