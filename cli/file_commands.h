#pragma once

// put, get, rm and format: the files of a floppy or a slot kept from the
// command line. Each says on standard output what it did, with the KiB used
// and free after. Refusals throw TRefusal before anything is written; file
// failures TIoFailure, with `aftermath` saying what the failure leaves.

#include <iosfwd>

#include "cli/cli_messages.h"
#include "cli/file_options.h"

namespace morvane::cli {

int RunPut(const TPutOptions& options, TFailureAftermath& aftermath, std::ostream& out,
           std::ostream& err);
int RunGet(const TGetOptions& options, TFailureAftermath& aftermath, std::ostream& out);
int RunRemove(const TRemoveOptions& options, TFailureAftermath& aftermath, std::ostream& out,
              std::ostream& err);
int RunFormat(const TFormatOptions& options, TFailureAftermath& aftermath, std::ostream& out,
              std::ostream& err);

}  // namespace morvane::cli
