/*
 * Reads regular files and block devices through one POSIX descriptor, which the reader owns from
 * its constructor until Close or the destructor. ReadExact, ReadSome and Skip move the
 * descriptor's own position; ReadAt leaves it alone, but DataFrom seeks and so moves it, which is
 * why sequential and offset reads should not be mixed on one reader. Interrupted reads are
 * repeated, and other system errors become a TIoFailure with the step and the name, except in the
 * hints and in DataFrom, which has a fallback.
 */
#include "platform/byte_reader.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/byte_blocks.h"
#include "platform/file_kind.h"

#ifdef __linux__
#include <linux/fs.h>
#endif
#ifdef __EMSCRIPTEN__
#include <sys/sysmacros.h>
#endif

namespace morvane {
namespace {

// Marks a reader that holds no descriptor; the destructor and WillRead test for it.
constexpr int kNoFile = -1;

TIoStep OpeningStep(const std::string& name) {
  return {.kind = TIoStepKind::kOpening, .name = name};
}
TIoStep ReadingStep(const std::string& name) {
  return {.kind = TIoStepKind::kReading, .name = name};
}

// Takes the cause from errno, so it has to be called before another system call overwrites it.
[[noreturn]] void ThrowErrno(const TIoStep& step, const std::string& name) {
  ThrowSystemIoFailure(errno, step, name);
}

bool IsReadableKind(mode_t mode) {
  return S_ISREG(mode) || S_ISBLK(mode);
}

TIoFailure NotReadable(mode_t mode, const std::string& name) {
  return TIoFailure(
      TIoReason{
          .code = kErrNotAFile, .fileKind = FileKindOfMode(mode), .need = TFileNeed::kReadable},
      OpeningStep(name), name);
}

#ifdef __EMSCRIPTEN__
// Reads the decimal sector count the kernel gives for the device number: a text of 2048 and a
// newline yields 1048576 bytes. A size file that cannot be opened or read leaves end at the start
// of text and is refused like one without digits.
std::int64_t BlockDeviceSizeFromSystem(dev_t device, const std::string& fullName) {
  const std::string sizeName = "/sys/dev/block/" + std::to_string(major(device)) + ":" +
                               std::to_string(minor(device)) + "/size";
  const TIoStep step{.kind = TIoStepKind::kTakingSize, .name = fullName};
  const int fd = ::open(sizeName.c_str(), O_RDONLY | O_CLOEXEC);
  char text[32] = {};
  // One byte less than the array, so that the text keeps a terminating zero for strtoll.
  const ssize_t length = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
  if (fd >= 0) ::close(fd);
  char* end = text;
  const long long sectors = length > 0 ? std::strtoll(text, &end, 10) : -1;
  // The upper limit keeps the multiplication by 512 from overflowing; it also refuses the maximum
  // that strtoll returns for a number too large.
  const bool digits = end != text && (*end == '\n' || *end == '\0') && sectors >= 0 &&
                      sectors <= (std::numeric_limits<std::int64_t>::max() / 512);
  if (!digits) {
    // The size file named none.
    throw TIoFailure(TIoReason{.code = kErrNotAFile,
                               .fileKind = TFileKind::kBlockDevice,
                               .need = TFileNeed::kSizedBlockDevice},
                     step, fullName);
  }
  return sectors * 512;
}
#endif

}  // namespace

TByteReader::TByteReader(const std::string& fullName) : fullName_(fullName), fd_(kNoFile) {
  if (fullName.empty()) throw TIoFailure(kErrInvalidFileName, OpeningStep(""), fullName);
  // The kind is checked before the file is opened, so that a FIFO is never
  // waited on and a device with side effects on open is never opened.
  struct stat status;
  if (::stat(fullName.c_str(), &status) != 0) ThrowErrno(OpeningStep(fullName), fullName);
  if (!IsReadableKind(status.st_mode)) throw NotReadable(status.st_mode, fullName);
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the name since the stat above.
    fd = ::open(fullName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(OpeningStep(fullName), fullName);
  fd_ = fd;
  // The name may have been given to something else in between.
  if (::fstat(fd, &status) != 0) ThrowErrno(OpeningStep(fullName), fullName);
  if (!IsReadableKind(status.st_mode)) throw NotReadable(status.st_mode, fullName);
  // The flag was wanted for the open alone; it is cleared so that later reads wait for their data.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    ThrowErrno(OpeningStep(fullName), fullName);
}

TByteReader::~TByteReader() {
  // A failure to close is dropped here, as a destructor should not throw; callers who need to know
  // of it use Close.
  if (fd_ != kNoFile) ::close(fd_);
}

std::int64_t TByteReader::Size() const {
  const TIoStep step{.kind = TIoStepKind::kTakingSize, .name = fullName_};
  struct stat status;
  if (::fstat(fd_, &status) != 0) ThrowErrno(step, fullName_);
#ifdef BLKGETSIZE64
  // stat gives a block device the size 0; its capacity is asked for.
  if (S_ISBLK(status.st_mode)) {
    std::uint64_t bytes = 0;
    if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) ThrowErrno(step, fullName_);
    return static_cast<std::int64_t>(bytes);
  }
#endif
#ifdef __EMSCRIPTEN__
  // Under Node no ioctl reaches the kernel, and stat gives a block device the
  // size 0; the system tells its capacity in 512-byte sectors under /sys.
  if (S_ISBLK(status.st_mode)) return BlockDeviceSizeFromSystem(status.st_rdev, fullName_);
#endif
  return static_cast<std::int64_t>(status.st_size);
}

// One read may return fewer bytes than asked, so the span shrinks from the front until nothing is
// left. After a failure its first bytes may already be overwritten.
void TByteReader::ReadExact(std::span<std::byte> block) {
  while (!block.empty()) {
    ssize_t done = ::read(fd_, block.data(), block.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(ReadingStep(fullName_), fullName_);
    }
    if (done == 0) throw TIoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(static_cast<std::size_t>(done));
  }
}

std::size_t TByteReader::ReadSome(std::span<std::byte> block) {
  std::size_t count = 0;
  while (count < block.size()) {
    const ssize_t done = ::read(fd_, block.data() + count, block.size() - count);
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(ReadingStep(fullName_), fullName_);
    }
    // The end of the file is no failure here: the count so far is returned, 0 if nothing was left.
    if (done == 0) break;
    count += static_cast<std::size_t>(done);
  }
  return count;
}

