#pragma once

// An advisory lock on the file that a name holds, for a change made in place
// of the name: the file is read, a new one is written beside it and renamed
// over the name (TOutputFile). The change holds the lock from the read to the
// rename, so that two changes of one file are made one after the other, each
// on the other's result.
//
// The lock is the system's flock on an open file of this process: it dies
// with the process, so a holder that crashed or was killed blocks no one, and
// nothing is left on the disk. It belongs to the file, not to the name: the
// rename that ends a holder's change puts another file under the name, so a
// waiter that gets the old file's lock checks that the name still holds that
// file (device and inode) and otherwise locks the file the name holds now.
//
// Readers take no lock: a reader keeps the file it opened, which a rename does
// not change, and so sees one whole version of it.
//
// Only processes that take the lock are kept apart, and two locks of one
// process on one file exclude each other too: a change locks each file once.
// Where the system cannot lock (a file system that refuses flock) the lock is
// not held and the change goes on as before; where the lock does nothing (the
// browser's files) it is held in name only.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/io_failure.h"

namespace morvane {

// How long a change waits for another process's lock unless told otherwise.
inline constexpr std::chrono::milliseconds kDefaultLockWait{30000};
// A wait limit that fails at once instead of waiting.
inline constexpr std::chrono::milliseconds kNoLockWait{0};

// How a lock that another process holds is waited for.
struct TLockWait {
  // The longest wait; kNoLockWait (zero or less) fails at once.
  std::chrono::milliseconds limit = kDefaultLockWait;
  // Called once when a wait starts (never in the no-wait mode), with the
  // holder of that moment, so that the front end can say that it waits and
  // for whom. May be empty.
  std::function<void(const TLockHolder&)> onWait;
};

// The process that holds the lock on the file that fileName holds now, as far
// as the system tells; nothing known (pid 0) when no one holds it, the name
// holds no regular file or the system does not tell. For the words of a
// failure that TFileLock threw without waiting.
TLockHolder FileLockHolder(const std::string& fileName);

class TFileLock {
 public:
  // Holds nothing.
  TFileLock() = default;
  // Locks the file that fileName holds, its symbolic links followed as
  // TOutputFile follows them to the file it replaces. A name that holds
  // nothing yet, or no regular file, is not locked: nothing of it is read,
  // and the change's own checks refuse what is no file.
  //
  // While another process holds the lock, waits for it up to wait.limit,
  // polling; a termination signal stops the wait and goes to the handler
  // that was there before (the clean-up ends the program, the event loop's
  // pipe gets its byte). Throws TIoFailure with kErrLocked when the limit
  // passes, at once in the no-wait mode, and when a signal stopped the wait;
  // its reason names the holder where the system tells it. Throws the system
  // error's TIoFailure when the file cannot be opened. Nothing is changed
  // when it throws.
  explicit TFileLock(const std::string& fileName, const TLockWait& wait = {});
  ~TFileLock();
  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&& other) noexcept;
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Whether a file is locked: false for a name that held nothing to lock and
  // where the system cannot lock.
  bool Held() const { return fd_ >= 0; }
  // The name as given.
  const std::string& FileName() const { return fileName_; }
  // Lets the lock go before the object ends (after the rename).
  void Release() noexcept;

 private:
  std::string fileName_;
  int fd_ = -1;
};

}  // namespace morvane
