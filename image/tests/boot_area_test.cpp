#include "image/writing/boot_area.h"

#include <gtest/gtest.h>

#include "disk/boot_record.h"
#include "disk/boot_record_info.h"
#include "image/writing/image_writer.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

// The OS boot area for an OS file of `size` bytes, written through the
// image's own output file.
std::vector<std::uint8_t> OsBootArea(TTempDir& dir, std::int64_t size, std::uint8_t startAddress,
                                     std::int64_t claimedSize = -1) {
  WriteBytes(dir.Name("os.rom"), PatternBytes(size, 3));
  TByteReader os(dir.Name("os.rom"));
  TOutputFile image(dir.Name("area"));
  WriteOsBootArea(image, os, claimedSize < 0 ? size : claimedSize, startAddress);
  image.Commit();
  return ReadBytes(dir.Name("area"));
}

TEST(OsBootAreaTest, RecordZerosFileAndFill) {
  const struct {
    std::int64_t size;
    std::uint8_t start;  // the start address's high byte
  } cases[] = {{8192, 0x01}, {0, 0x00}, {40832, 0x01}, {1, 0xC3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TTempDir dir;
    std::vector<std::uint8_t> area = OsBootArea(dir, c.size, c.start);
    ASSERT_EQ(area.size(), 40960u);
    std::array<std::uint8_t, 32> record = MakeBootRecord(c.start, c.size);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), area.begin()));
    EXPECT_TRUE(std::all_of(area.begin() + 32, area.begin() + 128, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(area.begin() + 128, area.begin() + 128 + c.size,
                           PatternBytes(c.size, 3).begin()));
    EXPECT_TRUE(
        std::all_of(area.begin() + 128 + c.size, area.end(), [](auto b) { return b == 0xE5; }));
  }
}

TEST(OsBootAreaTest, StartAddressChangesOnlyItsBytesAndTheChecksum) {
  TTempDir dir;
  std::vector<std::uint8_t> low = OsBootArea(dir, 8192, 0x00);
  std::vector<std::uint8_t> high = OsBootArea(dir, 8192, 0x01);
  std::vector<std::size_t> differences;
  for (std::size_t i = 0; i < low.size(); ++i) {
    if (low[i] != high[i]) differences.push_back(i);
  }
  EXPECT_EQ(differences, (std::vector<std::size_t>{1, 3, 31}));
}

TEST(OsBootAreaTest, FailuresLeaveNoArea) {
  TTempDir dir;
  // The OS file shrank after its size was taken.
  try {
    OsBootArea(dir, 100, 0x01, 200);
    FAIL() << "no failure";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
  }
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"os.rom"});
}

}  // namespace
}  // namespace morvane
