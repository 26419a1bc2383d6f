#pragma once

// The options of `write`:
//   morvane-cli write IMAGE DEVICE [--yes] [--force-fixed]

#include <string>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TWriteOptions {
  std::string image;
  std::string device;  // a CF/SD card's block device
  bool yes = false;
  bool forceFixed = false;

  bool operator==(const TWriteOptions&) const = default;
};

// Declares `write` with its options, which a parse puts into `options`. The
// command is declared where writing a card is not built too: it is then
// refused by name, not as an unknown command.
CLI::App* AddWriteCommand(TCommandLine& commandLine, TWriteOptions& options);

}  // namespace morvane::cli
