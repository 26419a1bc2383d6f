#pragma once

// The table of morvane-cli's commands: for each its name, its usage lines,
// the declaration of its options (cli/*_options.h) and the function that
// runs it. The parser, the help, the usage errors and the run all read this
// one table; a new command is one more row of it.

#include <any>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cli/cli_messages.h"
#include "cli/console.h"

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

class TSubcommand {
 public:
  // Declares the command with its options, which a parse puts into `options`.
  template <class TOptions>
  using TDeclare = CLI::App* (*)(TCommandLine& commandLine, TOptions& options);
  // Runs the command with the options given and returns its exit status.
  template <class TOptions>
  using TRun = int (*)(const TOptions& options, TFailureAftermath& aftermath,
                       const TConsole& console);

  // `usage` holds what follows "morvane-cli NAME " in the usage, one line
  // of it per line ("FILE... [--user N]\n[--system]\n").
  template <class TOptions>
  TSubcommand(std::string name, std::string usage, TDeclare<TOptions> declare,
              std::type_identity_t<TRun<TOptions>> run)
      : name_(std::move(name)),
        usage_(std::move(usage)),
        declare_([declare](TCommandLine& commandLine, std::any& options) {
          return declare(commandLine, options.emplace<TOptions>());
        }),
        run_([run](const std::any& options, TFailureAftermath& aftermath, const TConsole& console) {
          return run(std::any_cast<const TOptions&>(options), aftermath, console);
        }) {}

  const std::string& Name() const { return name_; }

  // The usage lines, "morvane-cli NAME ..." first, the further lines under
  // its words; the first begins with `lead`, the others with as many
  // spaces.
  std::string Usage(std::string_view lead) const;

  // Declares the command on `commandLine`; its options go into `options`,
  // which must then stay where it is while the command line is used.
  CLI::App* Declare(TCommandLine& commandLine, std::any& options) const {
    return declare_(commandLine, options);
  }

  // Runs the command with the options that a parse put into `options`
  // (those that Declare was given).
  int Run(const std::any& options, TFailureAftermath& aftermath, const TConsole& console) const {
    return run_(options, aftermath, console);
  }

 private:
  std::string name_;
  std::string usage_;
  std::function<CLI::App*(TCommandLine&, std::any&)> declare_;
  std::function<int(const std::any&, TFailureAftermath&, const TConsole&)> run_;
};

// Every command, in the order the help shows them.
std::span<const TSubcommand> Subcommands();

// The command of that name, or nullptr.
const TSubcommand* FindSubcommand(std::string_view name);

}  // namespace morvane::cli
