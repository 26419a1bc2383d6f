#pragma once

// How a command that changes a file in place of its name waits for another
// process's change of the same file (TFileLock): up to kDefaultLockWait,
// saying once on the terminal that it waits and for whom, or not at all with
// --no-wait. The option is declared here once for every such command.

#include <iosfwd>
#include <string>

#include "platform/file_lock.h"
#include "platform/io_failure.h"

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

// --no-wait on a command that changes a file.
void AddNoWaitOption(TCommandLine& commandLine, CLI::App* command, bool& noWait);

// "waiting for card.hdd, locked by another process (morvane-cli, pid
// 4242)...", the holder worded as every failure of a lock words it; without
// the brackets when the system does not tell the holder.
std::string LockWaitText(const std::string& fileName, const TLockHolder& holder);

// The note after a lock's failure: what it leaves behind and what to do.
std::string LockedNoteText(const std::string& fileName);

// The wait of a command that changes fileName: with `noWait` none; else the
// default limit, with LockWaitText on `err` when the wait starts.
TLockWait CliLockWait(const std::string& fileName, bool noWait, std::ostream& err);

// The lock on fileName that a changing command holds from the read of what it
// changes to the rename.
TFileLock LockForChange(const std::string& fileName, bool noWait, std::ostream& err);

}  // namespace morvane::cli
