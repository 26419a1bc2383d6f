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

    build_ = app_.add_subcommand("build");
    build_->set_help_flag("-h,--help");
    build_->allow_extras();
    AddText(build_, "-o,--output", output_);
    AddText(build_, "--mbr", mbr_);
    AddText(build_, "--boot", boot_);
    AddText(build_, "--start-address", startAddress_);
    AddFlag(build_, "--no-list", noList_);
    AddFlag(build_, "--full-names", fullNames_);
    AddFlag(build_, "-y,--yes", yes_);
    build_->add_option("fdd", fddImages_);

    inspect_ = app_.add_subcommand("inspect");
    inspect_->set_help_flag("-h,--help");
    inspect_->allow_extras();
    inspect_->add_option("image", images_);
    AddFlag(inspect_, "--files", files_);
    AddFlag(inspect_, "--json", json_);
    AddFlag(inspect_, "--report-bytes-read", reportBytesRead_);

    extract_ = app_.add_subcommand("extract");
    extract_->set_help_flag("-h,--help");
    extract_->allow_extras();
    extract_->add_option("image", extractImages_);
    AddText(extract_, "--slot", slot_);
    AddText(extract_, "-o,--output", extractOutput_);
    AddText(extract_, "--system", system_);
    AddText(extract_, "--cylinders", cylinders_);

    write_ = app_.add_subcommand("write");
    write_->set_help_flag("-h,--help");
    write_->allow_extras();
    write_->add_option("names", writeNames_);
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
    RefuseExtras(*build_, "unknown option ");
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
    fddImages_.insert(fddImages_.end(), names.begin(), names.end());
    build.writeList = noList_ == 0;
    build.fullNames = fullNames_ > 0;
    build.yes = yes_ > 0;
    if (std::any_of(fddImages_.begin(), fddImages_.end(),
                    [](const std::string& name) { return name.empty(); })) {
      throw UsageError("an empty FDD image name");
    }
    build.fddImages = fddImages_;
    if (build.output.empty()) throw UsageError("build needs the output image: -o OUT");
    if (build.mbr.empty()) throw UsageError("build needs the MBR source: --mbr FILE");
    if (build.boot.empty()) throw UsageError("build needs the boot source: --boot FILE");
    return request;
  }

  TCliRequest Inspect(const std::vector<std::string>& names) {
    RefuseExtras(*inspect_, "unknown option ");
    images_.insert(images_.end(), names.begin(), names.end());
    if (images_.size() != 1 || images_.front().empty()) {
      throw UsageError("inspect takes exactly one image");
    }
    TCliRequest request;
    request.action = TCliAction::kInspect;
    request.inspect.image = images_.front();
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
    RefuseExtras(*extract_, "unknown option ");
    extractImages_.insert(extractImages_.end(), names.begin(), names.end());
    TCliRequest request;
    request.action = TCliAction::kExtract;
    TExtractOptions& extract = request.extract;
    const std::string slot = Once(*extract_, "--slot", slot_);
    const std::string cylinders = Once(*extract_, "--cylinders", cylinders_);
    extract.output = Once(*extract_, "--output", extractOutput_);
    if (extract_->count("--system") > 0) extract.system = Once(*extract_, "--system", system_);
    if (extractImages_.size() != 1 || extractImages_.front().empty()) {
      throw UsageError("extract takes exactly one image");
    }
    if (slot.empty()) throw UsageError("extract needs the slot: --slot N");
    if (extract.output.empty()) throw UsageError("extract needs the output floppy: -o OUT");
    extract.image = extractImages_.front();
    extract.slot = SlotNumber(slot);
    if (!cylinders.empty() && cylinders != "80" && cylinders != "82") {
      throw UsageError("option --cylinders takes 80 or 82");
    }
    extract.cylinders = cylinders == "80" ? 80 : 82;
    return request;
  }

  TCliRequest Write(const std::vector<std::string>& names) {
    RefuseExtras(*write_, "unknown option ");
    writeNames_.insert(writeNames_.end(), names.begin(), names.end());
    if (writeNames_.size() != 2 || writeNames_[0].empty() || writeNames_[1].empty()) {
      throw UsageError("write takes an image and a device");
    }
    TCliRequest request;
    request.action = TCliAction::kWrite;
    request.write.image = writeNames_[0];
    request.write.device = writeNames_[1];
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
