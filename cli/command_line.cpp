#include "cli/command_line.h"

#include <algorithm>
#include <utility>

#include "cli/cli_messages.h"
#include "texts/catalog.h"

namespace morvane::cli {
namespace {

// Where an option's description starts in the help, after its two spaces of
// indent and its names.
constexpr std::size_t kDescriptionColumn = 25;
constexpr std::size_t kIndent = 2;

const CLI::Validator kNonEmpty(
    [](std::string& value) { return value.empty() ? std::string("empty") : std::string(); }, "");

// Each line of `text` (lines end in '\n') behind `indent`; empty lines stay
// empty.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string result;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text[start] != '\n') result += indent;
    result += text.substr(start, end - start);
    start = end;
  }
  return result;
}

bool IsFlag(const CLI::Option& option) {
  // The measure CLI11 itself takes a flag by: an option that takes no value.
  return option.get_items_expected_max() == 0;
}

// "-o, --output OUT       the image to write", the description's further
// lines under its first.
std::string OptionLine(const CLI::Option& option) {
  std::string label;
  if (option.get_positional()) {
    label = option.get_type_name();
  } else {
    for (const std::string& name : option.get_snames()) {
      label += (label.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : option.get_lnames()) {
      label += (label.empty() ? "--" : ", --") + name;
    }
    if (!IsFlag(option) && !option.get_type_name().empty()) label += " " + option.get_type_name();
  }
  const std::size_t width = kDescriptionColumn - kIndent;
  label += std::string(label.size() < width ? width - label.size() : 1, ' ');
  const std::string description = option.get_description() + "\n";
  const std::string furtherLines = Indented(description.substr(description.find('\n') + 1),
                                            std::string(kDescriptionColumn, ' '));
  return std::string(kIndent, ' ') + label + description.substr(0, description.find('\n') + 1) +
         furtherLines;
}

// A command's heading (its name and the names it takes) and its option
// lines.
struct TCommandLines {
  std::string heading;
  std::string options;
};

TCommandLines LinesOf(const CLI::App& command) {
  TCommandLines lines{command.get_name(), ""};
  for (const CLI::Option* option : command.get_options()) {
    // The help flag is named in the usage; an option out of the help's
    // group is not for the user.
    if (option == command.get_help_ptr() || option->get_group().empty()) continue;
    // An option without a description gets no line: the help test then
    // finds it missing.
    if (option->get_positional() && option->get_description().empty()) {
      lines.heading += " " + option->get_type_name();
    } else if (!option->get_description().empty()) {
      lines.options += OptionLine(*option);
    }
  }
  return lines;
}

// A command in the program's help: its heading, what it does, its options,
// and what more there is to say.
std::string CommandSection(const CLI::App& command) {
  const TCommandLines lines = LinesOf(command);
  const std::string indent(kIndent, ' ');
  return lines.heading + "\n" + Indented(command.get_description(), indent) + lines.options +
         Indented(command.get_footer(), indent) + "\n";
}

std::string NeedsNonEmpty(const CLI::Option& option) {
  return Fill(Tr("option {1} needs a non-empty value"), {option.get_name()});
}

// The first option name in CLI11's text of a refusal ("--slot"), or none.
std::string OptionNamed(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" :,'\"[]()", start), text.size());
    const std::string word = text.substr(start, end - start);
    if (word.size() > 1 && word[0] == '-' && word != "--") return word.substr(0, word.find('='));
    start = end + 1;
  }
  return {};
}

std::string ParseErrorText(const CLI::ParseError& error) {
  const std::string option = OptionNamed(error.what());
  const bool named = !option.empty();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    return named ? Fill(Tr("option {1} is required"), {option})
                 : std::string(Tr("a required option or name is missing"));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return named ? Fill(Tr("option {1} is given a wrong number of values"), {option})
                 : std::string(Tr("an option is given a wrong number of values"));
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    return named ? Fill(Tr("option {1} takes a number"), {option})
                 : std::string(Tr("a value that should be a number is not one"));
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    return named ? Fill(Tr("option {1} does not take this value"), {option})
                 : std::string(Tr("a value is not one that is taken"));
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return Tr("there are arguments that no option takes");
  }
  return named ? Fill(Tr("option {1} is not used as it may be"), {option})
               : std::string(Tr("the command line cannot be read"));
}

}  // namespace

CLI::Validator Refusing(const CLI::Validator& check, const std::string& text) {
  // No description: CLI11 would add it to the value's name in the help.
  return CLI::Validator(
      [check, text](std::string& value) {
        if (!check(value).empty()) throw TUsageError(text);
        return std::string();
      },
      "");
}

CLI::Option* AddCylindersOption(CLI::App* command, int& cylinders) {
  return command
      ->add_option("--cylinders", cylinders,
                   Tr("819200 bytes (80) or 839680 bytes (82, the default)"))
      ->type_name("80|82")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(Refusing(CLI::IsMember(std::vector<std::string>{"80", "82"}),
                       Tr("option --cylinders takes 80 or 82")));
}

