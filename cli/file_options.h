#pragma once

// The options of the commands that keep the files of a floppy or a slot:
//   morvane-cli put TARGET FILE... [--user N] [--replace] [--read-only] [--system]
//   morvane-cli get TARGET [PATTERN...] [-o DIR] [--user N|all] [--replace]
//   morvane-cli rm TARGET PATTERN... [--user N]
//   morvane-cli format OUT.fdd|IMAGE@N [--system SOURCE] [--cylinders 80|82] [--replace]
// TARGET is a floppy image (game.fdd) or a slot of an image (card.hdd@7).

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TPutOptions {
  std::string target;
  std::vector<std::string> files;
  int user = 0;
  bool replace = false;
  bool readOnly = false;
  bool system = false;
  bool noWait = false;  // fail at once when another process changes the target

  bool operator==(const TPutOptions&) const = default;
};

struct TGetOptions {
  std::string target;
  std::vector<std::string> patterns;  // every file when none
  std::string outputDirectory = ".";
  std::optional<int> user = 0;  // nothing: every user
  bool replace = false;

  bool operator==(const TGetOptions&) const = default;
};

struct TRemoveOptions {
  std::string target;
  std::vector<std::string> patterns;
  int user = 0;
  bool noWait = false;  // fail at once when another process changes the target

  bool operator==(const TRemoveOptions&) const = default;
};

struct TFormatOptions {
  std::string output;                 // a floppy, or a slot of an image (IMAGE@N)
  std::optional<std::string> system;  // a floppy or IMAGE@boot
  int cylinders = 82;
  bool cylindersGiven = false;  // --cylinders was given
  bool replace = false;
  bool noWait = false;  // fail at once when another process changes the output

  bool operator==(const TFormatOptions&) const = default;
};

// Each declares its command with its options, which a parse puts into
// `options`.
CLI::App* AddPutCommand(TCommandLine& commandLine, TPutOptions& options);
CLI::App* AddGetCommand(TCommandLine& commandLine, TGetOptions& options);
CLI::App* AddRemoveCommand(TCommandLine& commandLine, TRemoveOptions& options);
CLI::App* AddFormatCommand(TCommandLine& commandLine, TFormatOptions& options);

}  // namespace morvane::cli
