#pragma once

// The command line of morvane-cli: a command of the table (cli/subcommands.h)
// and its options.
//   morvane-cli build ...    (cli/build_options.h)
//   morvane-cli inspect ...  (cli/image_report_options.h)
//   morvane-cli extract ...  (cli/extract_options.h)
//   morvane-cli write ...    (cli/write_options.h)
//   morvane-cli put|get|rm|format ...  (cli/file_options.h)
//   morvane-cli mbr ...      (cli/mbr_options.h)
//   morvane-cli help [COMMAND] | COMMAND --help
//   morvane-cli --help | --version
// Options and names may be mixed; "--" ends the options, so that a name that
// begins with a dash can follow it. CLI11 does the parsing; the usage errors
// and the help are the tool's own texts (cli/command_line.h).

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/subcommands.h"

namespace morvane::cli {

class TCommandLine;

enum class TCliAction { kHelp, kVersion, kRun };

struct TCliRequest {
  TCliAction action = TCliAction::kHelp;
  // kRun: the command to run; kHelp: the command whose help is asked for,
  // nullptr for the program's help.
  const TSubcommand* command = nullptr;
  // kRun: the options of the command, of its own type (TBuildOptions for
  // build, TPutOptions for put, ...).
  std::any options;

  // The options as the command's type; throws std::bad_any_cast for
  // another type.
  template <class TOptions>
  const TOptions& Options() const {
    return std::any_cast<const TOptions&>(options);
  }
};

// The arguments after the program's name. Throws TUsageError for a command
// line that does not say what to do.
TCliRequest ParseArguments(const std::vector<std::string>& arguments);

// What --help prints: the usage, then each command with its options.
std::string HelpText();
// What `COMMAND --help` prints: that command's usage and options.
std::string HelpText(const TSubcommand& command);

// What a usage error prints: the error, the usage of the command it concerns
// (or, without one, the program's short usage) and how to get help.
std::string UsageErrorText(const TUsageError& error);

// The program's parser with every command of the table declared, and the
// options that a parse fills in.
class TProgramCommandLine {
 public:
  TProgramCommandLine();
  ~TProgramCommandLine();
  TProgramCommandLine(const TProgramCommandLine&) = delete;
  TProgramCommandLine& operator=(const TProgramCommandLine&) = delete;

  TCommandLine& CommandLine() { return *commandLine_; }
  const TCommandLine& CommandLine() const { return *commandLine_; }

  // As ParseArguments; one parse per object.
  TCliRequest Parse(const std::vector<std::string>& arguments);

 private:
  std::unique_ptr<TCommandLine> commandLine_;
  // One per command of the table, in its order; never moved once declared.
  std::vector<std::any> options_;
};

}  // namespace morvane::cli
