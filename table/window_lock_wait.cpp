/*
 * Carries the lock's holder from the wait to the refusal notice.
 */
#include "table/window_lock_wait.h"

#include "table/command_texts.h"

namespace morvane {

// `holder` is captured by reference, so it must outlive the returned wait.
TLockWait WindowLockWait(TLockHolder& holder) {
  return {kWindowLockWait, [&holder](const TLockHolder& found) { holder = found; }};
}

std::string LockedNotice(const TIoFailure& failure, const TLockHolder& waitedFor) {
  // Pid 0 means the wait told no holder.
  return NoticeFileLocked(failure.FileName(),
                          waitedFor.pid != 0 ? waitedFor : FileLockHolder(failure.FileName()));
}

}  // namespace morvane
