/*
 * Checks how a 32-byte boot record is parsed and how much of an OS file its KiB count loads. Two
 * tests start from one good record: they read its fields, then change single bytes to see which
 * the template match tolerates and how the checksum follows. The other two call the size helpers
 * directly, without a record.
 */
#include "disk/boot_record_info.h"

#include <gtest/gtest.h>

#include <array>

namespace morvane {
namespace {

// A record made for start address 0100h and an OS file of 8192 bytes.
constexpr std::array<std::uint8_t, 32> kRecord{
    0x00, 0x01, 0x00, 0x01, 0x09, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
    0x28, 0x00, 0x04, 0x0F, 0x00, 0x87, 0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF7};

// Two-byte parameters stand low byte first: 87h 01h reads as 187h. Byte 4 is 9, and 9 * 1024 - 128
// gives 9088 bytes.
TEST(BootRecordInfoTest, ReadsTheFieldsAndTheParameterBlock) {
  TBootRecordInfo info = ParseBootRecord(kRecord);
  EXPECT_TRUE(info.matchesTemplate);
  EXPECT_TRUE(info.ChecksumRight());
  EXPECT_EQ(info.loadAddress, 0x0100);
  EXPECT_EQ(info.kibRead, 9);
  EXPECT_EQ(info.LoaderOsBytes(), 9088);
  EXPECT_FALSE(info.RomGivesUp());
  const TDiskParameters expected{40, 4, 15, 0, 0x187, 127, 0xC0, 0x00, 32, 8};
  EXPECT_EQ(info.parameters, expected);
}

TEST(BootRecordInfoTest, DifferencesFromTheTemplateAndTheChecksum) {
  // Bytes 1, 3, 4 and 21 may differ from the template; the other offsets tried here may not. Byte
  // 4 going from 09h to 20h adds 17h, and F7h + 17h wraps to 0Eh.
  const struct {
    std::size_t offset;
    std::uint8_t value;
    bool matches;
    // Byte 31 that the changed record should hold: its stored F7h moved by
    // the change of the one byte.
    std::uint8_t checksum;
  } cases[] = {{0, 0xC3, false, 0xBA},  {1, 0xC3, true, 0xB9},  {3, 0x00, true, 0xF6},
               {4, 0x20, true, 0x0E},   {21, 0x7C, true, 0xEC}, {7, 0x00, false, 0xF6},
               {18, 0x03, false, 0xF6}, {29, 0x02, false, 0xF1}};
  for (const auto& c : cases) {
    std::array<std::uint8_t, 32> record = kRecord;
    record[c.offset] = c.value;
    TBootRecordInfo info = ParseBootRecord(record);
    EXPECT_EQ(info.matchesTemplate, c.matches) << c.offset;
    EXPECT_FALSE(info.ChecksumRight()) << c.offset;
    EXPECT_EQ(int{BootRecordChecksum(std::span(record).first<31>())}, int{c.checksum}) << c.offset;
    EXPECT_EQ(int{info.expectedChecksum}, int{c.checksum}) << c.offset;
  }
  std::array<std::uint8_t, 32> blank{};
  // Byte 4 is E5h too, yet no OS bytes are expected from a record the ROM gives up on.
  blank.fill(0xE5);
  TBootRecordInfo info = ParseBootRecord(blank);
  EXPECT_TRUE(info.RomGivesUp());
  EXPECT_EQ(info.LoaderOsBytes(), 0);
  EXPECT_FALSE(info.matchesTemplate);
}

TEST(BootRecordInfoTest, LoaderKibHoldsTheRecordTheZerosAndTheWholeFile) {
  // The count is the smallest that holds header and file: 897 + 128 is 1025, so 2 KiB, while 40832
  // + 128 fills 40 KiB exactly. An empty file needs none.
  const struct {
    std::int64_t size;
    int kib;
    // What the system gets of those KiB: all but the 128-byte header.
    std::int64_t osBytes;
  } cases[] = {{0, 0, 0},          {1, 1, 896},       {896, 1, 896},   {897, 2, 1920},
               {1024, 2, 1920},    {1920, 2, 1920},   {1921, 3, 2944}, {8192, 9, 9088},
               {32768, 33, 33664}, {40832, 40, 40832}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoaderKiB(c.size), c.kib) << c.size;
    EXPECT_EQ(LoaderOsBytes(LoaderKiB(c.size)), c.osBytes) << c.size;
    EXPECT_GE(LoaderOsBytes(LoaderKiB(c.size)), c.size) << c.size;
    // One KiB less would cut the file.
    if (c.kib > 0) {
      EXPECT_LT(LoaderOsBytes(static_cast<std::uint8_t>(c.kib - 1)), c.size);
    }
  }
}

TEST(BootRecordInfoTest, BootMustFitTheFirstSixteenHeadsOfCylinderZero) {
  // Sixteen heads of n sectors hold n * 8 KiB. Four sectors give 32 KiB, where 31 fit and 32 do
  // not; 0 sectors acts as 256, so even 255 KiB fit.
  const struct {
    std::uint8_t sectorsPerTrack;
    std::uint8_t kib;
    bool fits;
  } cases[] = {{2, 15, true},  {2, 16, false}, {4, 31, true},   {4, 32, false}, {5, 39, true},
               {5, 40, false}, {63, 40, true}, {0, 0xFF, true}, {1, 7, true},   {1, 8, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(BootFitsCylinderZero(c.sectorsPerTrack, c.kib), c.fits)
        << int{c.sectorsPerTrack} << " " << int{c.kib};
  }
}

}  // namespace
}  // namespace morvane
