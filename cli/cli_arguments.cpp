#include "cli/cli_arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

#include "cli/cli_messages.h"

namespace morvane::cli {
namespace {

TCliRequest Request(TCliAction action) {
  TCliRequest request;
  request.action = action;
  return request;
}

// CLI11 parses; the tool's own checks and texts stay here, so that every
// usage error reads the same whatever part of the parse found it. The help
// text is the tool's own (HelpText), so CLI11's is switched off.
class TCommandLine {
 public:
  TCommandLine() {
    app_.set_help_flag("-h,--help");
    app_.allow_extras();
    app_.add_flag("--version", version_);

    build_ = AddCommand("build", fddImages_);
    AddText(build_, "-o,--output", output_);
    AddText(build_, "--mbr", mbr_);
    AddText(build_, "--boot", boot_);
    AddText(build_, "--start-address", startAddress_);
    AddFlag(build_, "--no-list", noList_);
    AddFlag(build_, "--full-names", fullNames_);
    AddFlag(build_, "-y,--yes", yes_);

    inspect_ = AddCommand("inspect", images_);
    AddFlag(inspect_, "--files", files_);
    AddFlag(inspect_, "--json", json_);
    AddFlag(inspect_, "--report-bytes-read", reportBytesRead_);

    extract_ = AddCommand("extract", extractImages_);
    AddText(extract_, "--slot", slot_);
    AddText(extract_, "-o,--output", extractOutput_);
    AddText(extract_, "--system", system_);
    AddText(extract_, "--cylinders", cylinders_);

    write_ = AddCommand("write", writeNames_);
    AddFlag(write_, "-y,--yes", writeYes_);
    AddFlag(write_, "--force-fixed", forceFixed_);
  }

  TCliRequest Parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw UsageError("no command given");
    // "--" ends the options: what follows it are names, even those that
    // begin with a dash. CLI11 sees only the part before it.
    auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    std::vector<std::string> options;
    for (auto argument = arguments.begin(); argument != optionsEnd; ++argument) {
      // "--name=" gives an empty value, which CLI11 would skip for the next
      // argument; it is passed on as a value of its own.
      if (argument->starts_with("--") && argument->ends_with("=")) {
        options.push_back(argument->substr(0, argument->size() - 1));
        options.emplace_back();
      } else {
        options.push_back(*argument);
      }
    }
    const std::vector<std::string> names(
        optionsEnd == arguments.end() ? optionsEnd : optionsEnd + 1, arguments.end());
    try {
      // CLI11 takes the arguments last first.
      app_.parse(std::vector<std::string>(options.rbegin(), options.rend()));
    } catch (const CLI::CallForHelp&) {
      return Request(TCliAction::kHelp);
    } catch (const CLI::ParseError& error) {
      throw UsageError(UsageTextOf(error));
    }
    if (build_->parsed()) return Build(names);
    if (inspect_->parsed()) return Inspect(names);
    if (extract_->parsed()) return Extract(names);
    if (write_->parsed()) return Write(names);
    RefuseExtras(app_, "unknown command ");
    if (!names.empty()) throw UsageError("unknown command " + names.front());
    if (version_) return Request(TCliAction::kVersion);
    throw UsageError("no command given");
  }

 private:
  // A command with the tool's own help flag. Its names (the arguments that
  // are no options) are collected in `names`; what CLI11 does not know is
  // left for RefuseExtras.
  CLI::App* AddCommand(const std::string& name, std::vector<std::string>& names) {
    CLI::App* command = app_.add_subcommand(name);
    command->set_help_flag("-h,--help");
    command->allow_extras();
    command->add_option("names", names);
    return command;
  }

  // A text option given at most once; a second one is named, not dropped.
  static void AddText(CLI::App* command, const std::string& names, std::string& value) {
    command->add_option(names, value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  static void AddFlag(CLI::App* command, const std::string& names, int& count) {
    command->add_flag(names, count)->disable_flag_override();
  }

  // The first argument that no option or command took: an option the tool
  // does not know, or (where no names are expected) an unknown command.
  static void RefuseExtras(const CLI::App& command, const std::string& kindOfName) {
    std::vector<std::string> extras = command.remaining();
    if (extras.empty()) return;
    std::string first = extras.front();
    if (first.starts_with("-") && first != "-") {
      throw UsageError("unknown option " + first.substr(0, first.find('=')));
    }
    throw UsageError(kindOfName + first);
  }

  // The option's name from CLI11's message, which begins with it.
  static std::string UsageTextOf(const CLI::ParseError& error) {
    const std::string_view message = error.what();
    constexpr std::string_view kFlagOverride = " was given a disallowed flag override";
    constexpr std::string_view kMissing = " missing";
    if (message.ends_with(kFlagOverride)) {
      std::string name(message.substr(0, message.size() - kFlagOverride.size()));
      return "option " + (name.starts_with("-") ? name : "--" + name) + " takes no value";
    }
    if (message.ends_with(kMissing) && message.find(':') != std::string_view::npos) {
      return "option " + std::string(message.substr(0, message.find(':'))) + " needs a value";
    }
    return std::string(message);
  }

  // The command's names: those CLI11 took, then those after "--". An unknown
  // option is refused first.
  static std::vector<std::string> NamesOf(const CLI::App& command, std::vector<std::string> taken,
                                          const std::vector<std::string>& afterOptions) {
    RefuseExtras(command, "unknown option ");
    taken.insert(taken.end(), afterOptions.begin(), afterOptions.end());
    return taken;
  }
  // Exactly `count` names, none of them empty; else the usage error.
  static std::vector<std::string> Exactly(std::size_t count, std::vector<std::string> names,
                                          const std::string& usage) {
    if (names.size() != count ||
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); })) {
      throw UsageError(usage);
    }
    return names;
  }

