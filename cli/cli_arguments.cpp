/*
 * Declares the program's whole command line and turns the arguments into one request. The parser
 * is tied to a scratch request that receives the parsed options; the action and the options of the
 * command found are then copied into a fresh one. The help text comes from the same parser, so it
 * shows the options that a parse accepts.
 */
#include "cli/cli_arguments.h"

#include "cli/cli_messages.h"
#include "cli/command_line.h"

namespace morvane::cli {

// The parser refers to members of `options`, so that request must outlive it. ParseArguments and
// HelpText declare their request first, which makes it the last to be destroyed.
std::unique_ptr<TCommandLine> ProgramCommandLine(TCliRequest& options) {
  auto commandLine = std::make_unique<TCommandLine>(
      "Builds a hard-disk image for the Vector-06C from an MBR source, a boot\n"
      "source and up to 255 floppy images, reports what an image holds, takes a\n"
      "floppy out of one, or writes one to a CF/SD card; puts, gets and removes the\n"
      "files of a floppy or a slot, makes new floppies and new MBR areas.\n",
      "Exit status: 0 done; 1 a source or device refused, the save refused, the write\n"
      "declined or a file operation failed (the message names the file and the reason);\n"
      "2 a usage error; 130, 143, 129 stopped by SIGINT, SIGTERM, SIGHUP (a build keeps\n"
      "the earlier files; a card write stops between blocks and says how far it got).\n");
  AddBuildCommand(*commandLine, options.build);
  AddInspectCommand(*commandLine, options.inspect);
  AddExtractCommand(*commandLine, options.extract);
  AddWriteCommand(*commandLine, options.write);
  AddPutCommand(*commandLine, options.put);
  AddGetCommand(*commandLine, options.get);
  AddRemoveCommand(*commandLine, options.remove);
  AddFormatCommand(*commandLine, options.format);
  AddMbrCommand(*commandLine, options.mbr);
  return commandLine;
}

TCliRequest ParseArguments(const std::vector<std::string>& arguments) {
  TCliRequest options;
  // The parse's result points into the command line, which is kept alive
  // while it is read.
  const std::unique_ptr<TCommandLine> commandLine = ProgramCommandLine(options);
  const TParsed parsed = commandLine->Parse(arguments);
  // Only the options of the command given are the request's; those of the
  // others keep their defaults.
  TCliRequest request;
  // Help is tested first, so it wins over a command or --version reported by the same parse.
  if (parsed.help) {
    request.action = TCliAction::kHelp;
  } else if (parsed.command == nullptr) {
    // --version counts when no command was found. With neither, the command line is a usage error.
    if (!parsed.version) throw TUsageError("no command given");
    request.action = TCliAction::kVersion;
  } else if (parsed.command->get_name() == "build") {
    request.action = TCliAction::kBuild;
    request.build = options.build;
  } else if (parsed.command->get_name() == "inspect") {
    request.action = TCliAction::kInspect;
    request.inspect = options.inspect;
  } else if (parsed.command->get_name() == "extract") {
    request.action = TCliAction::kExtract;
    request.extract = options.extract;
  } else if (parsed.command->get_name() == "put") {
    request.action = TCliAction::kPut;
    request.put = options.put;
  } else if (parsed.command->get_name() == "get") {
    request.action = TCliAction::kGet;
    request.get = options.get;
  } else if (parsed.command->get_name() == "rm") {
    request.action = TCliAction::kRemove;
    request.remove = options.remove;
  } else if (parsed.command->get_name() == "format") {
    request.action = TCliAction::kFormat;
    request.format = options.format;
  } else if (parsed.command->get_name() == "mbr") {
    request.action = TCliAction::kMbr;
    request.mbr = options.mbr;
  } else {
    // This branch takes every name not tested above, which among the commands declared now is
    // write. A new command needs its own branch, or it would come out as kWrite with the write
    // options at their defaults.
    request.action = TCliAction::kWrite;
    request.write = options.write;
  }
  return request;
}

std::string HelpText() {
  // The declarations need a request to be tied to. Nothing is parsed into it.
  TCliRequest unused;
  return ProgramCommandLine(unused)->Help(UsageText());
}

}  // namespace morvane::cli
