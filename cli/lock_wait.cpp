/*
 * Gives the commands that change a file one shared way to wait for its lock: the --no-wait option,
 * the messages, and the wait settings from which LockForChange builds the TFileLock. The flag that
 * a parse stores comes back as the noWait argument.
 */
#include "cli/lock_wait.h"

#include <ostream>

#include "cli/cli_messages.h"
#include "cli/command_line.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"

namespace morvane::cli {

void AddNoWaitOption(TCommandLine& commandLine, CLI::App* command, bool& noWait) {
  commandLine.AddFlag(command, "--no-wait", noWait,
                      Tr("fail at once when another command is changing the\n"
                         "file (else it waits up to 30 s for it)"));
}

std::string LockWaitText(const std::string& fileName, const TLockHolder& holder) {
  const std::string holderText = LockHolderText(holder);
  if (holderText.empty()) {
    return Fill(Tr("waiting for {1}, locked by another process..."), {fileName});
  }
  return Fill(Tr("waiting for {1}, locked by another process ({2})..."), {fileName, holderText});
}

std::string LockedNoteText(const std::string& fileName) {
  return Fill(Tr("{1} is left as it was: another command is changing it; run this one again "
                 "when that one is done"),
              {fileName});
}

TLockWait CliLockWait(const std::string& fileName, bool noWait, std::ostream& err) {
  if (noWait) return {kNoLockWait, {}};
  // The callback outlives this call, so it holds its own copy of the name; `err` is held by
  // reference and must outlive the wait. The flush shows the line before the process blocks.
  return {kDefaultLockWait, [fileName, &err](const TLockHolder& holder) {
            err << NoteLine(LockWaitText(fileName, holder)) << std::flush;
          }};
}

// The caller must keep the returned object in a variable for as long as the file needs guarding.
TFileLock LockForChange(const std::string& fileName, bool noWait, std::ostream& err) {
  return TFileLock(fileName, CliLockWait(fileName, noWait, err));
}

}  // namespace morvane::cli
