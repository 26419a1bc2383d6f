#pragma once

#include "cli/cli_messages.h"
#include "cli/extract_options.h"

namespace morvane::cli {

// Writes a slot of an image back as a floppy image. Refusals throw Refusal,
// file failures IoFailure, with `place` naming the file concerned. Returns
// the exit status.
int RunExtract(const TExtractOptions& options, TFailurePlace& place);

}  // namespace morvane::cli
