/*
 * Pins down the boot record byte by byte, then the boot area built around it. The first tests take
 * ParseStartAddress and MakeBootRecord alone: accepted address texts, the load size in byte 4, the
 * checksum in byte 31 and the match with the template. The OsBootArea tests then write the record
 * and an OS file through an OutputFile and read the committed bytes back.
 */
#include "image/boot_record.h"

#include <numeric>

#include <gtest/gtest.h>

#include "disk/boot_record_info.h"
#include "disk/boot_record_template.h"
#include "image/image_writer.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// An accepted text is two hex digits of either case, then "00", then at most one "h" or "H". The
// result is the high byte alone, so "C300h" gives 0xC3.
TEST(BootRecordTest, ParseStartAddress) {
  const struct {
    const char* text;
    std::optional<std::uint8_t> high;
  } cases[] = {
      {"0100h", 0x01},
      {"0000h", 0x00},
      {"C300h", 0xC3},
      {"C300", 0xC3},
      {"e000h", 0xE0},
      {"FF00H", 0xFF},
      {"9900", 0x99},
      {"ab00h", 0xAB},
      // Anything else is no start address: fewer than five characters without
      // the "h", digits after the second that are not "00", other letters.
      {"100h", std::nullopt},
      {"0100", 0x01},
      {"", std::nullopt},
      {"0h", std::nullopt},
      {"12345", std::nullopt},
      {"0100hh", std::nullopt},
      {"01000", std::nullopt},
      {"0101h", std::nullopt},
      {"C3", std::nullopt},
      {"G100h", std::nullopt},
      {"0G00h", std::nullopt},
      {" 0100h", std::nullopt},
      {"0100x", std::nullopt},
      {"Ц100h", std::nullopt},
      {"01ЁЁ", std::nullopt},
      {"01Ё", std::nullopt},
  };
  // Comparing optionals keeps "0000h", which holds the value 0, apart from a refused text, which
  // holds none. In UTF-8 "01Ё" is four bytes long, like "0100", so length alone cannot refuse it.
  for (const auto& c : cases) EXPECT_EQ(ParseStartAddress(c.text), c.high) << c.text;
}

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
    // Byte 4 is (size + 128) / 1024 rounded up: 896 + 128 = 1024 gives 1, while 897 + 128 = 1025
    // gives 2. An empty file is the exception and gives 0.
    const std::array<std::uint8_t, 32> record = MakeBootRecord(1, c.size);
    EXPECT_EQ(record[4], c.kib) << c.size;
    // Reading the record back must give the same figure, 9 * 1024 - 128 = 9088 for 8192 bytes. For
    // byte 4 = 0 it is 0, not -128.
    EXPECT_EQ(ParseBootRecord(record).LoaderOsBytes(), c.loaded) << c.size;
    EXPECT_GE(c.loaded, c.size);
  }
}

TEST(BootRecordTest, WorkedExamples) {
  const std::array<std::uint8_t, 32> forRom = {0x00, 0x01, 0x00, 0x01, 0x09, 0x00, 0x00, 0x01,
                                               0x01, 0x01, 0x03, 0x01, 0x05, 0x00, 0x50, 0x00,
                                               0x28, 0x00, 0x04, 0x0F, 0x00, 0x87, 0x01, 0x7F,
                                               0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF7};
  // Bytes 0 to 30 add up to 0x291; with 0x66 added that is 0x2F7, whose low byte 0xF7 is the
  // checksum.
  EXPECT_EQ(MakeBootRecord(0x01, 8192), forRom);
  EXPECT_EQ(MakeBootRecord(0x00, 0)[31], 0xEC);
  EXPECT_EQ(MakeBootRecord(0x01, 1088)[31], 0xF0);
  EXPECT_EQ(MakeBootRecord(0x01, 1024)[4], 2);
  EXPECT_EQ(MakeBootRecord(0x01, 32768)[4], 33);
}

