#include "image/reading/source_contents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "table/source_table.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::BootRecordBytes;
using testing::DataArea;
using testing::FloppyImage;
using testing::MbrBytes;
using testing::PatternBytes;
using testing::TEntrySpec;
using testing::TTempDir;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// A boot record that matches the template, with the load address's high
// byte, byte 4 and a right checksum unless told otherwise.
Bytes BootRecord(std::uint8_t loadHigh, std::uint8_t kib, bool rightChecksum = true) {
  Bytes record = BootRecordBytes(loadHigh, kib);
  if (!rightChecksum) ++record[31];
  return record;
}

// An MBR area of pattern bytes with the geometry and the diskette count at 80h.
Bytes Mbr(std::uint8_t sectors, std::uint8_t heads, std::uint16_t cylinders,
          std::uint16_t diskettes) {
  return MbrBytes(PatternBytes(1024, 3), sectors, heads, cylinders, diskettes);
}

const std::vector<TEntrySpec> kTwoFiles{{0, "GAME", "COM", 0, 16, {2}},
                                        {3, "DATA", "", 0, 128, {3, 4, 5, 6, 7, 8, 9, 10}}};

struct ContentsCase {
  std::string label;
  int row;  // kMbrRow, kBootRow or kFirstFddRow
  std::string fileName;
  std::function<Bytes()> bytes;
  std::string startAddress;
  std::string summary;
};

class RowContentsTest : public ::testing::TestWithParam<ContentsCase> {
 protected:
  TTempDir dir_;
  TSourceTable table_;
};

