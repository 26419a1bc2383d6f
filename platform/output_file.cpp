#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/byte_blocks.h"
#include "platform/byte_reader.h"
#include "platform/file_clone.h"
#include "platform/file_kind.h"
#include "platform/file_names.h"
#include "platform/temporary_files.h"
#include "platform/termination_signals.h"

namespace morvane {
namespace {

constexpr int kNoFile = -1;

// The unit a clone is overwritten in: a file system's page, which the file
// system shares or copies whole.
constexpr std::int64_t kClonePage = 4096;
// How much of a clone is read at a time to be compared with what replaces it.
constexpr std::int64_t kCompareBlockSize = 64 * 1024;

TIoStep ReplacingStep(const std::string& name) {
  return {.kind = TIoStepKind::kWriting, .name = name};
}
TIoStep CreatingStep(const std::string& directory) {
  return {.kind = TIoStepKind::kCreatingTemporary, .name = directory};
}
TIoStep WritingStep(const std::string& name) {
  return {.kind = TIoStepKind::kWritingTemporary, .name = name};
}

[[noreturn]] void ThrowErrno(const TIoStep& step, const std::string& name) {
  ThrowSystemIoFailure(errno, step, name);
}

// The directory of a full name, "." when the name has none, for the calls
// that open or examine the directory itself.
std::string DirectoryOf(const std::string& fullName) {
  std::string directory = ExtractFileDir(fullName);
  return directory.empty() ? std::string(".") : directory;
}

// A name beside the final one that no other save picks at the same time.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  unsigned tag = seed ^ (counter.fetch_add(1) * 2654435761u);
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 6; ++i, tag /= 36) suffix += kDigits[tag % 36];
  // The name stays short, so that a final name near the length limit still
  // leaves room for its temporary file.
  return ExtractFileDir(target) + ".morvane-" + suffix + ".tmp";
}

}  // namespace

// -------------------------------------------------------- output names

std::string OutputTarget(const std::string& finalName) {
  std::string name = finalName;
  // As many links as the system itself follows; a longer chain fails later
  // with ELOOP when the name is examined.
  for (int link = 0; link < 40; ++link) {
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 256, '\0');
    ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length < 0) return name;
    target.resize(static_cast<std::size_t>(length));
    name = target.starts_with('/') ? target : ExtractFileDir(name) + target;
  }
  return name;
}

std::optional<TIoFailure> OutputProblem(const std::string& finalName) {
  if (finalName.empty()) return TIoFailure(kErrInvalidFileName, ReplacingStep(""), finalName);
  const std::string target = OutputTarget(finalName);
  const TIoStep step = ReplacingStep(finalName);
  struct stat status;
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      return TIoFailure(TIoReason{.code = kErrNotAFile,
                                  .fileKind = FileKindOfMode(status.st_mode),
                                  .need = TFileNeed::kReplaceable},
                        step, finalName);
    }
    // As a shell redirect would: the super-user may replace a read-only file,
    // anyone else may not.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return TIoFailure::FromSystem(errno, step, finalName);
    }
  } else if (errno != ENOENT) {
    return TIoFailure::FromSystem(errno, step, finalName);
  }
  const std::string directory = DirectoryOf(target);
  const TIoStep createStep = CreatingStep(directory);
  if (::stat(directory.c_str(), &status) != 0) {
    return TIoFailure::FromSystem(errno, createStep, finalName);
  }
  if (!S_ISDIR(status.st_mode)) return TIoFailure::FromSystem(ENOTDIR, createStep, finalName);
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return TIoFailure::FromSystem(errno, createStep, finalName);
  }
  // An unnamed temporary file does not need the final name until the end:
  // a name too long for the directory is found here, before anything is made.
  const long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  if (nameMax > 0 && ExtractFileName(target).size() > static_cast<std::size_t>(nameMax)) {
    return TIoFailure::FromSystem(ENAMETOOLONG, step, finalName);
  }
  return std::nullopt;
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---------------------------------------------------------------- TOutputFile

TOutputFile::TOutputFile(const std::string& finalName, TTemporaryFile preferred)
    : finalName_(finalName), fd_(kNoFile) {
  if (std::optional<TIoFailure> problem = OutputProblem(finalName)) throw *problem;
  target_ = OutputTarget(finalName);
  directory_ = DirectoryOf(target_);
  registryEntry_ = TTemporaryFiles::Register(finalName_.c_str());
  try {
    struct stat status;
    if (::stat(target_.c_str(), &status) == 0) {
      targetExisted_ = true;
      targetMode_ = status.st_mode & 07777;
      targetOwner_ = status.st_uid;
      targetGroup_ = status.st_gid;
    }
#ifdef O_TMPFILE
    if (preferred == TTemporaryFile::kUnnamed) {
      // The mode 0666 lets the umask and default ACLs give the file the
      // permissions of any new file.
      int fd;
      do {
        fd = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) {
        fd_ = fd;
      } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // EOPNOTSUPP, EISDIR (a kernel without O_TMPFILE) and EINVAL: the
        // file system has no unnamed files; anything else is a real failure.
        ThrowErrno(CreatingStep(directory_), finalName_);
      }
    }
#else
    (void)preferred;
#endif
    if (fd_ == kNoFile) CreateNamed();
    KeepModeAndOwner();
  } catch (...) {
    Discard();
    throw;
  }
}

