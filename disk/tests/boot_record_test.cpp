/*
 * Checks that a boot record made from a high byte and an OS file size loads the whole file,
 * carries the right checksum and still matches the template. One test parses the made record back,
 * one compares known bytes, and one runs several high bytes against several sizes.
 */
#include "disk/boot_record.h"

#include <numeric>
#include <span>

#include <gtest/gtest.h>

#include "disk/boot_record_info.h"
#include "disk/boot_record_template.h"

namespace morvane {
namespace {

// Byte 4 is the KiB the boot ROM reads from the boot area; the system gets
// byte4 * 1024 - 128 bytes of it, which must hold the whole file.
TEST(BootRecordTest, ByteFourLoadsTheWholeFile) {
  const struct {
    std::int64_t size;
    int kib;
    std::int64_t loaded;
  } cases[] = {{0, 0, 0},          {1, 1, 896},     {896, 1, 896},   {897, 2, 1920},
               {1024, 2, 1920},    {1920, 2, 1920}, {1921, 3, 2944}, {8192, 9, 9088},
               {32768, 33, 33664}, {1025, 2, 1920}, {1088, 2, 1920}, {40832, 40, 40832}};
  for (const auto& c : cases) {
    const std::array<std::uint8_t, 32> record = MakeBootRecord(1, c.size);
    EXPECT_EQ(record[4], c.kib) << c.size;
    EXPECT_EQ(ParseBootRecord(record).LoaderOsBytes(), c.loaded) << c.size;
    // Compares two columns of the table, so a new row must itself load at least the file's size.
    EXPECT_GE(c.loaded, c.size);
  }
}

TEST(BootRecordTest, WorkedExamples) {
  const std::array<std::uint8_t, 32> forRom = {0x00, 0x01, 0x00, 0x01, 0x09, 0x00, 0x00, 0x01,
                                               0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
                                               0x28, 0x00, 0x04, 0x0F, 0x00, 0x87, 0x01, 0x7F,
                                               0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF7};
  EXPECT_EQ(MakeBootRecord(0x01, 8192), forRom);
  EXPECT_EQ(MakeBootRecord(0x00, 0)[31], 0xEC);
  EXPECT_EQ(MakeBootRecord(0x01, 1088)[31], 0xF0);
  EXPECT_EQ(MakeBootRecord(0x01, 1024)[4], 2);
  EXPECT_EQ(MakeBootRecord(0x01, 32768)[4], 33);
}

TEST(BootRecordTest, ChecksumAndTemplateMatch) {
  // The int start value keeps the sum whole; in 8 bits 1FFh would be cut to FFh.
  EXPECT_EQ(std::accumulate(BootRecordTemplate.begin(), BootRecordTemplate.end(), 0), 0x1FF);
  for (int high : {0x00, 0x01, 0x7F, 0xC3, 0xFF}) {
    for (std::int64_t size : {0, 1, 8192, 40832}) {
      std::array<std::uint8_t, 32> record = MakeBootRecord(static_cast<std::uint8_t>(high), size);
      // The high byte counts twice because bytes 1 and 3 both hold it. For C3h and 8192 bytes: 390
      // + 9 + 236 = 635, and 635 % 256 is 7Bh.
      EXPECT_EQ(record[31], (2 * high + record[4] + 0xEC) % 256);
      EXPECT_TRUE(MatchesBootRecordTemplate(std::span(record).first<31>()));
    }
  }
}

}  // namespace
}  // namespace morvane
