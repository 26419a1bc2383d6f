#pragma once

#include <iosfwd>

#include "cli/build_options.h"
#include "cli/cli_messages.h"

namespace morvane::cli {

// Checks every source as the window checks it, refuses what the window
// would refuse (and, without --yes, what it would ask about), then writes the
// image and its list file through the Save command of the core. Warnings go
// to `err`; the progress bar too, when `drawProgress` is set. Returns the exit
// status; refusals throw TRefusal or TSaveRefused, file failures TIoFailure, with
// `aftermath` saying what a failure leaves behind.
int RunBuild(const TBuildOptions& options, TFailureAftermath& aftermath, std::ostream& err,
             bool drawProgress);

}  // namespace morvane::cli
