#pragma once

#include "cli/cli_messages.h"
#include "cli/console.h"
#include "cli/write_options.h"
#include "commands/write_card_command.h"

namespace morvane::cli {

// Writes an image to a card's block device, only where the two differ, and
// reads the written bytes back. The device and the question go to the
// console's `err`, the answer comes from its `in`, the counts go to `out`. The device is refused
// (TRefusal) when it is not a block device, is mounted or carries a mounted file system, is smaller
// than the image, is not removable without --force-fixed, or cannot be opened
// for writing; the user is asked unless --yes is given, and without a
// terminal to ask on the write is refused. Returns the exit status: 0 when
// written, 1 when the user said no, 128 + the signal when a signal stopped it.
int RunWrite(const TWriteOptions& options, TFailureAftermath& aftermath, const TConsole& console);

// The exit status of a write that ended so: 0 written; 1 refused (as every
// refusal of the tool) or declined by the user; 128 + `signal` when that
// signal stopped it.
int CardWriteExitStatus(TCardWriteOutcome outcome, int signal);

}  // namespace morvane::cli