  static std::string Once(const CLI::App& command, const std::string& option,
                          const std::string& value) {
    const std::size_t count = command.count(option);
    if (count > 1) throw UsageError("option " + option + " given twice");
    if (count == 1 && value.empty()) {
      throw UsageError("option " + option + " needs a non-empty value");
    }
    return value;
  }
  TCliRequest Build(const std::vector<std::string>& names) {
    const std::vector<std::string> fddImages = NamesOf(*build_, fddImages_, names);
    TCliRequest request;
    request.action = TCliAction::kBuild;
    TBuildOptions& build = request.build;
    build.output = Once(*build_, "--output", output_);
    build.mbr = Once(*build_, "--mbr", mbr_);
    build.boot = Once(*build_, "--boot", boot_);
    if (build_->count("--start-address") > 1) {
      throw UsageError("option --start-address given twice");
    }
    if (build_->count("--start-address") == 1) build.startAddress = startAddress_;
    build.writeList = noList_ == 0;
    build.fullNames = fullNames_ > 0;
    build.yes = yes_ > 0;
    if (std::any_of(fddImages.begin(), fddImages.end(),
                    [](const std::string& name) { return name.empty(); })) {
      throw UsageError("an empty FDD image name");
    }
    build.fddImages = fddImages;
    if (build.output.empty()) throw UsageError("build needs the output image: -o OUT");
    if (build.mbr.empty()) throw UsageError("build needs the MBR source: --mbr FILE");
    if (build.boot.empty()) throw UsageError("build needs the boot source: --boot FILE");
    return request;
  }

  TCliRequest Inspect(const std::vector<std::string>& names) {
    const std::vector<std::string> image =
        Exactly(1, NamesOf(*inspect_, images_, names), "inspect takes exactly one image");
    TCliRequest request;
    request.action = TCliAction::kInspect;
    request.inspect.image = image.front();
    request.inspect.files = files_ > 0;
    request.inspect.json = json_ > 0;
    request.inspect.reportBytesRead = reportBytesRead_ > 0;
    return request;
  }

  // A slot number: 1 to 255 in decimal.
  static int SlotNumber(const std::string& text) {
    const bool digits =
        !text.empty() && text.size() <= 3 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int slot = digits ? std::stoi(text) : 0;
    if (slot < 1 || slot > 255) throw UsageError("option --slot takes a slot from 1 to 255");
    return slot;
  }

  TCliRequest Extract(const std::vector<std::string>& names) {
    const std::vector<std::string> images = NamesOf(*extract_, extractImages_, names);
    TCliRequest request;
    request.action = TCliAction::kExtract;
    TExtractOptions& extract = request.extract;
    const std::string slot = Once(*extract_, "--slot", slot_);
    const std::string cylinders = Once(*extract_, "--cylinders", cylinders_);
    extract.output = Once(*extract_, "--output", extractOutput_);
    if (extract_->count("--system") > 0) extract.system = Once(*extract_, "--system", system_);
    extract.image = Exactly(1, images, "extract takes exactly one image").front();
    if (slot.empty()) throw UsageError("extract needs the slot: --slot N");
    if (extract.output.empty()) throw UsageError("extract needs the output floppy: -o OUT");
    extract.slot = SlotNumber(slot);
    if (!cylinders.empty() && cylinders != "80" && cylinders != "82") {
      throw UsageError("option --cylinders takes 80 or 82");
    }
    extract.cylinders = cylinders == "80" ? 80 : 82;
    return request;
  }

  TCliRequest Write(const std::vector<std::string>& names) {
    const std::vector<std::string> imageAndDevice =
        Exactly(2, NamesOf(*write_, writeNames_, names), "write takes an image and a device");
    TCliRequest request;
    request.action = TCliAction::kWrite;
    request.write.image = imageAndDevice[0];
    request.write.device = imageAndDevice[1];
    request.write.yes = writeYes_ > 0;
    request.write.forceFixed = forceFixed_ > 0;
    return request;
  }

  CLI::App app_;
  CLI::App* build_ = nullptr;
  CLI::App* inspect_ = nullptr;
  CLI::App* extract_ = nullptr;
  CLI::App* write_ = nullptr;
  bool version_ = false;
  std::string output_, mbr_, boot_, startAddress_;
  std::vector<std::string> fddImages_, images_;
  int noList_ = 0, fullNames_ = 0, yes_ = 0;
  int files_ = 0, json_ = 0, reportBytesRead_ = 0;
  std::vector<std::string> extractImages_;
  std::string extractOutput_, system_, slot_, cylinders_;
  std::vector<std::string> writeNames_;
  int writeYes_ = 0, forceFixed_ = 0;
};

}  // namespace

TCliRequest ParseArguments(const std::vector<std::string>& arguments) {
  return TCommandLine().Parse(arguments);
}

}  // namespace morvane::cli