TCommandLine::TCommandLine(const std::string& about, const std::string& closing)
    : about_(about), closing_(closing) {
  program_.set_help_flag("-h,--help");
  AddFlag(&program_, "--version", version_, "");
  // Unknown options are the tool's to name (RefuseUnknownOptions).
  program_.allow_extras();
  // One command per run: a later argument that is a command's name is a
  // name of the first (a floppy called "inspect").
  program_.require_subcommand(0, 1);
  // A name before any command (or after a "--" that comes first) is an
  // unknown command; without this CLI11 would still take it for one.
  program_.add_option("command", strayNames_)->group("");
  // `help` is no command of its own in the help: the usage names it.
  help_ = AddCommand("help", "", "", Tr("help takes one command"));
  help_->group("");
  help_->add_option("command", helpTopic_)->type_name("COMMAND");
  surplusNames_.try_emplace(help_);
}

CLI::App* TCommandLine::AddCommand(const std::string& name, const std::string& about,
                                   const std::string& closing, const std::string& wrongNames) {
  CLI::App* command = program_.add_subcommand(name, about);
  command->footer(closing);
  command->set_help_flag("-h,--help");
  command->allow_extras();
  wrongNames_[command] = wrongNames;
  return command;
}

CLI::Option* TCommandLine::AddValue(CLI::App* command, const std::string& names, std::string& value,
                                    const std::string& valueName, const std::string& help,
                                    bool mayBeEmpty) {
  CLI::Option* option = command->add_option(names, value, help);
  option->type_name(valueName)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  if (!mayBeEmpty) {
    option->check(Refusing(kNonEmpty, NeedsNonEmpty(*option)));
  }
  return option;
}

CLI::Option* TCommandLine::AddOptionalValue(CLI::App* command, const std::string& names,
                                            std::optional<std::string>& given,
                                            const std::string& valueName, const std::string& help,
                                            bool mayBeEmpty) {
  CLI::Option* option = command->add_option_function<std::string>(
      names, [&given](const std::string& value) { given = value; }, help);
  option->type_name(valueName)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  if (!mayBeEmpty) {
    option->check(Refusing(kNonEmpty, NeedsNonEmpty(*option)));
  }
  return option;
}

CLI::Option* TCommandLine::AddFlag(CLI::App* command, const std::string& names, bool& value,
                                   const std::string& help) {
  return command->add_flag(names, value, help)->disable_flag_override();
}

CLI::Option* TCommandLine::AddName(CLI::App* command, const std::string& label, std::string& value,
                                   const std::string& valueName) {
  const std::string& wrongNames = wrongNames_.at(command);
  CLI::Option* option = command->add_option(label, value);
  option->type_name(valueName)->check(Refusing(kNonEmpty, wrongNames));
  Require(option, wrongNames);
  surplusNames_.try_emplace(command);
  return option;
}

CLI::Option* TCommandLine::AddNames(CLI::App* command, const std::string& label,
                                    std::vector<std::string>& values, const std::string& valueName,
                                    const std::string& help, const std::string& emptyName) {
  CLI::Option* option = command->add_option(label, values, help);
  option->type_name(valueName)->check(Refusing(kNonEmpty, emptyName));
  return option;
}

void TCommandLine::Require(CLI::Option* option, const std::string& whenMissing) {
  option->required();
  whenMissing_[option] = whenMissing;
}

TParsed TCommandLine::Parse(const std::vector<std::string>& arguments) {
  try {
    return ParseGiven(arguments);
  } catch (const TUsageError& error) {
    if (!error.Command().empty()) throw;
    const CLI::App& command = Given();
    const bool named = &command != &program_ && &command != help_;
    throw TUsageError(error.what(), named ? command.get_name() : std::string());
  }
}

