/*
 * Checks the boot area that a save generates around an OS file by writing a whole image and
 * cutting the area out of it. OsBootArea does the writing with a plan of no floppies, and the
 * tests compare the bytes with those built separately by MakeBootRecord, OsBootAreaHeader and
 * PatternBytes.
 */
#include "image/writing/boot_area.h"

#include <gtest/gtest.h>

#include "disk/boot_record.h"
#include "image/writing/image_writer.h"
#include "image_fixture.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::Slice;
using testing::TImageFixture;
using testing::TRecordingSink;

// The boot area generated around an OS file of `size` pattern bytes, as the
// image of a plan with no floppies holds it after its MBR area.
std::vector<std::uint8_t> OsBootArea(std::int64_t size, std::uint8_t startAddress) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("os.rom", size, 3), {});
  f.plan.startAddress = startAddress;
  TRecordingSink sink;
  f.Write(f.dir.Name("out.hdd"), {.writeList = false}, sink);
  const std::vector<std::uint8_t> image = ReadBytes(f.dir.Name("out.hdd"));
  // An image without slots is 1024 + 40960 = 41984 bytes. This is an EXPECT because an ASSERT
  // cannot return from a function that gives a value.
  EXPECT_EQ(image.size(), 1024u + 40960u);
  return Slice(image, 1024, 40960);
}

TEST(OsBootAreaTest, RecordZerosFileAndFill) {
  const struct {
    std::int64_t size;
    std::uint8_t start;  // the start address's high byte
  } cases[] = {{8192, 0x01}, {0, 0x00}, {40832, 0x01}, {1, 0xC3}};
  // The sizes cover both ends: with 0 the file's range is empty, and with 40832 the file ends at
  // 128 + 40832 = 40960, which leaves no fill. With 8192 the fill runs from 8320 to the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint8_t> area = OsBootArea(c.size, c.start);
    // Stops the test here, since the comparisons below index into the area without checking its
    // length.
    ASSERT_EQ(area.size(), 40960u);
    std::array<std::uint8_t, 32> record = MakeBootRecord(c.start, c.size);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), area.begin()));
    const std::array<std::uint8_t, kBootAreaHeaderSize> header = OsBootAreaHeader(c.size, c.start);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), area.begin()));
    EXPECT_TRUE(std::all_of(area.begin() + 32, area.begin() + 128, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(area.begin() + 128, area.begin() + 128 + c.size,
                           PatternBytes(c.size, 3).begin()));
    EXPECT_TRUE(
        std::all_of(area.begin() + 128 + c.size, area.end(), [](auto b) { return b == 0xE5; }));
  }
}

TEST(OsBootAreaTest, StartAddressChangesOnlyItsBytesAndTheChecksum) {
  std::vector<std::uint8_t> low = OsBootArea(8192, 0x00);
  std::vector<std::uint8_t> high = OsBootArea(8192, 0x01);
  std::vector<std::size_t> differences;
  for (std::size_t i = 0; i < low.size(); ++i) {
    if (low[i] != high[i]) differences.push_back(i);
  }
  // All three offsets lie within the 32-byte record, so the file's bytes and the fill must be
  // equal in both areas.
  EXPECT_EQ(differences, (std::vector<std::size_t>{1, 3, 31}));
}

}  // namespace
}  // namespace morvane
