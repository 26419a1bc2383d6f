// The help against the parser: every option, command and name that the
// parser knows is in what --help prints, and every option that the help
// names is one the parser knows; a command's own help names its options and
// no other command's.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/command_line.h"
#include "cli/subcommands.h"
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
  HelpTest() : commandLine_(&program_.CommandLine()) {}

  // What --help prints.
  static std::string Help() {
    TCliRun run = RunMorvaneCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    return run.out;
  }

  TProgramCommandLine program_;
  TCommandLine* commandLine_;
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

// The options that the option lines of a help name: the words of one or two
// dashes before the description of each line that begins "  -".
std::set<std::string> OptionsOfTheLines(const std::string& help) {
  std::set<std::string> names;
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    const std::string line = help.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with("  -")) continue;
    std::size_t at = 2;
    while (at < line.size() && line[at] == '-') {
      const std::size_t wordEnd = std::min(line.find_first_of(", ", at), line.size());
      names.insert(line.substr(at, wordEnd - at));
      // After a name: ", " and the next name, " VALUE", or the description.
      at = line.compare(wordEnd, 2, ", ") == 0 ? wordEnd + 2 : line.size();
    }
  }
  return names;
}

// The options that a command shows in its help: all but the help flag and
// those left out of the help's group.
std::set<std::string> ShownOptionsOf(const CLI::App& command) {
  std::set<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    if (option == command.get_help_ptr() || option->get_group().empty()) continue;
    for (const std::string& name : NamesOf(*option)) names.insert(name);
  }
  return names;
}

// "put --help" and "help put" print put's usage and its option lines alone,
// as the parser declares them.
TEST_F(HelpTest, EachCommandsHelpShowsItsOwnUsageAndOptionsAlone) {
  const std::string overview = Help();
  std::size_t optionsSeen = 0;
  for (const TSubcommand& command : Subcommands()) {
    const std::string name = command.Name();
    SCOPED_TRACE(name);
    const TCliRun asked = RunMorvaneCli({name, "--help"});
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_EQ(asked.err, "");
    const TCliRun byHelp = RunMorvaneCli({"help", name});
    EXPECT_EQ(byHelp.exitCode, 0);
    EXPECT_EQ(byHelp.out, asked.out);
    const std::string& help = asked.out;
    EXPECT_TRUE(help.starts_with("Usage: morvane-cli " + name + " ")) << help;
    const CLI::App* app = commandLine_->Command(name);
    ASSERT_NE(app, nullptr);
    const std::set<std::string> own = ShownOptionsOf(*app);
    EXPECT_EQ(OptionsOfTheLines(help), own) << help;
    optionsSeen += own.size();
    for (const TSubcommand& other : Subcommands()) {
      if (&other == &command) continue;
      EXPECT_FALSE(NamesWord(help, "morvane-cli " + other.Name())) << other.Name();
      // What only the other command takes is not named as an option.
      for (const std::string& option : ShownOptionsOf(*commandLine_->Command(other.Name()))) {
        if (!own.contains(option)) {
          EXPECT_FALSE(OptionsOfTheLines(help).contains(option)) << option;
        }
      }
    }
    // The program's help shows the command's options too.
    for (const std::string& option : own) EXPECT_TRUE(NamesWord(overview, option)) << option;
  }
  EXPECT_GT(optionsSeen, 30u);
}

TEST(ProgramHelpTest, HelpAloneAndTheHelpCommandGiveTheOverview) {
  const TCliRun overview = RunMorvaneCli({"--help"});
  ASSERT_EQ(overview.exitCode, 0);
  // Every command's section, the exit statuses.
  for (const TSubcommand& command : Subcommands()) {
    EXPECT_TRUE(NamesWord(overview.out, "morvane-cli " + command.Name())) << command.Name();
  }
  EXPECT_NE(overview.out.find("Exit status: 0 done"), std::string::npos);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"help"}, {"help", "--help"}, {"help", "help"}}) {
    const TCliRun run = RunMorvaneCli(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments.back();
    EXPECT_EQ(run.out, overview.out) << arguments.back();
    EXPECT_EQ(run.err, "") << arguments.back();
  }
}

}  // namespace
}  // namespace morvane::cli::testing