TEST_P(RowContentsTest, SummaryOfTheSource) {
  const ContentsCase& c = GetParam();
  const std::string name = dir_.Name(c.fileName);
  const Bytes bytes = c.bytes();
  WriteBytes(name, bytes);
  if (c.row == kMbrRow) {
    table_.SetMbrSource(name);
  } else if (c.row == kBootRow) {
    table_.SetBootSource(name);
  } else {
    table_.OpenFddRows(table_.ClosingRow(), 1);
    table_.SetFddRow(kFirstFddRow, name);
  }
  const TSourceContents contents = ReadRowContents(table_, c.row, c.startAddress);
  EXPECT_EQ(contents.summary, c.summary);
  EXPECT_EQ(contents.failure, "");
  // The front ends word a source too short for its structure by its size.
  EXPECT_EQ(contents.sourceSize, static_cast<std::int64_t>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RowContentsTest,
    ::testing::Values(
        ContentsCase{"mbr_prepared", kMbrRow, "cf.img", [] { return Mbr(63, 16, 498, 155); }, "",
                     "CHS 498/16/63, 155 diskettes"},
        ContentsCase{"mbr_one_diskette", kMbrRow, "cf.img", [] { return Mbr(32, 2, 80, 1); }, "",
                     "CHS 80/2/32, 1 diskette"},
        ContentsCase{"mbr_blank", kMbrRow, "cf.img", [] { return Mbr(63, 16, 498, 0xFFFF); }, "",
                     "CHS 498/16/63, not a prepared card"},
        ContentsCase{"mbr_short", kMbrRow, "cf.img", [] { return PatternBytes(100, 1); }, "",
                     "too short for an MBR: 100 bytes"},
        ContentsCase{"boot_floppy_valid", kBootRow, "boot.fdd",
                     [] { return FloppyImage({}, 839680, BootRecord(0x01, 9)); }, "",
                     "floppy system area, load 0100h, 9 KiB read, record valid"},
        ContentsCase{"boot_floppy_checksum_wrong", kBootRow, "BOOT.FDD",
                     [] { return FloppyImage({}, 839680, BootRecord(0x00, 9, false)); }, "",
                     "floppy system area, load 0000h, 9 KiB read, record not valid"},
        ContentsCase{"boot_floppy_rom_gives_up", kBootRow, "boot.fdd",
                     [] { return FloppyImage({}, 839680, BootRecord(0x01, 0xE5)); }, "",
                     "floppy system area, load 0100h, the boot ROM gives up (E5h), record valid"},
        ContentsCase{"boot_floppy_short", kBootRow, "boot.fdd", [] { return PatternBytes(20, 2); },
                     "", "floppy system area: too short for a boot record, 20 bytes"},
        ContentsCase{"boot_os_file", kBootRow, "os.rom", [] { return PatternBytes(8192, 2); },
                     "C300h", "OS file, 8192 bytes, load C300h, 9 KiB read"},
        ContentsCase{"boot_os_file_bad_address", kBootRow, "os.com",
                     [] { return PatternBytes(1000, 2); }, "xyz1h",
                     "OS file, 1000 bytes, start address xyz1h not valid"},
        ContentsCase{"boot_os_file_too_large", kBootRow, "os.bin",
                     [] { return PatternBytes(40833, 2); }, "0100h",
                     "OS file, 40833 bytes: too large for the boot area"},
        ContentsCase{"fdd_two_files", kFirstFddRow, "game.fdd",
                     [] { return FloppyImage(kTwoFiles); }, "",
                     "2 files, 18 KiB used, 758 KiB free"},
        ContentsCase{"fdd_empty_80_cylinders", kFirstFddRow, "e.fdd",
                     [] { return FloppyImage({}, 819200); }, "",
                     "0 files, 0 KiB used, 756 KiB free"},
        ContentsCase{"fdd_damaged", kFirstFddRow, "bad.fdd",
                     [] {
                       return FloppyImage({{0, "A", "COM", 0, 8, {2}},
                                           {0, "B", "COM", 0, 8, {3}},
                                           {0, "C", "COM", 0, 8, {2}}});
                     },
                     "", "damaged: 3 files, 4 KiB used, 772 KiB free"},
        ContentsCase{"fdd_not_microdos", kFirstFddRow, "junk.fdd",
                     [] { return PatternBytes(839680, 9); }, "", "not a МикроДос directory"},
        ContentsCase{"fdd_short", kFirstFddRow, "short.fdd", [] { return PatternBytes(42000, 9); },
                     "", "no directory: 42000 bytes"}),
    [](const ::testing::TestParamInfo<ContentsCase>& param) { return param.param.label; });

class ImageRowContentsTest : public ::testing::Test {
 protected:
  TTempDir dir_;
  TSourceTable table_;
};

// Rows from an image read their areas where they lie in it.
TEST_F(ImageRowContentsTest, AreasOfAnImageAreReadAtTheirOffsets) {
  Bytes image = Mbr(63, 16, 498, 2);
  const Bytes boot = FloppyImage({}, 40960, BootRecord(0x01, 9));
  image.insert(image.end(), boot.begin(), boot.end());
  const Bytes first = DataArea({}, 803840);
  const Bytes second = DataArea(kTwoFiles, 803840);
  image.insert(image.end(), first.begin(), first.end());
  image.insert(image.end(), second.begin(), second.end());
  const std::string card = dir_.Name("card.hdd");
  WriteBytes(card, image);
  table_.SetMbrSource("cf.img", ImageMbrOrigin(card));
  table_.SetBootSource("boot.fdd", ImageBootOrigin(card));
  table_.OpenFddRows(table_.ClosingRow(), 2);
  table_.SetFddRow(kFirstFddRow, "one.fdd", ImageSlotOrigin(card, 1));
  table_.SetFddRow(kFirstFddRow + 1, "two.fdd", ImageSlotOrigin(card, 2));

  EXPECT_EQ(ReadRowContents(table_, kMbrRow, "").summary, "CHS 498/16/63, 2 diskettes");
  EXPECT_EQ(ReadRowContents(table_, kBootRow, "").summary,
            "image boot area, load 0100h, 9 KiB read, record valid");
  EXPECT_EQ(ReadRowContents(table_, kFirstFddRow, "").summary, "0 files, 0 KiB used, 780 KiB free");
  const TSourceContents slot2 = ReadRowContents(table_, kFirstFddRow + 1, "");
  // A slot holds all 392 blocks.
  EXPECT_EQ(slot2.summary, "2 files, 18 KiB used, 762 KiB free");
  ASSERT_TRUE(slot2.directory);
  ASSERT_EQ(slot2.directory->files.size(), 2u);
  EXPECT_EQ(slot2.directory->files[1].FileName(), "DATA");
  EXPECT_EQ(slot2.directory->files[1].user, 3);
  EXPECT_EQ(slot2.directory->files[1].size, 16384);
}

TEST_F(ImageRowContentsTest, AVanishedSourceIsToldNotThrown) {
  const std::string name = dir_.Name("gone.fdd");
  WriteBytes(name, FloppyImage({}));
  table_.OpenFddRows(table_.ClosingRow(), 1);
  table_.SetFddRow(kFirstFddRow, name);
  std::filesystem::remove(name);
  const TSourceContents contents = ReadRowContents(table_, kFirstFddRow, "");
  EXPECT_EQ(contents.failure, "File not found.");
  EXPECT_EQ(contents.summary, "cannot be read: File not found.");
  EXPECT_FALSE(contents.directory);
}

TEST_F(ImageRowContentsTest, RowsWithoutASourceHoldNothing) {
  EXPECT_FALSE(RowStamp(table_, kHeaderRow, ""));
  EXPECT_FALSE(RowStamp(table_, kMbrRow, ""));
  EXPECT_FALSE(RowStamp(table_, table_.ClosingRow(), ""));
  EXPECT_EQ(ReadRowContents(table_, kMbrRow, "").summary, "");
  EXPECT_EQ(ReadRowContents(table_, table_.ClosingRow(), "").summary, "");
}

// The stamp changes with what the contents depend on, and only then.
TEST_F(ImageRowContentsTest, StampFollowsSizeTimeAndStartAddress) {
  const std::string os = dir_.Name("os.rom");
  WriteBytes(os, PatternBytes(1000, 1));
  table_.SetBootSource(os);
  const auto first = RowStamp(table_, kBootRow, "0100h");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 1000);
  EXPECT_EQ(RowStamp(table_, kBootRow, "0100h"), first);
  EXPECT_NE(RowStamp(table_, kBootRow, "C300h"), first);

  std::filesystem::last_write_time(os,
                                   std::filesystem::last_write_time(os) - std::chrono::hours(1));
  const auto touched = RowStamp(table_, kBootRow, "0100h");
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->size, 1000);
  WriteBytes(os, PatternBytes(1001, 1));
  EXPECT_EQ(RowStamp(table_, kBootRow, "0100h")->size, 1001);
  std::filesystem::remove(os);
  EXPECT_EQ(RowStamp(table_, kBootRow, "0100h")->size, -1);
}

}  // namespace
}  // namespace morvane
