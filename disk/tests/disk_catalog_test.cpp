/*
 * Writes small or sparse disk files into a temporary directory, reads them through a TDiskReader
 * and checks both the catalog and the number of bytes fetched for it. A floppy's data area starts
 * at byte 40960 with two directory blocks of 2048 bytes; an image's slots start at 41984 and are
 * 803840 bytes apart. The byte counts hold the readers to the records, the MBR fields and the
 * directories, so a reader that also touches file contents fails. A file must be completely
 * written before its reader is opened. The size checks need no file at all.
 */
#include "disk/disk_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "platform/io_failure.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::FloppyImage;
using testing::TEntryFields;
using testing::TTempDir;
using testing::WriteBytes;

// Shared by the floppies and the full image. One test needs it to match the template and another
// needs its checksum to be right, so a changed byte here can fail either.
const std::vector<std::uint8_t> kRecord{
    0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
    0x28, 0x00, 0x04, 0x0F, 0x00, 0x87, 0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF4};

TEST(FloppyCatalogTest, ReadsTheRecordAndTheDirectoryOnly) {
  TTempDir dir;
  WriteBytes(dir.Name("a.fdd"),
             FloppyImage({{0, "MDOS", "SYS", 0, 0x80, {2, 3}}, {2, "A", "COM", 0, 4, {4}}}, 819200,
                         kRecord));
  TDiskReader floppy(dir.Name("a.fdd"));
  TFloppyCatalog catalog = ReadFloppyCatalog(floppy);
  EXPECT_EQ(catalog.size, 819200);
  ASSERT_TRUE(catalog.bootRecord);
  EXPECT_TRUE(catalog.bootRecord->matchesTemplate);
  EXPECT_EQ(catalog.bootRecord->kibRead, 8);
  // (819200 - 40960) / 2048 = 380 blocks, counted from the start of the directory. Of these, 2 are
  // the directory's and 3 the files', which leaves 375 blocks or 750 KiB free.
  EXPECT_EQ(catalog.mediumBlocks, 380);
  ASSERT_TRUE(catalog.directory);
  ASSERT_EQ(catalog.directory->files.size(), 2u);
  EXPECT_EQ(catalog.directory->files[1].FileName(), "A.COM");
  EXPECT_EQ(catalog.directory->FreeKiB(), (380 - 2 - 3) * 2);
  EXPECT_EQ(floppy.BytesRead(), 32 + 4096);
}

TEST(FloppyCatalogTest, ShortFloppiesGiveWhatTheyHold) {
  // Only whole blocks count: 4095 bytes past 40960 hold one block, too few for the directory's
  // two, and one byte more completes it. The last size has room for 395 blocks, but the count
  // stops at 392.
  const struct {
    std::size_t size;
    bool record;
    bool directory;
    int blocks;
  } cases[] = {{100, false, false, 0},
               {40960, true, false, 0},
               {40960 + 4095, true, false, 1},
               {40960 + 4096, true, true, 2},
               {849920, true, true, 392}};
  for (const auto& c : cases) {
    TTempDir dir;
    WriteBytes(dir.Name("a.fdd"), FloppyImage({}, c.size, kRecord));
    TDiskReader floppy(dir.Name("a.fdd"));
    TFloppyCatalog catalog = ReadFloppyCatalog(floppy);
    EXPECT_EQ(catalog.bootRecord.has_value(), c.record) << c.size;
    EXPECT_EQ(catalog.directory.has_value(), c.directory) << c.size;
    EXPECT_EQ(catalog.mediumBlocks, c.blocks) << c.size;
  }
}

// An image of 255 slots, all but a few bytes sparse: its catalog reads the
// MBR's six bytes, the boot record and 255 directories, about 1 MB.
TEST(ImageCatalogTest, ReadsAFullImageInAboutOneMegabyte) {
  TTempDir dir;
  const std::string name = dir.Name("card.hdd");
  const std::int64_t size = 41984 + std::int64_t{255} * 803840;
  testing::MakeSizedFile(name, size);
  {
    // The inner scope closes the stream, which flushes the writes before the reader opens the
    // file. Opening with both in and out keeps the sparse file's size; out alone would truncate
    // it.
    std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
    const char fields[] = {32, 16, 0, 2, static_cast<char>(255), 0};
    file.seekp(0x80);
    file.write(fields, sizeof fields);
    file.seekp(1024);
    file.write(reinterpret_cast<const char*>(kRecord.data()), 32);
    std::vector<std::uint8_t> area = testing::DataArea({{1, "LAST", "", 0, 3, {391}}}, 4096);
    // Slot 254 is the last of 255, counted from 0. Only its directory is written, as the catalog
    // does not read the file's block 391.
    file.seekp(41984 + std::int64_t{254} * 803840);
    file.write(reinterpret_cast<const char*>(area.data()), 4096);
  }
  TDiskReader image(name);
  TImageCatalog catalog = ReadImageCatalog(image);
  EXPECT_EQ(catalog.slotCount, 255);
  EXPECT_EQ(catalog.bytesOver, 0);
  EXPECT_EQ(catalog.mbr, (TMbrInfo{32, 16, 512, 255}));
  EXPECT_TRUE(catalog.bootRecord.ChecksumRight());
  ASSERT_EQ(catalog.slots.size(), 255u);
  // A zero-filled slot is no directory; the last one holds a file in the
  // slot's last block.
  EXPECT_EQ(catalog.slots[0].health, TDirectoryHealth::kNotMicroDos);
  EXPECT_EQ(catalog.slots[254].health, TDirectoryHealth::kGood);
  ASSERT_EQ(catalog.slots[254].files.size(), 1u);
  EXPECT_EQ(catalog.slots[254].files[0].FileName(), "LAST");
  EXPECT_EQ(image.BytesRead(), 6 + 32 + 255 * 4096);
}

