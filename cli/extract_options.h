#pragma once

// The options of `extract`:
//   morvane-cli extract IMAGE --slot N -o OUT [--system FLOPPY] [--cylinders 80|82]

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TExtractOptions {
  std::string image;
  int slot = 0;
  std::string output;
  std::optional<std::string> system;  // a floppy whose system area to take
  int cylinders = 82;
  bool noWait = false;  // fail at once when another process changes the output

  bool operator==(const TExtractOptions&) const = default;
};

// Declares `extract` with its options, which a parse puts into `options`.
CLI::App* AddExtractCommand(TCommandLine& commandLine, TExtractOptions& options);

}  // namespace morvane::cli
