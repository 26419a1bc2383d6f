#pragma once

// The command line of morvane-cli: a command and its options.
//   morvane-cli build ...    (cli/build_options.h)
//   morvane-cli inspect ...  (cli/image_report_options.h)
//   morvane-cli extract ...  (cli/extract_options.h)
//   morvane-cli write ...    (cli/write_options.h)
//   morvane-cli put|get|rm|format ...  (cli/file_options.h)
//   morvane-cli mbr ...      (cli/mbr_options.h)
//   morvane-cli --help | --version
// Options and names may be mixed; "--" ends the options, so that a name that
// begins with a dash can follow it. CLI11 does the parsing; the usage errors
// and the help are the tool's own texts (cli/command_line.h).

#include <memory>
#include <string>
#include <vector>

#include "cli/build_options.h"
#include "cli/extract_options.h"
#include "cli/file_options.h"
#include "cli/image_report_options.h"
#include "cli/mbr_options.h"
#include "cli/write_options.h"

namespace morvane::cli {

class TCommandLine;

enum class TCliAction {
  kHelp,
  kVersion,
  kBuild,
  kInspect,
  kExtract,
  kWrite,
  kPut,
  kGet,
  kRemove,
  kFormat,
  kMbr
};

struct TCliRequest {
  TCliAction action = TCliAction::kHelp;
  TBuildOptions build;      // for kBuild
  TInspectOptions inspect;  // for kInspect
  TExtractOptions extract;  // for kExtract
  TWriteOptions write;      // for kWrite
  TPutOptions put;          // for kPut
  TGetOptions get;          // for kGet
  TRemoveOptions remove;    // for kRemove
  TFormatOptions format;    // for kFormat
  TMbrOptions mbr;          // for kMbr

  bool operator==(const TCliRequest&) const = default;
};

// The arguments after the program's name. Throws TUsageError for a command
// line that does not say what to do.
TCliRequest ParseArguments(const std::vector<std::string>& arguments);

// What --help prints: the usage, then each command with its options.
std::string HelpText();

// The program's parser with every command declared; a parse puts the
// options of the command given into `options`.
std::unique_ptr<TCommandLine> ProgramCommandLine(TCliRequest& options);

}  // namespace morvane::cli
