#pragma once

// How the window and the page wait for another process that changes a file
// they are to replace (TFileLock): a moment only, since their event loop
// stands still meanwhile; past it the change is refused with a notice that
// names the holder (NoticeFileLocked), nothing changed.

#include <chrono>
#include <string>

#include "platform/file_lock.h"
#include "platform/io_failure.h"

namespace morvane {

inline constexpr std::chrono::milliseconds kWindowLockWait{2000};

// The wait, with the holder put into `holder` when it starts (the lock
// always waits before it fails, so a failure finds the holder told).
TLockWait WindowLockWait(TLockHolder& holder);

// The notice of a change the lock refused: it names the holder the wait
// found, else the process that holds the file now.
std::string LockedNotice(const TIoFailure& failure, const TLockHolder& waitedFor);

}  // namespace morvane
