#pragma once

// A directory on a file system whose files may share blocks (XFS with
// reflink), made for a test on a loop device over a file in the test's own
// temporary directory, and unmounted when the object goes. Needs root and
// mkfs.xfs: WhyUnavailable() says why it cannot be made, and a test skips
// with that reason.

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane::testing {

class TReflinkDirectory {
 public:
  explicit TReflinkDirectory(const TTempDir& dir) {
    why_ = TLoopDevice::WhyUnavailable();
    if (why_.empty()) why_ = TMountedFileSystem::WhyUnavailable(TFileSystemKind::kXfsReflink);
    if (!why_.empty()) return;
    const std::string backing = dir.Name("xfs.img");
    // XFS takes 300 MiB at the least.
    MakeSizedFile(backing, 320LL * 1024 * 1024);
    path_ = dir.Name("xfs");
    std::filesystem::create_directory(path_);
    try {
      loop_ = std::make_unique<TLoopDevice>(backing);
      mounted_ =
          std::make_unique<TMountedFileSystem>(loop_->Node(), path_, TFileSystemKind::kXfsReflink);
    } catch (const std::exception& error) {
      why_ = std::string("XFS cannot be made and mounted here: ") + error.what();
    }
  }

  // Why the directory could not be made; empty when it was.
  const std::string& WhyUnavailable() const { return why_; }
  std::string Name(const std::string& fileName) const { return path_ + "/" + fileName; }

 private:
  std::string why_;
  std::string path_;
  std::unique_ptr<TLoopDevice> loop_;
  std::unique_ptr<TMountedFileSystem> mounted_;
};

// Whether some block of the file is shared with another file, as the file
// system marks its extents.
inline bool FileSharesBlocks(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr int kExtents = 64;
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

// How many of the file's bytes lie in blocks it shares with another file, as
// the file system marks its extents; -1 when the system does not tell.
inline std::int64_t SharedByteCount(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr unsigned kExtents = 256;
  std::vector<std::uint8_t> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(buffer.data());
  std::int64_t shared = 0;
  std::uint64_t from = 0;
  for (bool last = false; !last;) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    map->fm_start = from;
    map->fm_length = ~0ULL - from;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) {
      shared = -1;
      break;
    }
    last = map->fm_mapped_extents == 0;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& extent = map->fm_extents[i];
      if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) != 0) {
        shared += static_cast<std::int64_t>(extent.fe_length);
      }
      last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
      from = extent.fe_logical + extent.fe_length;
    }
  }
  ::close(fd);
  return shared;
}

}  // namespace morvane::testing
