#pragma once

#include <iosfwd>

#include "cli/cli_messages.h"
#include "cli/mbr_options.h"

namespace morvane::cli {

// Writes a new MBR area for the size or geometry given and says what it
// holds on `out`. Exactly one of --size, --geometry and --size-of is taken
// (TUsageError otherwise); a geometry that cannot serve is a TRefusal, file
// failures TIoFailure, with `aftermath` saying what the failure leaves.
// A card larger than the fields can describe is warned about on `err`.
int RunMbr(const TMbrOptions& options, TFailureAftermath& aftermath, std::ostream& out,
           std::ostream& err);

}  // namespace morvane::cli
