#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "testing/reflink_directory.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::TTempDir;

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return bytes;
}

// A change of a few bytes of a file saved over it: the new file is the old
// one with those bytes changed, whether its blocks were shared or copied.
void SaveWithAChange(const std::string& name, const std::vector<std::uint8_t>& old,
                     std::int64_t offset, const std::vector<std::uint8_t>& change, bool& cloned) {
  TOutputFile output(name);
  cloned = output.CloneWhole(name, static_cast<std::int64_t>(old.size()));
  const auto bytes = std::as_bytes(std::span(old));
  const auto at = static_cast<std::size_t>(offset);
  if (!cloned) {
    EXPECT_EQ(output.BytesWritten(), 0);
    output.Write(bytes.first(at));
    output.Write(std::as_bytes(std::span(change)));
    output.Write(bytes.subspan(at + change.size()));
  } else {
    EXPECT_EQ(output.BytesWritten(), static_cast<std::int64_t>(old.size()));
    output.OverwriteFrom(offset);
    output.Write(std::as_bytes(std::span(change)));
  }
  output.Commit();
}

TEST(FileCloneTest, WhereBlocksCannotBeSharedNothingIsWrittenAndTheCopyIsWhole) {
  TTempDir dir;
  const std::vector<std::uint8_t> old = Pattern(300000, 1);
  testing::WriteBytes(dir.Name("card.hdd"), old);
  bool cloned = false;
  const std::vector<std::uint8_t> change(1000, 0xAB);
  SaveWithAChange(dir.Name("card.hdd"), old, 4096, change, cloned);
  std::vector<std::uint8_t> expected = old;
  std::copy(change.begin(), change.end(), expected.begin() + 4096);
  EXPECT_EQ(testing::ReadBytes(dir.Name("card.hdd")), expected);
  // A source of another size than the one read is never cloned.
  TOutputFile output(dir.Name("card.hdd"));
  EXPECT_FALSE(output.CloneWhole(dir.Name("card.hdd"), 12345));
  EXPECT_EQ(output.BytesWritten(), 0);
}

// On a file system with reflink the new file shares the old one's blocks, and
// the old file (kept open here, as a reader holds it) is left as it was.
TEST(FileCloneTest, OnXfsWithReflinkTheNewFileSharesTheOldOnesBlocks) {
  TTempDir dir;
  const testing::TReflinkDirectory xfs(dir);
  if (!xfs.WhyUnavailable().empty()) GTEST_SKIP() << xfs.WhyUnavailable();
  const std::string card = xfs.Name("card.hdd");
  const std::vector<std::uint8_t> old = Pattern(4 * 1024 * 1024, 7);
  testing::WriteBytes(card, old);
  const int oldFile = ::open(card.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(oldFile, 0);

  bool cloned = false;
  const std::vector<std::uint8_t> change(803840, 0xE5);
  SaveWithAChange(card, old, 41984, change, cloned);
  EXPECT_TRUE(cloned);
  std::vector<std::uint8_t> expected = old;
  std::copy(change.begin(), change.end(), expected.begin() + 41984);
  EXPECT_EQ(testing::ReadBytes(card), expected);
  EXPECT_TRUE(testing::FileSharesBlocks(card));

  std::vector<std::uint8_t> kept(old.size());
  ASSERT_EQ(::pread(oldFile, kept.data(), kept.size(), 0), static_cast<ssize_t>(kept.size()));
  EXPECT_EQ(kept, old);
  ::close(oldFile);
}

// Over a clone only the pages whose bytes differ are written, in runs that
// may cross the blocks the clone is read in: written as one Write, a change
// of scattered pages leaves every other page shared.
TEST(FileCloneTest, OnlyThePagesThatDifferLoseTheirSharing) {
  TTempDir dir;
  const testing::TReflinkDirectory xfs(dir);
  if (!xfs.WhyUnavailable().empty()) GTEST_SKIP() << xfs.WhyUnavailable();
  constexpr std::size_t kPage = 4096;
  const std::string card = xfs.Name("card.hdd");
  const std::vector<std::uint8_t> old = Pattern(64 * kPage, 3);
  testing::WriteBytes(card, old);
  // Keeps the old blocks shared once the new file takes the name.
  const std::string kept = xfs.Name("old.hdd");
  ASSERT_EQ(::link(card.c_str(), kept.c_str()), 0);

  // From page 2 to the file's end: one byte of page 3 differs, pages 14 to 18
  // (across the 64 KiB boundary at page 16) differ whole, the last byte of the
  // file differs; every other page is the old one's.
  const std::size_t from = 2 * kPage;
  std::vector<std::uint8_t> change(old.begin() + from, old.end());
  change[3 * kPage + 100 - from] ^= 0xFF;
  for (std::size_t i = 14 * kPage; i < 19 * kPage; ++i) change[i - from] ^= 0x5A;
  change.back() ^= 0x01;
  bool cloned = false;
  SaveWithAChange(card, old, static_cast<std::int64_t>(from), change, cloned);
  ASSERT_TRUE(cloned);
  std::vector<std::uint8_t> expected = old;
  std::copy(change.begin(), change.end(), expected.begin() + from);
  EXPECT_EQ(testing::ReadBytes(card), expected);
  EXPECT_EQ(testing::SharedByteCount(card), static_cast<std::int64_t>((64 - 7) * kPage));
}

}  // namespace
}  // namespace morvane