TEST(ImageCatalogTest, SizeThatFitsNoSlotCount) {
  TTempDir dir;
  testing::MakeSizedFile(dir.Name("odd.hdd"), 41984 + 803840 + 1000);
  TDiskReader image(dir.Name("odd.hdd"));
  TImageCatalog catalog = ReadImageCatalog(image);
  EXPECT_EQ(catalog.slotCount, 1);
  EXPECT_EQ(catalog.bytesOver, 1000);
}

// A file larger than 255 slots (a card, or a file that is no image) is read
// no further than 255 slots, or its MBR's diskette count when that is fewer,
// however large it is; up to 255 slots every whole slot is read.
TEST(ImageCatalogTest, ReadsNoFurtherThan255SlotsOrTheDisketteCount) {
  // `read` is `slots` up to 255. Beyond that it is the diskette count, limited to 255, with 0
  // taken as no limit: 6677 slots with 10 diskettes give 10, with 300 give 255.
  struct {
    const char* what;
    std::int64_t slots;
    std::uint16_t diskettes;
    int read;
  } cases[] = {
      {"5 GiB, blank MBR", 6677, 0, 255},     {"5 GiB, erased MBR", 6677, 0xFFFF, 255},
      {"5 GiB, 10 diskettes", 6677, 10, 10},  {"5 GiB, 300 diskettes", 6677, 300, 255},
      {"256 slots, blank MBR", 256, 0, 255},  {"3 slots, 2 diskettes", 3, 2, 3},
      {"255 slots, 1 diskette", 255, 1, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTempDir dir;
    const std::string name = dir.Name("card.img");
    testing::MakeSizedFile(name, 41984 + c.slots * 803840 + 512);
    {
      std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
      // The count is stored low byte first: 300 becomes 0x2C, 0x01.
      const char fields[] = {
          63, 16, 0, 2, static_cast<char>(c.diskettes & 0xFF), static_cast<char>(c.diskettes >> 8)};
      file.seekp(0x80);
      file.write(fields, sizeof fields);
    }
    TDiskReader image(name);
    const TImageCatalog catalog = ReadImageCatalog(image);
    EXPECT_EQ(catalog.slotCount, c.slots);
    EXPECT_EQ(catalog.slotsRead, c.read);
    EXPECT_EQ(catalog.SlotsNotRead(), c.slots - c.read);
    EXPECT_EQ(catalog.slots.size(), static_cast<std::size_t>(c.read));
    EXPECT_EQ(image.BytesRead(), 6 + 32 + c.read * 4096);

    // A fresh reader starts its byte count at zero. The head alone must already tell how many
    // slots a full read would take.
    TDiskReader headOnly(name);
    const TImageCatalog head = ReadImageHead(headOnly);
    EXPECT_EQ(head.slotsRead, c.read);
    EXPECT_TRUE(head.slots.empty());
    EXPECT_EQ(headOnly.BytesRead(), 6 + 32);
  }
}

TEST(ImageSizeTest, TellsImagesAndFloppiesApart) {
  // An image is 41984 bytes plus 0 to 255 whole slots, so a bare 41984 counts as one, while a byte
  // more or less than a whole slot does not.
  struct {
    std::int64_t size;
    bool image;
    bool floppy;
  } cases[] = {
      {0, false, false},
      {6, false, false},
      {41983, false, false},
      {41984, true, false},
      {41984 + 803840, true, false},
      {41984 + 803840 - 1, false, false},
      {41984 + 803840 + 1, false, false},
      {41984 + std::int64_t{255} * 803840, true, false},
      {41984 + std::int64_t{256} * 803840, false, false},
      {839680, false, true},
      {819200, false, true},
      {839681, false, false},
      {40960, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHddImageSize(c.size), c.image) << c.size;
    EXPECT_EQ(IsFloppyImageSize(c.size), c.floppy) << c.size;
  }
}

TEST(DiskReaderTest, StructurePastTheEndFails) {
  TTempDir dir;
  testing::MakeSizedFile(dir.Name("short.hdd"), 1000);
  // The MBR fields at 0x80 lie within the 1000 bytes, but the boot record at 1024 does not.
  TDiskReader image(dir.Name("short.hdd"));
  try {
    ReadImageCatalog(image);
    FAIL() << "no failure";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
  }
}

}  // namespace
}  // namespace morvane