TOutputFile::~TOutputFile() {
  Discard();
}

void TOutputFile::CreateNamed() {
  for (unsigned attempt = 0; fd_ == kNoFile; ++attempt) {
    if (attempt == 100) throw TIoFailure(kErrAccessDenied, CreatingStep(directory_), finalName_);
    std::string name = TemporaryNameFor(target_);
    // Registered before it exists, so that a signal in between removes it.
    TTemporaryFiles::SetTemporaryName(registryEntry_, name.c_str());
    int fd;
    do {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      fd_ = fd;
      temporaryName_ = name;
      continue;
    }
    const int error = errno;
    TTemporaryFiles::SetTemporaryName(registryEntry_, "");
    if (error != EEXIST) ThrowSystemIoFailure(error, CreatingStep(directory_), finalName_);
  }
}

void TOutputFile::KeepModeAndOwner() {
  if (!targetExisted_) return;
  // Owner and group are kept where the program may set them (the super-user,
  // or a group the user belongs to); otherwise the new file is the user's.
  if (::fchown(fd_, targetOwner_, targetGroup_) != 0) {
    [[maybe_unused]] int ignored = ::fchown(fd_, static_cast<uid_t>(-1), targetGroup_);
  }
  // After fchown, which may clear the set-user-ID and set-group-ID bits.
  if (::fchmod(fd_, static_cast<mode_t>(targetMode_)) != 0) {
    ThrowErrno({.kind = TIoStepKind::kSettingPermissionsTemporary, .name = finalName_}, finalName_);
  }
}

void TOutputFile::Write(std::span<const std::byte> block) {
  flushed_ = false;
  if (overwriteAt_) {
    WriteChanges(block);
    return;
  }
  while (!block.empty()) {
    ssize_t done = ::write(fd_, block.data(), block.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(WritingStep(finalName_), finalName_);
    }
    // A write that moves nothing will never complete.
    if (done == 0) throw TIoFailure(kErrDiskFull, WritingStep(finalName_), finalName_);
    block = block.subspan(static_cast<std::size_t>(done));
    written_ += static_cast<std::int64_t>(done);
  }
}

void TOutputFile::Fill(std::byte value, std::int64_t count) {
  // A small block, reused for each part: fills are short next to the copies.
  constexpr std::int64_t kFillBlockSize = 64 * 1024;
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kFillBlockSize)), value);
  ForEachPart(count, block, [&](std::span<std::byte> part) { Write(part); });
}

void TOutputFile::WriteHole(std::int64_t count) {
  if (count <= 0) return;
  if (overwriteAt_) {
    // Over a clone the zeros are compared like any bytes.
    Fill(std::byte{0}, count);
    return;
  }
  flushed_ = false;
  // The file is made longer first, so that a hole at its end is part of it.
  const std::int64_t end = written_ + count;
  if (::ftruncate(fd_, static_cast<off_t>(end)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(end), SEEK_SET) < 0) {
    ThrowErrno(WritingStep(finalName_), finalName_);
  }
  written_ = end;
}

void TOutputFile::Flush() {
  if (::fsync(fd_) != 0) {
    ThrowErrno({.kind = TIoStepKind::kFlushingTemporary, .name = finalName_}, finalName_);
  }
  flushed_ = true;
}

void TOutputFile::Commit() {
  const TIoStep flushStep{.kind = TIoStepKind::kFlushingTemporary, .name = finalName_};
  const TIoStep placeStep{.kind = TIoStepKind::kPlacingTemporary, .name = finalName_};
  // The content reaches the disk before the name does: a power cut after the
  // rename finds the new file whole, never an empty one.
  // After a Flush with nothing written since, the content is there already.
  if (!flushed_ && ::fsync(fd_) != 0) ThrowErrno(flushStep, finalName_);
  if (temporaryName_.empty()) {
    // An unnamed file gets a name beside the target, then takes the target's
    // place like a named one: a link cannot replace an existing file.
    const std::string procName = "/proc/self/fd/" + std::to_string(fd_);
    for (unsigned attempt = 0; temporaryName_.empty(); ++attempt) {
      if (attempt == 100) throw TIoFailure(kErrAccessDenied, placeStep, finalName_);
      std::string name = TemporaryNameFor(target_);
      TTemporaryFiles::SetTemporaryName(registryEntry_, name.c_str());
      if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
        temporaryName_ = name;
        break;
      }
      const int error = errno;
      TTemporaryFiles::SetTemporaryName(registryEntry_, "");
      if (error != EEXIST) ThrowSystemIoFailure(error, placeStep, finalName_);
    }
  }
  const int fd = fd_;
  fd_ = kNoFile;
  if (::close(fd) != 0)
    ThrowErrno({.kind = TIoStepKind::kClosingTemporary, .name = finalName_}, finalName_);
  {
    // A signal that comes while the new file takes the name waits until the
    // registry says so: the clean-up's line then tells what is on the disk,
    // never "left as it was" of a file already replaced.
    THoldTerminationSignals hold;
    if (::rename(temporaryName_.c_str(), target_.c_str()) != 0) ThrowErrno(placeStep, finalName_);
    temporaryName_.clear();
    // Registered until the object goes, so that a signal before the other
    // outputs of the save are in place names this one as new.
    TTemporaryFiles::SetInPlace(registryEntry_);
  }

  // The rename itself reaches the disk with the directory.
  int directory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = directory >= 0 && (::fsync(directory) == 0 || errno == EINVAL);
  const int error = errno;
  if (directory >= 0) ::close(directory);
  if (!flushed) {
    throw TIoFailure::FromSystem(
        error, {.kind = TIoStepKind::kFlushingDirectory, .name = directory_}, finalName_)
        .WithNote({.kind = TIoNoteKind::kInPlaceMayNotSurvive, .name = finalName_});
  }
}

