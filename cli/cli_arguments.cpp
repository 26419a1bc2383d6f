/*
 * Turns the program's arguments into a request, and composes the help and usage-error texts from
 * the command table. TProgramCommandLine lets the table's commands declare their options on one
 * parser, with the values stored in options_. Its Parse then maps the parser's result back to a
 * table entry and copies that command's options into the request. ParseArguments and both HelpText
 * functions build a fresh object per call, so no parse state carries over.
 */
#include "cli/cli_arguments.h"

#include "cli/command_line.h"
#include "texts/catalog.h"

namespace morvane::cli {
namespace {

// "Usage: " and as many spaces, which the usage's further lines begin with.
std::string UsageLead() {
  return Tr("Usage: ");
}
std::string FurtherLead() {
  // Measured in characters shown, not bytes, so that a translated lead with multi-byte letters
  // still lines up; "Usage: " gives 7 spaces.
  return std::string(DisplayWidth(UsageLead()), ' ');
}

const char* About() {
  return Tr(
      "Builds a hard-disk image for the Vector-06C from an MBR source, a boot\n"
      "source and up to 255 floppy images, reports what an image holds, takes a\n"
      "floppy out of one, or writes one to a CF/SD card; puts, gets and removes the\n"
      "files of a floppy or a slot, makes new floppies and new MBR areas.\n");
}

const char* ExitStatus() {
  return Tr(
      "Exit status: 0 done; 1 a source or device refused, the save refused, the write\n"
      "declined or a file operation failed (the message names the file and the reason);\n"
      "2 a usage error; 130, 143, 129 stopped by SIGINT, SIGTERM, SIGHUP (a build keeps\n"
      "the earlier files; a card write stops between blocks and says how far it got).\n");
}

std::string ProgramLine(const std::string& rest) {
  return FurtherLead() + kProgramName + " " + rest + "\n";
}

// Every command's usage, then the help's and the version's.
std::string Synopsis() {
  std::string usage;
  for (const TSubcommand& command : Subcommands()) {
    usage += command.Usage(usage.empty() ? UsageLead() : FurtherLead());
  }
  return usage + ProgramLine("help [COMMAND] | COMMAND --help") +
         ProgramLine("-h | --help | --version");
}

// The usage in two lines: the commands' names, the help and the version.
std::string ShortUsage() {
  std::string names;
  for (const TSubcommand& command : Subcommands()) {
    names += (names.empty() ? "" : "|") + command.Name();
  }
  return UsageLead() + kProgramName + " " + names + " ...\n" +
         ProgramLine("help [COMMAND] | --help | --version");
}

}  // namespace

TProgramCommandLine::TProgramCommandLine()
    : commandLine_(std::make_unique<TCommandLine>(About(), ExitStatus())),
      options_(Subcommands().size()) {
  // options_ has its full size before the first Declare: the parser may keep references into its
  // elements, which growing the vector would break.
  std::size_t index = 0;
  for (const TSubcommand& command : Subcommands()) {
    command.Declare(*commandLine_, options_[index++]);
  }
}

// Defined here because unique_ptr needs the complete TCommandLine to delete it, and the header
// only forward-declares that class.
TProgramCommandLine::~TProgramCommandLine() = default;

TCliRequest TProgramCommandLine::Parse(const std::vector<std::string>& arguments) {
  const TParsed parsed = commandLine_->Parse(arguments);
  TCliRequest request;
  // Help is tested first because it can come with a command or without one; "build --help" sets
  // both.
  if (parsed.help) {
    request.action = TCliAction::kHelp;
    request.command =
        parsed.command == nullptr ? nullptr : FindSubcommand(parsed.command->get_name());
    return request;
  }
  if (parsed.command == nullptr) {
    // --version counts only when no command is given; next to a command it is ignored.
    if (!parsed.version) throw TUsageError(Tr("no command given"));
    request.action = TCliAction::kVersion;
    return request;
  }
  // The command line's commands are the table's, each with its options.
  const TSubcommand* command = FindSubcommand(parsed.command->get_name());
  request.action = TCliAction::kRun;
  request.command = command;
  // The entry's distance from the table's start is its index in options_, since the constructor
  // filled both in the same order: the third command gives 2.
  request.options = options_.at(static_cast<std::size_t>(command - Subcommands().data()));
  return request;
}

TCliRequest ParseArguments(const std::vector<std::string>& arguments) {
  return TProgramCommandLine().Parse(arguments);
}

std::string HelpText() {
  return TProgramCommandLine().CommandLine().Help(Synopsis());
}

std::string HelpText(const TSubcommand& command) {
  // A named object, because the command passed to CommandHelp belongs to its parser and must
  // outlive the call.
  const TProgramCommandLine program;
  return program.CommandLine().CommandHelp(*program.CommandLine().Command(command.Name()),
                                           command.Usage(UsageLead()),
                                           Fill(Tr("Every command and the exit statuses: {1}"),
                                                {std::string(kProgramName) + " --help"}) +
                                               "\n");
}

std::string UsageErrorText(const TUsageError& error) {
  const TSubcommand* command = FindSubcommand(error.Command());
  // With "build" the hint reads 'morvane-cli build --help'; without a command, 'morvane-cli
  // --help'.
  const std::string asked = command == nullptr ? std::string() : command->Name() + " ";
  return ErrorLine(error.what()) +
         (command == nullptr ? ShortUsage() : command->Usage(UsageLead())) +
         Fill(Tr("Try '{1}'."), {std::string(kProgramName) + " " + asked + "--help"}) + "\n";
}

}  // namespace morvane::cli
