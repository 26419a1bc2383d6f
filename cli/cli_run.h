#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_messages.h"

namespace morvane::cli {

// Runs the command that the arguments (those after the program's name) ask
// for and returns its exit status. Help and version go to `out`; warnings and
// the progress bar to `err`, the bar only when `errIsTerminal`. Usage errors,
// refusals and file failures are thrown for the caller to report, with
// `place` naming the file a file failure concerns.
int RunCli(const std::vector<std::string>& arguments, TFailurePlace& place, std::ostream& out,
           std::ostream& err, bool errIsTerminal);

}  // namespace morvane::cli
