#include "cli/subcommands.h"

#include <algorithm>

#include "cli/build_command.h"
#include "cli/build_options.h"
#include "cli/extract_command.h"
#include "cli/extract_options.h"
#include "cli/file_commands.h"
#include "cli/file_options.h"
#include "cli/image_report.h"
#include "cli/image_report_options.h"
#include "cli/mbr_command.h"
#include "cli/mbr_options.h"
#include "cli/write_options.h"
#include "texts/catalog.h"
#ifdef MORVANE_CARD_WRITING
#include "cli/write_command.h"
#endif

namespace morvane::cli {

std::string TSubcommand::Usage(std::string_view lead) const {
  const std::string first = std::string(lead) + kProgramName + " " + name_ + " ";
  const std::string further(DisplayWidth(first), ' ');
  std::string usage;
  std::size_t start = 0;
  while (start < usage_.size()) {
    std::size_t end = usage_.find('\n', start);
    end = end == std::string::npos ? usage_.size() : end + 1;
    usage += (start == 0 ? first : further) + usage_.substr(start, end - start);
    start = end;
  }
  if (!usage.ends_with('\n')) usage += '\n';
  return usage;
}

std::span<const TSubcommand> Subcommands(){
    // Each run adapts the command's own function to what the table passes.
    static const TSubcommand kSubcommands[] = {
        {"build",
         "-o OUT --mbr FILE|IMAGE@mbr --boot FILE|IMAGE@boot\n"
         "[--start-address TEXT] [--diskettes N|fit] [--no-list]\n"
         "[--full-names] [--yes] [--no-wait]\n"
         "[FDD|IMAGE@K|IMAGE@K-L...]\n",
         AddBuildCommand,
         [](const TBuildOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunBuild(options, aftermath, console.err, console.errIsTerminal);
         }},
        {"inspect", "[--files] [--json] IMAGE|IMAGE@N|FLOPPY.fdd\n", AddInspectCommand,
         [](const TInspectOptions& options, TFailureAftermath&, const TConsole& console) {
           return RunInspect(options, console.out, console.err);
         }},
        {"extract",
         "IMAGE --slot N -o OUT.fdd [--system FLOPPY]\n"
         "[--cylinders 80|82] [--no-wait]\n",
         AddExtractCommand,
         [](const TExtractOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunExtract(options, aftermath, console.err);
         }},
        {"write", "IMAGE DEVICE [--yes] [--force-fixed]\n", AddWriteCommand,
#ifdef MORVANE_CARD_WRITING
         RunWrite},
#else
         // Declared all the same, so that it is refused by name.
         [](const TWriteOptions&, TFailureAftermath&, const TConsole&) -> int {
           throw TRefusal({Tr("writing a card is not built for this system")});
         }},
#endif
        {"put",
         "FLOPPY.fdd|IMAGE@N FILE... [--user N] [--replace]\n"
         "[--read-only] [--system] [--no-wait]\n",
         AddPutCommand,
         [](const TPutOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunPut(options, aftermath, console.out, console.err);
         }},
        {"get",
         "FLOPPY.fdd|IMAGE@N [PATTERN...] [-o DIR] [--user N|all]\n"
         "[--replace]\n",
         AddGetCommand,
         [](const TGetOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunGet(options, aftermath, console.out);
         }},
        {"rm", "FLOPPY.fdd|IMAGE@N PATTERN... [--user N] [--no-wait]\n", AddRemoveCommand,
         [](const TRemoveOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunRemove(options, aftermath, console.out, console.err);
         }},
        {"format",
         "OUT.fdd|IMAGE@N [--system FLOPPY|IMAGE@boot]\n"
         "[--cylinders 80|82] [--replace] [--no-wait]\n",
         AddFormatCommand,
         [](const TFormatOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunFormat(options, aftermath, console.out, console.err);
         }},
        {"mbr",
         "-o OUT --diskettes N\n"
         "(--size BYTES | --geometry C/H/S | --size-of DEVICE)\n"
         "[--no-wait]\n",
         AddMbrCommand,
         [](const TMbrOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
           return RunMbr(options, aftermath, console.out, console.err);
         }},
    };
return kSubcommands;
}  // namespace morvane::cli

const TSubcommand* FindSubcommand(std::string_view name) {
  const std::span<const TSubcommand> commands = Subcommands();
  const auto found =
      std::find_if(commands.begin(), commands.end(),
                   [name](const TSubcommand& command) { return command.Name() == name; });
  return found == commands.end() ? nullptr : &*found;
}

}  // namespace morvane::cli
