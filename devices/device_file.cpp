#include "devices/device_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_kind.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

constexpr int kClosed = -1;

}  // namespace

TDeviceFile::TDeviceFile(const std::string& path, TDeviceAccess access)
    : path_(path), descriptor_(kClosed) {
  const TIoStep step{.kind = TIoStepKind::kOpening, .name = path};
  if (path.empty()) throw TIoFailure(kErrInvalidFileName, step, path);
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) ThrowSystemIoFailure(errno, step, path);
  // Nothing else: a character device or a FIFO could block or swallow the
  // bytes. The card checks refuse them before with a message of their own.
  if (!S_ISBLK(status.st_mode) && !S_ISREG(status.st_mode)) {
    throw TIoFailure(TIoReason{.code = kErrNotAFile,
                               .fileKind = FileKindOfMode(status.st_mode),
                               .need = TFileNeed::kDeviceOrFile},
                     step, path);
  }
  // O_EXCL without O_CREAT means "exclusively" for a block device only.
  const int mode = access == TDeviceAccess::kRead ? O_RDONLY
                   : S_ISBLK(status.st_mode)      ? O_RDWR | O_EXCL
                                                  : O_RDWR;
  do {
    descriptor_ = ::open(path.c_str(), mode | O_CLOEXEC);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) ThrowSystemIoFailure(errno, step, path);
  // The name may have changed hands between the two looks: the open file
  // must be what was looked at.
  struct stat opened;
  int error = ::fstat(descriptor_, &opened) != 0 ? errno : 0;
  if (error == 0 && (opened.st_mode & S_IFMT) != (status.st_mode & S_IFMT)) error = ENOTBLK;
  if (error != 0) {
    ::close(descriptor_);
    descriptor_ = kClosed;
    ThrowSystemIoFailure(error, step, path);
  }
  blockDevice_ = S_ISBLK(opened.st_mode);
}

TDeviceFile::~TDeviceFile() {
  if (descriptor_ != kClosed) ::close(descriptor_);
}

std::int64_t TDeviceFile::Size() const {
  if (blockDevice_) {
    std::uint64_t bytes = 0;
    if (::ioctl(descriptor_, BLKGETSIZE64, &bytes) != 0) {
      ThrowSystemIoFailure(errno, {.kind = TIoStepKind::kTakingSize, .name = path_}, path_);
    }
    return static_cast<std::int64_t>(bytes);
  }
  struct stat status;
  if (::fstat(descriptor_, &status) != 0) {
    ThrowSystemIoFailure(errno, {.kind = TIoStepKind::kTakingSize, .name = path_}, path_);
  }
  return static_cast<std::int64_t>(status.st_size);
}

TIoStep TDeviceFile::Step(TIoStepKind kind, std::int64_t offset) const {
  return {.kind = kind, .name = path_, .offset = offset};
}

// A failure names the block's first byte, where the caller asked.
void TDeviceFile::ReadAt(std::int64_t offset, std::span<std::byte> block) {
  for (std::int64_t at = offset; !block.empty();) {
    const ssize_t done = ::pread(descriptor_, block.data(), block.size(), at);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) ThrowSystemIoFailure(errno, Step(TIoStepKind::kReadingAt, offset), path_);
    if (done == 0)
      throw TIoFailure(kErrReadBeyondEnd, Step(TIoStepKind::kReadingAt, offset), path_);
    block = block.subspan(static_cast<std::size_t>(done));
    at += done;
  }
}

void TDeviceFile::WriteAt(std::int64_t offset, std::span<const std::byte> block) {
  for (std::int64_t at = offset; !block.empty();) {
    const ssize_t done = ::pwrite(descriptor_, block.data(), block.size(), at);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) ThrowSystemIoFailure(errno, Step(TIoStepKind::kWritingAt, offset), path_);
    // A device that takes nothing is full: its end is reached.
    if (done == 0) throw TIoFailure(kErrDiskFull, Step(TIoStepKind::kWritingAt, offset), path_);
    block = block.subspan(static_cast<std::size_t>(done));
    at += done;
  }
}

void TDeviceFile::Flush() {
  if (::fsync(descriptor_) != 0)
    ThrowSystemIoFailure(errno, {.kind = TIoStepKind::kFlushing, .name = path_}, path_);
}

void TDeviceFile::ForgetCache() {
  // Advice that the system may ignore; the read-back then compares with the
  // cache, as a plain read would, which is no failure of the write.
  (void)::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_DONTNEED);
}

void TDeviceFile::Close() {
  const int descriptor = descriptor_;
  descriptor_ = kClosed;
  if (::close(descriptor) != 0)
    ThrowSystemIoFailure(errno, {.kind = TIoStepKind::kClosing, .name = path_}, path_);
}

}  // namespace morvane