void TOutputFile::Discard() noexcept {
  if (fd_ != kNoFile) ::close(fd_);
  fd_ = kNoFile;
  clonedBytes_.reset();
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
  temporaryName_.clear();
  TTemporaryFiles::Unregister(registryEntry_);
  registryEntry_ = -1;
}

bool TOutputFile::CloneWhole(const std::string& sourceName, std::int64_t expectedSize) {
  if (written_ != 0) return false;
  int source;
  do {
    source = ::open(sourceName.c_str(), O_RDONLY | O_CLOEXEC);
  } while (source < 0 && errno == EINTR);
  if (source < 0) return false;
  struct stat status;
  bool cloned = ::fstat(source, &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_size == expectedSize && ShareBlocks(fd_, source);
  ::close(source);
  if (!cloned) return false;
  // The clone leaves the file's offset at its start; the next write goes on
  // after the shared bytes.
  if (::lseek(fd_, 0, SEEK_END) < 0) ThrowErrno(WritingStep(finalName_), finalName_);
  written_ = expectedSize;
  flushed_ = false;
  clonedBytes_ = std::make_unique<TByteReader>(sourceName);
  cloneSize_ = expectedSize;
  return true;
}

void TOutputFile::WriteRun(std::int64_t offset, std::span<const std::byte> block) {
  while (!block.empty()) {
    const ssize_t done = ::pwrite(fd_, block.data(), block.size(), static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(WritingStep(finalName_), finalName_);
    }
    if (done == 0) throw TIoFailure(kErrDiskFull, WritingStep(finalName_), finalName_);
    block = block.subspan(static_cast<std::size_t>(done));
    offset += done;
  }
  const auto end = static_cast<std::int64_t>(::lseek(fd_, 0, SEEK_END));
  written_ = std::max(written_, end);
}

void TOutputFile::OverwriteFrom(std::int64_t offset) {
  if (!clonedBytes_) throw std::logic_error("OverwriteFrom without a clone");
  overwriteAt_ = offset;
}

void TOutputFile::WriteChanges(std::span<const std::byte> block) {
  const std::int64_t begin = *overwriteAt_;
  const std::int64_t end = begin + static_cast<std::int64_t>(block.size());
  // The pages that differ are written, each run of them in one call; a run
  // that starts before `page` and is not written yet starts at runStart.
  std::int64_t runStart = -1;
  const auto writeRun = [&](std::int64_t runEnd) {
    WriteRun(runStart, block.subspan(static_cast<std::size_t>(runStart - begin),
                                     static_cast<std::size_t>(runEnd - runStart)));
    runStart = -1;
  };
  // The clone's bytes are read and compared a small block at a time, which
  // stays in the processor's cache and costs few pages of memory.
  for (std::int64_t at = begin; at < end;) {
    const std::int64_t partEnd = std::min(end, at + kCompareBlockSize);
    const std::int64_t cloned = std::clamp<std::int64_t>(cloneSize_ - at, 0, partEnd - at);
    if (cloned > 0) {
      if (!cloneBlock_) cloneBlock_.reset(new std::byte[kCompareBlockSize]);
      clonedBytes_->ReadAt(at, std::span(cloneBlock_.get(), static_cast<std::size_t>(cloned)));
    }
    for (std::int64_t page = at; page < partEnd;) {
      const std::int64_t pageEnd = std::min(partEnd, (page / kClonePage + 1) * kClonePage);
      const bool same = pageEnd <= at + cloned &&
                        std::memcmp(block.data() + (page - begin), cloneBlock_.get() + (page - at),
                                    static_cast<std::size_t>(pageEnd - page)) == 0;
      if (!same && runStart < 0) runStart = page;
      if (same && runStart >= 0) writeRun(page);
      page = pageEnd;
    }
    at = partEnd;
  }
  if (runStart >= 0) writeRun(end);
  overwriteAt_ = end;
}

void TOutputFile::Resize(std::int64_t size) {
  flushed_ = false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
    ThrowErrno(WritingStep(finalName_), finalName_);
  }
  written_ = size;
}

}  // namespace morvane
