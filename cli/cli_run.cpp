#include "cli/cli_run.h"

#include <ostream>

#include "cli/cli_arguments.h"

namespace morvane::cli {

int RunCli(const std::vector<std::string>& arguments, TFailureAftermath& aftermath,
           const TConsole& console) {
  const TCliRequest request = ParseArguments(arguments);
  switch (request.action) {
    case TCliAction::kHelp:
      console.out << (request.command == nullptr ? HelpText() : HelpText(*request.command));
      return kExitSuccess;
    case TCliAction::kVersion:
      console.out << VersionText();
      return kExitSuccess;
    case TCliAction::kRun:
      break;
  }
  try {
    return request.command->Run(request.options, aftermath, console);
  } catch (const TUsageError& error) {
    // A check that only the command can make ("mbr" takes one of three
    // options): the usage shown is the command's.
    if (!error.Command().empty()) throw;
    throw TUsageError(error.what(), request.command->Name());
  }
}

}  // namespace morvane::cli