TEST(BootRecordTest, ChecksumAndTemplateMatch) {
  // The initial 0 is an int, so the sum does not wrap at 256.
  EXPECT_EQ(std::accumulate(BootRecordTemplate.begin(), BootRecordTemplate.end(), 0), 0x1FF);
  for (int high : {0x00, 0x01, 0x7F, 0xC3, 0xFF}) {
    for (std::int64_t size : {0, 1, 8192, 40832}) {
      std::array<std::uint8_t, 32> record = MakeBootRecord(static_cast<std::uint8_t>(high), size);
      // The high address byte counts twice because it stands in bytes 1 and 3. The sum wraps: 0xFF
      // with 40832 bytes gives 510 + 40 + 236 = 786, which leaves 18.
      EXPECT_EQ(record[31], (2 * high + record[4] + 0xEC) % 256);
      // The checksum is left out of the span, and the match must hold whatever the start address
      // and byte 4 are.
      EXPECT_TRUE(MatchesBootRecordTemplate(std::span(record).first<31>()));
    }
  }
}

// The OS boot area for an OS file of `size` bytes, written through the
// image's own output file.
std::vector<std::uint8_t> OsBootArea(TempDir& dir, std::int64_t size, const std::string& startText,
                                     std::int64_t claimedSize = -1) {
  WriteBytes(dir.Name("os.rom"), PatternBytes(size, 3));
  ByteReader os(dir.Name("os.rom"));
  OutputFile image(dir.Name("area"));
  // Without a claimedSize the true size is passed on. A claim of 200 for a 100-byte file imitates
  // a file that shrank.
  WriteOsBootArea(image, os, claimedSize < 0 ? size : claimedSize, startText);
  image.Commit();
  return ReadBytes(dir.Name("area"));
}

TEST(OsBootAreaTest, RecordZerosFileAndFill) {
  const struct {
    std::int64_t size;
    const char* start;
  } cases[] = {{8192, "0100h"}, {0, "0000h"}, {40832, "0100h"}, {1, "C300h"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    std::vector<std::uint8_t> area = OsBootArea(dir, c.size, c.start);
    // The size is fixed whatever the OS file's length; the largest file, 40832 bytes, ends exactly
    // at 40960 and leaves no room for fill.
    ASSERT_EQ(area.size(), 40960u);
    std::array<std::uint8_t, 32> record = MakeBootRecord(*ParseStartAddress(c.start), c.size);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), area.begin()));
    EXPECT_TRUE(std::all_of(area.begin() + 32, area.begin() + 128, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(area.begin() + 128, area.begin() + 128 + c.size,
                           PatternBytes(c.size, 3).begin()));
    EXPECT_TRUE(
        std::all_of(area.begin() + 128 + c.size, area.end(), [](auto b) { return b == 0xE5; }));
  }
}

TEST(OsBootAreaTest, StartAddressChangesOnlyItsBytesAndTheChecksum) {
  TempDir dir;
  std::vector<std::uint8_t> low = OsBootArea(dir, 8192, "0000h");
  std::vector<std::uint8_t> high = OsBootArea(dir, 8192, "0100h");
  std::vector<std::size_t> differences;
  for (std::size_t i = 0; i < low.size(); ++i) {
    if (low[i] != high[i]) differences.push_back(i);
  }
  EXPECT_EQ(differences, (std::vector<std::size_t>{1, 3, 31}));
}

TEST(OsBootAreaTest, FailuresLeaveNoArea) {
  TempDir dir;
  // The OS file shrank after its size was taken.
  try {
    OsBootArea(dir, 100, "0100h", 200);
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
  }
  EXPECT_THROW(OsBootArea(dir, 100, "XY00h"), SaveRefused);
  // The first call fails while copying, the second over its address text. Neither reaches Commit,
  // so the source file is all that may be left.
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"os.rom"});
}

}  // namespace
}  // namespace morvane
