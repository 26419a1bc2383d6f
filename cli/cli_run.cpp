#include "cli/cli_run.h"

#include <ostream>

#include "cli/build_command.h"
#include "cli/cli_arguments.h"
#include "cli/extract_command.h"
#include "cli/file_commands.h"
#include "cli/image_report.h"
#include "cli/mbr_command.h"
#ifdef MORVANE_CARD_WRITING
#include "cli/write_command.h"
#endif

namespace morvane::cli {

int RunCli(const std::vector<std::string>& arguments, TFailureAftermath& aftermath,
           const TConsole& console) {
  TCliRequest request = ParseArguments(arguments);
  switch (request.action) {
    case TCliAction::kHelp:
      console.out << HelpText();
      return kExitSuccess;
    case TCliAction::kVersion:
      console.out << VersionText();
      return kExitSuccess;
    case TCliAction::kBuild:
      return RunBuild(request.build, aftermath, console.err, console.errIsTerminal);
    case TCliAction::kInspect:
      return RunInspect(request.inspect, console.out, console.err);
    case TCliAction::kExtract:
      return RunExtract(request.extract, aftermath);
    case TCliAction::kPut:
      return RunPut(request.put, aftermath, console.out);
    case TCliAction::kGet:
      return RunGet(request.get, aftermath, console.out);
    case TCliAction::kRemove:
      return RunRemove(request.remove, aftermath, console.out);
    case TCliAction::kFormat:
      return RunFormat(request.format, aftermath, console.out);
    case TCliAction::kMbr:
      return RunMbr(request.mbr, aftermath, console.out);
    case TCliAction::kWrite:
#ifdef MORVANE_CARD_WRITING
      return RunWrite(request.write, aftermath, console);
#else
      throw TRefusal({"writing a card is not built for this system"});
#endif
  }
  return kExitUsage;
}

}  // namespace morvane::cli
