#pragma once

// The words of a file operation's failure, in the reader's language.

#include <string>

#include "platform/io_failure.h"

namespace morvane {

// What was being done: "opening /x/a.fdd", "reading /x/a.fdd at byte 2990".
std::string IoStepText(const TIoStep& step);
// Why it failed, without a closing full stop: "File not found", "Is a
// directory, not a file or a block device to read", "Is a directory (I/O
// error 21)".
std::string IoReasonText(const TIoReason& reason);
// What a name holds: "a directory", "a FIFO".
const char* FileKindText(TFileKind kind);
// The holder of a lock: "morvane-cli, pid 4242", "pid 4242"; empty when the
// system does not tell.
std::string LockHolderText(const TLockHolder& holder);
// The system's error by its number: "Read-only file system (I/O error 30)".
std::string SystemErrorText(int systemError);
// What a failure leaves behind, without a closing full stop; empty for none.
std::string IoNoteText(const TIoNote& note);
// The failure as the user is shown it: "step: reason." and the note.
std::string IoFailureText(const TIoFailure& failure);

}  // namespace morvane
