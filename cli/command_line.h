#pragma once

// The parser of morvane-cli's command line: CLI11, with the tool's own texts
// for what it refuses and the tool's own help. Each command declares its
// options beside its code (cli/build_options.h, cli/image_report_options.h,
// cli/extract_options.h, cli/write_options.h) through the helpers here, which
// set CLI11's policies the same way for every option: a value at most once,
// a flag without a value. The help's option lines are written from these
// declarations, so an option and its description are said in one place.

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane::cli {

// What a parse found: the help or the version asked for, and the command
// given (nullptr for none). For the help, the command is the one whose help
// is asked for ("put --help", "help put"), nullptr for the program's.
struct TParsed {
  bool help = false;
  bool version = false;
  const CLI::App* command = nullptr;
};

class TCommandLine {
 public:
  // `about` opens the help after the usage lines, `closing` ends it. The
  // command `help [COMMAND]` is declared here: it asks for the help of the
  // program or of COMMAND.
  TCommandLine(const std::string& about, const std::string& closing);
  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  CLI::App& Program() { return program_; }
  const CLI::App& Program() const { return program_; }

  // A command. In the help `about` comes before its option lines and
  // `closing` after them; `wrongNames` is the usage error for names (the
  // arguments that are no options) that are too many or empty.
  CLI::App* AddCommand(const std::string& name, const std::string& about,
                       const std::string& closing, const std::string& wrongNames);

  // An option with a value (`valueName` in the help), given at most once.
  // An empty value is refused unless `mayBeEmpty`.
  CLI::Option* AddValue(CLI::App* command, const std::string& names, std::string& value,
                        const std::string& valueName, const std::string& help,
                        bool mayBeEmpty = false);
  // An option with a value, which may be left out: `given` is set only when
  // it is given.
  CLI::Option* AddOptionalValue(CLI::App* command, const std::string& names,
                                std::optional<std::string>& given, const std::string& valueName,
                                const std::string& help, bool mayBeEmpty = false);
  // A flag; given with a value ("--yes=no") it is refused.
  CLI::Option* AddFlag(CLI::App* command, const std::string& names, bool& value,
                       const std::string& help);
  // A name the command takes (`valueName` in the command's heading); required
  // and never empty: left out or empty, it is the command's `wrongNames`.
  CLI::Option* AddName(CLI::App* command, const std::string& label, std::string& value,
                       const std::string& valueName);
  // Any number of names, none of them empty (an empty one is `emptyName`),
  // with a line of the help of their own.
  CLI::Option* AddNames(CLI::App* command, const std::string& label,
                        std::vector<std::string>& values, const std::string& valueName,
                        const std::string& help, const std::string& emptyName);

  // A required option, with the usage error when it is left out.
  void Require(CLI::Option* option, const std::string& whenMissing);

  // The arguments after the program's name. Throws TUsageError for a command
  // line that CLI11 or a check of ours refuses, with the name of the command
  // given (none for `help`); an unknown option is named before anything else
  // that is wrong.
  TParsed Parse(const std::vector<std::string>& arguments);

  // The help: `usage`, the program's `about`, each command with its option
  // lines, the program's `closing`.
  std::string Help(const std::string& usage) const;
  // The help of one command: `usage`, what the command does, its option
  // lines and what more there is to say about it, then `closing`.
  std::string CommandHelp(const CLI::App& command, const std::string& usage,
                          const std::string& closing) const;

  // The command of that name (`help` is none), or nullptr.
  const CLI::App* Command(const std::string& name) const;

 private:
  TParsed ParseGiven(const std::vector<std::string>& arguments);
  const CLI::App& Given() const;
  // The help that `help [COMMAND]` asks for.
  TParsed HelpAskedFor() const;
  std::string TextOf(const CLI::ParseError& error, const std::vector<std::string>& arguments,
                     std::size_t unparsed) const;
  // An unknown option among the arguments that the program or the command
  // given did not take.
  void RefuseUnknownOptions() const;

  CLI::App program_;
  std::string about_;
  std::string closing_;
  bool version_ = false;
  CLI::App* help_ = nullptr;
  std::string helpTopic_;  // the COMMAND of `help COMMAND`
  // Names given before any command: an unknown command.
  std::vector<std::string> strayNames_;
  std::map<const CLI::App*, std::string> wrongNames_;
  // For each command that takes a fixed number of names.
  std::map<CLI::App*, std::vector<std::string>, std::less<>> surplusNames_;
  std::map<const CLI::Option*, std::string> whenMissing_;
};

// A check of CLI11's (a range, a set of values) or of ours that refuses with
// the tool's own text. CLI11 puts the option's name before a validator's
// message; the tool's texts are whole sentences, so the refusal is thrown as
// the tool's usage error, which CLI11 lets pass.
CLI::Validator Refusing(const CLI::Validator& check, const std::string& text);

// --cylinders 80|82: a floppy of 819200 or 839680 bytes (82, the default, is
// the value `cylinders` holds before the parse).
CLI::Option* AddCylindersOption(CLI::App* command, int& cylinders);

}  // namespace morvane::cli
