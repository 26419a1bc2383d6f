#include "cli/lock_wait.h"

#include <ostream>

#include "cli/cli_messages.h"
#include "cli/command_line.h"

namespace morvane::cli {

void AddNoWaitOption(TCommandLine& commandLine, CLI::App* command, bool& noWait) {
  commandLine.AddFlag(command, "--no-wait", noWait,
                      "fail at once when another command is changing the\n"
                      "file (else it waits up to 30 s for it)");
}

std::string LockWaitText(const std::string& fileName, const TLockHolder& holder) {
  std::string by = "another process";
  if (holder.pid != 0) {
    by = (holder.command.empty() ? std::string("process") : holder.command) + " (pid " +
         std::to_string(holder.pid) + ")";
  }
  return "waiting for " + fileName + ", locked by " + by + "...";
}

std::string LockedNoteText(const std::string& fileName) {
  return fileName +
         " is left as it was: another command is changing it; run this one again "
         "when that one is done";
}

TLockWait CliLockWait(const std::string& fileName, bool noWait, std::ostream& err) {
  if (noWait) return {kNoLockWait, {}};
  return {kDefaultLockWait, [fileName, &err](const TLockHolder& holder) {
            err << NoteLine(LockWaitText(fileName, holder)) << std::flush;
          }};
}

TFileLock LockForChange(const std::string& fileName, bool noWait, std::ostream& err) {
  return TFileLock(fileName, CliLockWait(fileName, noWait, err));
}

}  // namespace morvane::cli