void TByteReader::ReadAt(std::int64_t offset, std::span<std::byte> block) {
  // A negative offset is reported as a read past the end, even for an empty span.
  if (offset < 0) throw TIoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
  while (!block.empty()) {
    // pread takes the offset with each call, so a short read goes on at the offset advanced below.
    ssize_t done = ::pread(fd_, block.data(), block.size(), static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(ReadingStep(fullName_), fullName_);
    }
    if (done == 0) throw TIoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(static_cast<std::size_t>(done));
    offset += done;
  }
}

std::int64_t TByteReader::DataFrom(std::int64_t offset) {
#ifdef SEEK_DATA
  const off_t data = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return std::max<std::int64_t>(offset, data);
  // ENXIO means that no data follows the offset. In a file of 10000 bytes that ends in a hole from
  // 4096 on, offset 5000 gives 10000, and offset 12000, already past the end, stays 12000.
  if (errno == ENXIO) return std::max(offset, Size());
#endif
  // Any other error lands here too: the bytes are taken for data, which costs a needless read but
  // loses nothing.
  return offset;
}

void TByteReader::WillRead(std::int64_t offset, std::int64_t count) const {
#ifdef POSIX_FADV_WILLNEED
  // A count of 0 must not get through, because posix_fadvise takes it as everything up to the end
  // of the file.
  if (fd_ != kNoFile && offset >= 0 && count > 0) {
    ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(count),
                    POSIX_FADV_WILLNEED);
  }
#else
  (void)offset;
  (void)count;
#endif
}

void WillRead(const std::string& fullName, std::span<const TByteRange> ranges) {
  try {
    const TByteReader file(fullName);
    for (const TByteRange& range : ranges) file.WillRead(range.offset, range.count);
  } catch (const TIoFailure&) {
    // Its reader fails the same way and says so.
  }
}

// Reads the bytes instead of seeking, since a seek past the end would succeed and hide a file that
// is too short. The buffer is at most kCopyBlockSize, so 3 MiB pass through 1 MiB in three parts;
// a negative count skips nothing.
void TByteReader::Skip(std::int64_t count) {
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kCopyBlockSize)));
  ForEachPart(count, block, [&](std::span<std::byte> part) { ReadExact(part); });
}

void TByteReader::Close() {
  const int fd = fd_;
  // Forgotten before the close, so that the destructor does not close the number again even when
  // this close fails. A second call to Close throws, as there is no descriptor left.
  fd_ = kNoFile;
  if (::close(fd) != 0) ThrowErrno({.kind = TIoStepKind::kClosing, .name = fullName_}, fullName_);
}

std::int64_t FileSize(const std::string& fullName) {
  TByteReader file(fullName);
  const std::int64_t size = file.Size();
  // Closed explicitly so that a failure to close is thrown and not dropped by the destructor.
  file.Close();
  return size;
}

bool FileExists(const std::string& fullName) {
  if (fullName.empty()) return false;
  struct stat status;
  // A stat that fails for whatever reason counts as no file, as does a symbolic link without a
  // target; a device or FIFO counts as a file, though TByteReader may refuse it.
  return ::stat(fullName.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace morvane
