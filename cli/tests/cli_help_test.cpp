// The help against the parser: every option, command and name that the
// parser knows is in what --help prints, and every option that the help
// names is one the parser knows.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/command_line.h"
#include "cli/tests/cli_process.h"

namespace morvane::cli::testing {
namespace {

// `word` standing alone in `text`: not part of a longer option or word.
bool NamesWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const auto isWordCharacter = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    };
    const bool startsAlone = at == 0 || !isWordCharacter(text[at - 1]);
    const bool endsAlone =
        at + word.size() == text.size() || !isWordCharacter(text[at + word.size()]);
    if (startsAlone && endsAlone) return true;
  }
  return false;
}

// The program and each of its commands.
std::vector<const CLI::App*> ProgramAndCommands(const CLI::App& program) {
  std::vector<const CLI::App*> apps{&program};
  for (const CLI::App* command : program.get_subcommands([](const CLI::App*) { return true; })) {
    apps.push_back(command);
  }
  return apps;
}

// "-o", "--output", ... : the names an option is given by.
std::vector<std::string> NamesOf(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() : commandLine_(ProgramCommandLine(options_)) {}

  // What --help prints, and each command's --help too: the same text.
  static std::string Help() {
    TCliRun run = RunMorvaneCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    return run.out;
  }

  TCliRequest options_;
  std::unique_ptr<TCommandLine> commandLine_;
};

TEST_F(HelpTest, NamesEveryCommandOptionAndNameTheParserKnows) {
  const std::string help = Help();
  std::size_t optionsSeen = 0;
  for (const CLI::App* app : ProgramAndCommands(commandLine_->Program())) {
    const std::string where = app->get_name().empty() ? "the program" : app->get_name();
    if (app != &commandLine_->Program()) {
      EXPECT_TRUE(NamesWord(help, "morvane-cli " + app->get_name())) << where;
    }
    for (const CLI::Option* option : app->get_options()) {
      // An option out of the help's group is left out on purpose.
      const bool hidden = option->get_group().empty();
      if (option->get_positional()) {
        if (!hidden) {
          EXPECT_TRUE(NamesWord(help, option->get_type_name())) << where;
        }
        continue;
      }
      for (const std::string& name : NamesOf(*option)) {
        EXPECT_EQ(NamesWord(help, name), !hidden) << where << ": " << name;
        ++optionsSeen;
      }
    }
  }
  // The walk reached the commands' options, not the program's alone.
  EXPECT_GT(optionsSeen, 20u);
}

TEST_F(HelpTest, NamesNoOptionThatTheParserLacks) {
  std::set<std::string> known;
  for (const CLI::App* app : ProgramAndCommands(commandLine_->Program())) {
    for (const CLI::Option* option : app->get_options()) {
      for (const std::string& name : NamesOf(*option)) known.insert(name);
    }
  }
  const std::string help = Help();
  // Every word of one or two dashes and a letter, then letters, digits and
  // dashes, that does not continue another word. (Read by hand: GCC 12 warns
  // inside std::regex under the sanitizers.)
  auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  std::size_t named = 0;
  for (std::size_t at = 0; at < help.size(); ++at) {
    if (help[at] != '-' || (at > 0 && wordChar(help[at - 1]))) continue;
    std::size_t letter = at + (at + 1 < help.size() && help[at + 1] == '-' ? 2 : 1);
    if (letter >= help.size() || !std::isalpha(static_cast<unsigned char>(help[letter]))) continue;
    std::size_t end = letter;
    while (end < help.size() && wordChar(help[end])) ++end;
    const std::string word = help.substr(at, end - at);
    EXPECT_TRUE(known.contains(word)) << word;
    ++named;
    at = end;
  }
  EXPECT_GT(named, 20u);
}

TEST(CommandHelpTest, EachCommandsHelpIsTheProgramsHelp) {
  const std::string help = RunMorvaneCli({"--help"}).out;
  for (const char* command :
       {"build", "inspect", "extract", "write", "put", "get", "rm", "format"}) {
    TCliRun run = RunMorvaneCli({command, "--help"});
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_EQ(run.out, help) << command;
    EXPECT_EQ(run.err, "") << command;
  }
}

}  // namespace
}  // namespace morvane::cli::testing
