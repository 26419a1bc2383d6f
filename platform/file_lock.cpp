#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/termination_signals.h"

namespace morvane {
namespace {

constexpr int kNoFile = -1;

using TClock = std::chrono::steady_clock;

TIoStep LockingStep(const std::string& fileName) {
  return {.kind = TIoStepKind::kLocking, .name = fileName};
}

// A descriptor closed when it goes, which lets its lock go with it.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ != kNoFile) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

  int Get() const { return fd_; }
  int Take() { return std::exchange(fd_, kNoFile); }
  void Reset(int fd) {
    if (fd_ != kNoFile) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

int OpenExisting(const std::string& name, int access) {
  int fd;
  // O_NONBLOCK: a FIFO put under the name since it was examined does not
  // hold the open up; a regular file ignores it.
  do {
    fd = ::open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The file that the target name holds, opened for its lock, or kNoFile when
// the name holds nothing or no regular file. A file the user may write but
// not read is opened for writing, which changes nothing of it either.
int OpenForLock(const std::string& target, const std::string& fileName) {
  struct stat status;
  if (::stat(target.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kNoFile;
    ThrowSystemIoFailure(errno, LockingStep(fileName), fileName);
  }
  // A device is not opened at all: opening some of them acts on them.
  if (!S_ISREG(status.st_mode)) return kNoFile;
  int fd = OpenExisting(target, O_RDONLY);
  if (fd < 0 && errno == EACCES) fd = OpenExisting(target, O_WRONLY);
  if (fd < 0) {
    if (errno == ENOENT) return kNoFile;  // removed meanwhile
    ThrowSystemIoFailure(errno, LockingStep(fileName), fileName);
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

enum class TAttempt { kLocked, kBusy, kCannotLock };

TAttempt TryLock(TDescriptor& file, const std::string& target) {
  for (bool reopened = false;;) {
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) return TAttempt::kLocked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return TAttempt::kBusy;
    // Where flock is a whole-file record lock (NFS), an exclusive one needs
    // the file open for writing, as the change will have it anyway.
    if (errno == EBADF && !reopened) {
      const int fd = OpenExisting(target, O_WRONLY);
      if (fd < 0) return TAttempt::kCannotLock;
      file.Reset(fd);
      reopened = true;
      continue;
    }
    // ENOLCK, EINVAL, EOPNOTSUPP, ENOSYS: this file system has no such lock.
    return TAttempt::kCannotLock;
  }
}

// Whether the name still holds the file that the descriptor is open on.
bool NameHoldsFile(const std::string& fileName, int fd) {
  struct stat named, locked;
  return ::stat(OutputTarget(fileName).c_str(), &named) == 0 && ::fstat(fd, &locked) == 0 &&
         named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

std::string CommandOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string command;
  std::getline(comm, command);
  return command;
}

// The holder of a lock on the file the descriptor is open on, from the
// kernel's table of locks. Its lines read "1: FLOCK  ADVISORY  WRITE 4242
// fe:00:10953346 0 EOF": the holder's pid, then the file's device (major and
// minor, hexadecimal) and inode; a waiter's line has "->" after the number.
// Some file systems (overlays) show a device of their own there, so a line
// of the inode alone is taken when none has the device as well.
TLockHolder FindLockHolder(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return {};
  std::ifstream locks("/proc/locks");
  pid_t onDevice = 0;
  pid_t onInode = 0;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 2 || words[1] == "->") continue;
    for (std::size_t i = 2; i < words.size(); ++i) {
      unsigned deviceMajor = 0, deviceMinor = 0;
      unsigned long long inode = 0;
      char end = '\0';
      if (std::sscanf(words[i].c_str(), "%x:%x:%llu%c", &deviceMajor, &deviceMinor, &inode, &end) !=
          3) {
        continue;
      }
      const long pid = std::strtol(words[i - 1].c_str(), nullptr, 10);
      if (inode == static_cast<unsigned long long>(status.st_ino) && pid > 0) {
        // major and minor may be macros.
        if (deviceMajor == major(status.st_dev) && deviceMinor == minor(status.st_dev)) {
          onDevice = static_cast<pid_t>(pid);
        } else if (onInode == 0) {
          onInode = static_cast<pid_t>(pid);
        }
      }
      break;
    }
    if (onDevice != 0) break;
  }
  const pid_t pid = onDevice != 0 ? onDevice : onInode;
  if (pid == 0) return {};
  return {pid, CommandOf(pid)};
}

[[noreturn]] void ThrowLocked(const std::string& fileName, int fd, TLockEnd end,
                              std::chrono::milliseconds waited = {}, int signal = 0) {
  throw TIoFailure(TIoReason{.code = kErrLocked,
                             .holder = FindLockHolder(fd),
                             .lockEnd = end,
                             .waited = waited,
                             .signal = signal},
                   LockingStep(fileName), fileName);
}

// A short pause between attempts, growing from a millisecond so that a lock
// let go soon is taken soon, to a twentieth of a second. A signal ends it
// early.
void Pause(std::chrono::milliseconds& pause) {
  const timespec length{0, static_cast<long>(pause.count()) * 1000000L};
  ::nanosleep(&length, nullptr);
  pause = std::min(pause * 2, std::chrono::milliseconds(50));
}

}  // namespace

TLockHolder FileLockHolder(const std::string& fileName) {
  try {
    const TDescriptor file(OpenForLock(OutputTarget(fileName), fileName));
    return file.Get() == kNoFile ? TLockHolder{} : FindLockHolder(file.Get());
  } catch (const TIoFailure&) {
    return {};
  }
}

TFileLock::TFileLock(const std::string& fileName, const TLockWait& wait) : fileName_(fileName) {
  // Set when a wait starts: its end, and the termination signals turned into
  // a request to stop it.
  std::optional<TClock::time_point> deadline;
  std::optional<TStopOnSignals> stopOnSignals;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const std::string target = OutputTarget(fileName);
    TDescriptor file(OpenForLock(target, fileName));
    if (file.Get() == kNoFile) return;
    for (;;) {
      const TAttempt attempt = TryLock(file, target);
      if (attempt == TAttempt::kCannotLock) return;
      if (attempt == TAttempt::kLocked) break;
      if (!deadline) {
        if (wait.limit <= kNoLockWait) ThrowLocked(fileName, file.Get(), TLockEnd::kAtOnce);
        deadline = TClock::now() + wait.limit;
        stopOnSignals.emplace();
        if (wait.onWait) wait.onWait(FindLockHolder(file.Get()));
      }
      if (const int signal = TStopOnSignals::Requested(); signal != 0) {
        // The handlers from before the wait act on the signal as if it had
        // come to them: the clean-up ends the program here, the event loop
        // gets its byte and ends it once this failure has unwound.
        stopOnSignals.reset();
        ::raise(signal);
        ThrowLocked(fileName, file.Get(), TLockEnd::kStopped, {}, signal);
      }
      if (TClock::now() >= *deadline) {
        ThrowLocked(fileName, file.Get(), TLockEnd::kWaited, wait.limit);
      }
      Pause(pause);
    }
    // The holder's rename may have put another file under the name while
    // this one waited: that file's lock is the one a change needs.
    if (NameHoldsFile(fileName, file.Get())) {
      fd_ = file.Take();
      return;
    }
  }
}

TFileLock::~TFileLock() {
  Release();
}

TFileLock::TFileLock(TFileLock&& other) noexcept
    : fileName_(std::move(other.fileName_)), fd_(std::exchange(other.fd_, kNoFile)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fileName_ = std::move(other.fileName_);
    fd_ = std::exchange(other.fd_, kNoFile);
  }
  return *this;
}

void TFileLock::Release() noexcept {
  // Closing the only descriptor of the open file lets its lock go.
  if (fd_ != kNoFile) ::close(fd_);
  fd_ = kNoFile;
}

}  // namespace morvane