TParsed TCommandLine::ParseGiven(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw TUsageError(Tr("no command given"));
  // CLI11 reads "--name=" as "--name" and takes the next argument for its
  // value; the empty value is passed on as an argument of its own. After
  // "--" every argument is a name, whatever it looks like.
  std::vector<std::string> given;
  bool namesOnly = false;
  for (const std::string& argument : arguments) {
    if (!namesOnly && argument.size() > 3 && argument.starts_with("--") &&
        argument.ends_with("=")) {
      given.push_back(argument.substr(0, argument.size() - 1));
      given.emplace_back();
    } else {
      given.push_back(argument);
    }
    namesOnly = namesOnly || argument == "--";
  }
  // CLI11 takes the arguments last first, and leaves those it has not
  // reached when it refuses one.
  std::vector<std::string> unparsed(given.rbegin(), given.rend());
  // Names beyond those a command takes are collected after its own, so that
  // CLI11 keeps a "--" and the names after it with the command (with no name
  // left to fill, it would go back to the program and read them as options).
  for (auto& [command, surplus] : surplusNames_) {
    if (command->get_option_no_throw("surplus") == nullptr) {
      command->add_option("surplus", surplus)->group("");
    }
  }
  try {
    program_.parse(unparsed);
  } catch (const CLI::CallForHelp&) {
    // CLI11 calls for the help of the last command given, if any.
    const CLI::App& command = Given();
    if (&command == help_) return HelpAskedFor();
    return {true, false, &command == &program_ ? nullptr : &command};
  } catch (const CLI::ParseError& error) {
    RefuseUnknownOptions();
    throw TUsageError(TextOf(error, given, unparsed.size()));
  }
  RefuseUnknownOptions();
  const CLI::App& command = Given();
  const auto surplus = surplusNames_.find(&command);
  if (surplus != surplusNames_.end() && !surplus->second.empty()) {
    throw TUsageError(wrongNames_.at(&command));
  }
  if (!strayNames_.empty())
    throw TUsageError(Fill(Tr("unknown command {1}"), {strayNames_.front()}));
  if (&command == help_) return HelpAskedFor();
  return {false, version_, &command == &program_ ? nullptr : &command};
}

TParsed TCommandLine::HelpAskedFor() const {
  if (helpTopic_.empty()) return {true, false, nullptr};
  const CLI::App* topic = Command(helpTopic_);
  if (topic == nullptr && helpTopic_ != help_->get_name()) {
    throw TUsageError(Fill(Tr("unknown command {1}"), {helpTopic_}));
  }
  return {true, false, topic};
}

const CLI::App* TCommandLine::Command(const std::string& name) const {
  for (const CLI::App* command : program_.get_subcommands([](const CLI::App*) { return true; })) {
    if (command != help_ && command->get_name() == name) return command;
  }
  return nullptr;
}

const CLI::App& TCommandLine::Given() const {
  const std::vector<CLI::App*> commands = program_.get_subcommands();
  return commands.empty() ? program_ : *commands.front();
}

std::string TCommandLine::TextOf(const CLI::ParseError& error,
                                 const std::vector<std::string>& arguments,
                                 std::size_t unparsed) const {
  const CLI::App& command = Given();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    // CLI11 checks the options in the order they were declared and stops at
    // the first one missing.
    for (const CLI::Option* option : command.get_options()) {
      const auto text = whenMissing_.find(option);
      if (option->get_required() && option->count() == 0 && text != whenMissing_.end()) {
        return text->second;
      }
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      unparsed < arguments.size()) {
    // CLI11 stops at an option that it cannot give a value, which is then
    // the last argument, or at a flag given a value. When it took every
    // argument, it refused an option given more than once.
    const std::string& stop = arguments[arguments.size() - unparsed - 1];
    const std::size_t equals = stop.find('=');
    const CLI::Option* option = command.get_option_no_throw(stop.substr(0, equals));
    if (option != nullptr && IsFlag(*option) && equals != std::string::npos) {
      return Fill(Tr("option {1} takes no value"), {option->get_name()});
    }
    if (option != nullptr && !IsFlag(*option) && equals == std::string::npos) {
      return Fill(Tr("option {1} needs a value"), {option->get_name()});
    }
    for (const CLI::Option* given : command.get_options()) {
      if (given->count() > 1 && given->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw) {
        return Fill(Tr("option {1} given twice"), {given->get_name()});
      }
    }
  }
  // Not one that the tool's options can meet: the kind of CLI11's refusal,
  // in the tool's words, with the option it names.
  return ParseErrorText(error);
}

void TCommandLine::RefuseUnknownOptions() const {
  for (const CLI::App* command : {&program_, &Given()}) {
    // CLI11 keeps a "--" among the arguments it did not take; after it,
    // every argument is a name.
    for (const std::string& extra : command->remaining()) {
      if (extra == "--") break;
      if (extra.size() > 1 && extra.starts_with("-")) {
        throw TUsageError(Fill(Tr("unknown option {1}"), {extra.substr(0, extra.find('='))}));
      }
    }
  }
}

std::string TCommandLine::Help(const std::string& usage) const {
  std::string help = usage + "\n" + about_ + "\n";
  for (const CLI::App* command : program_.get_subcommands([](const CLI::App*) { return true; })) {
    if (command != help_) help += CommandSection(*command);
  }
  return help + closing_;
}

std::string TCommandLine::CommandHelp(const CLI::App& command, const std::string& usage,
                                      const std::string& closing) const {
  const TCommandLines lines = LinesOf(command);
  const std::string& about = command.get_description();
  const std::string& footer = command.get_footer();
  std::string help = usage + "\n";
  if (!about.empty()) help += about + "\n";
  help += lines.options;
  if (!footer.empty()) help += (footer.starts_with('\n') ? "" : "\n") + footer;
  return help + "\n" + closing;
}

}  // namespace morvane::cli
