#include "cli/cli_arguments.h"

#include <cstddef>
#include <string_view>

#include "cli/cli_messages.h"

namespace morvane::cli {
namespace {

bool IsHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

// Walks the arguments of one command, splitting "--name=value" and taking a
// separate value from the next argument when an option needs one.
class TArgumentCursor {
 public:
  TArgumentCursor(const std::vector<std::string>& arguments, std::size_t first)
      : arguments_(arguments), next_(first) {}

  bool AtEnd() const { return next_ >= arguments_.size(); }
  const std::string& Take() { return arguments_[next_++]; }

  std::string TakeValue(const std::string& option) {
    if (AtEnd()) throw UsageError("option " + option + " needs a value");
    return Take();
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_;
};

void SetOnce(std::string& target, const std::string& option, std::string value) {
  if (!target.empty()) throw UsageError("option " + option + " given twice");
  if (value.empty()) throw UsageError("option " + option + " needs a non-empty value");
  target = std::move(value);
}

// Splits "--name=value" into its two parts; any other argument has no value.
struct TSplitOption {
  std::string name;
  std::optional<std::string> value;
};

TSplitOption Split(const std::string& argument) {
  std::size_t equals = argument.find('=');
  if (argument.starts_with("--") && equals != std::string::npos) {
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  return {argument, std::nullopt};
}

TCliRequest ParseBuild(const std::vector<std::string>& arguments) {
  TCliRequest request;
  request.action = TCliAction::kBuild;
  TBuildOptions& build = request.build;
  TArgumentCursor cursor(arguments, 1);
  bool optionsEnded = false;
  while (!cursor.AtEnd()) {
    const std::string& argument = cursor.Take();
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      if (argument.empty()) throw UsageError("an empty FDD image name");
      build.fddImages.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (IsHelp(argument)) return TCliRequest{TCliAction::kHelp, {}, {}};

    TSplitOption option = Split(argument);
    auto value = [&]() { return option.value ? *option.value : cursor.TakeValue(option.name); };
    auto flag = [&]() {
      if (option.value) throw UsageError("option " + option.name + " takes no value");
      return true;
    };
    if (option.name == "-o" || option.name == "--output") {
      SetOnce(build.output, option.name, value());
    } else if (option.name.starts_with("-o") && !option.name.starts_with("--")) {
      SetOnce(build.output, "-o", option.name.substr(2));  // "-oOUT"
    } else if (option.name == "--mbr") {
      SetOnce(build.mbr, option.name, value());
    } else if (option.name == "--boot") {
      SetOnce(build.boot, option.name, value());
    } else if (option.name == "--start-address") {
      if (build.startAddress) throw UsageError("option --start-address given twice");
      build.startAddress = value();
    } else if (option.name == "--no-list") {
      build.writeList = !flag();
    } else if (option.name == "--full-names") {
      build.fullNames = flag();
    } else if (option.name == "--yes" || option.name == "-y") {
      build.yes = flag();
    } else {
      throw UsageError("unknown option " + option.name);
    }
  }
  if (build.output.empty()) throw UsageError("build needs the output image: -o OUT");
  if (build.mbr.empty()) throw UsageError("build needs the MBR source: --mbr FILE");
  if (build.boot.empty()) throw UsageError("build needs the boot source: --boot FILE");
  return request;
}

TCliRequest ParseInspect(const std::vector<std::string>& arguments) {
  TCliRequest request;
  request.action = TCliAction::kInspect;
  std::vector<std::string> images;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && IsHelp(argument)) {
      return TCliRequest{TCliAction::kHelp, {}, {}};
    } else if (!optionsEnded && argument.starts_with("-") && argument != "-") {
      throw UsageError("unknown option " + argument);
    } else {
      images.push_back(argument);
    }
  }
  if (images.size() != 1 || images.front().empty()) {
    throw UsageError("inspect takes exactly one image");
  }
  request.inspect.image = images.front();
  return request;
}

}  // namespace

TCliRequest ParseArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("no command given");
  const std::string& command = arguments.front();
  if (IsHelp(command)) return TCliRequest{TCliAction::kHelp, {}, {}};
  if (command == "--version") return TCliRequest{TCliAction::kVersion, {}, {}};
  if (command == "build") return ParseBuild(arguments);
  if (command == "inspect") return ParseInspect(arguments);
  if (command.starts_with("-")) throw UsageError("unknown option " + command);
  throw UsageError("unknown command " + command);
}

}  // namespace morvane::cli
