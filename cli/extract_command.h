#pragma once

#include "cli/cli_messages.h"
#include "cli/extract_options.h"

namespace morvane::cli {

// Writes a slot of an image back as a floppy image. Refusals throw TRefusal,
// file failures TIoFailure, with `aftermath` saying what the failure leaves behind. Returns
// the exit status.
int RunExtract(const TExtractOptions& options, TFailureAftermath& aftermath, std::ostream& err);

}  // namespace morvane::cli
