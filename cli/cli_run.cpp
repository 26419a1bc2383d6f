#include "cli/cli_run.h"

#include <ostream>

#include "cli/build_command.h"
#include "cli/cli_arguments.h"
#include "cli/extract_command.h"
#include "cli/image_report.h"

namespace morvane::cli {

int RunCli(const std::vector<std::string>& arguments, TFailurePlace& place, std::ostream& out,
           std::ostream& err, bool errIsTerminal) {
  TCliRequest request = ParseArguments(arguments);
  switch (request.action) {
    case TCliAction::kHelp:
      out << HelpText();
      return kExitSuccess;
    case TCliAction::kVersion:
      out << VersionText();
      return kExitSuccess;
    case TCliAction::kBuild:
      return RunBuild(request.build, place, err, errIsTerminal);
    case TCliAction::kInspect:
      return RunInspect(request.inspect, place, out, err);
    case TCliAction::kExtract:
      return RunExtract(request.extract, place);
  }
  return kExitUsage;
}

}  // namespace morvane::cli
