#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::TTempDir;

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return bytes;
}

// A file whose blocks are shared with another file has at least one extent
// marked so.
bool SharesBlocks(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr int kExtents = 32;
  std::vector<std::uint8_t> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(buffer.data());
  map->fm_length = ~0ULL;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = kExtents;
  bool shared = false;
  if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      shared = shared || (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) != 0;
    }
  }
  ::close(fd);
  return shared;
}

// A change of a few bytes of a file saved over it: the new file is the old
// one with those bytes changed, whether its blocks were shared or copied.
void SaveWithAChange(const std::string& name, const std::vector<std::uint8_t>& old,
                     std::int64_t offset, const std::vector<std::uint8_t>& change, bool& cloned) {
  TOutputFile output(name);
  cloned = output.CloneWhole(name, static_cast<std::int64_t>(old.size()));
  if (!cloned) {
    EXPECT_EQ(output.BytesWritten(), 0);
    output.Write(std::as_bytes(std::span(old)));
  } else {
    EXPECT_EQ(output.BytesWritten(), static_cast<std::int64_t>(old.size()));
  }
  output.WriteAt(offset, std::as_bytes(std::span(change)));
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
  if (const std::string why = testing::TLoopDevice::WhyUnavailable(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  if (const std::string why =
          testing::TMountedFileSystem::WhyUnavailable(testing::TFileSystemKind::kXfsReflink);
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  TTempDir dir;
  const std::string backing = dir.Name("xfs.img");
  testing::MakeSizedFile(backing, 320LL * 1024 * 1024);
  std::filesystem::create_directory(dir.Name("mnt"));
  testing::TLoopDevice loop(backing);
  std::unique_ptr<testing::TMountedFileSystem> mounted;
  try {
    mounted = std::make_unique<testing::TMountedFileSystem>(loop.Node(), dir.Name("mnt"),
                                                            testing::TFileSystemKind::kXfsReflink);
  } catch (const std::exception& error) {
    GTEST_SKIP() << "XFS cannot be made and mounted here: " << error.what();
  }
  const std::string card = dir.Name("mnt/card.hdd");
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
  EXPECT_TRUE(SharesBlocks(card));

  std::vector<std::uint8_t> kept(old.size());
  ASSERT_EQ(::pread(oldFile, kept.data(), kept.size(), 0), static_cast<ssize_t>(kept.size()));
  EXPECT_EQ(kept, old);
  ::close(oldFile);
}

}  // namespace
}  // namespace morvane
