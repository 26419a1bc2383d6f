#pragma once

#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/console.h"

namespace morvane::cli {

// Runs the command that the arguments (those after the program's name) ask
// for and returns its exit status. Help, version and reports go to the
// console's `out`; warnings, questions and progress bars to its `err`, the
// bars only when `errIsTerminal`; answers come from its `in`. Usage errors,
// refusals and file failures are thrown for the caller to report, with
// `aftermath` saying what a file failure leaves behind.
int RunCli(const std::vector<std::string>& arguments, TFailureAftermath& aftermath,
           const TConsole& console);

}  // namespace morvane::cli
