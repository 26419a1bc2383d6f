#pragma once

// The options of `build`:
//   morvane-cli build -o OUT --mbr FILE --boot FILE [--start-address TEXT]
//                     [--diskettes N|fit] [--no-list] [--full-names] [--yes]
//                     [FDD...]
// (a source may name an area of an image, IMAGE@K, IMAGE@K-L, IMAGE@mbr,
// IMAGE@boot: cli/source_names.h)

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TBuildOptions {
  std::string output;
  std::string mbr;
  std::string boot;
  std::optional<std::string> startAddress;
  std::optional<std::string> diskettes;  // N or "fit"
  bool writeList = true;
  bool fullNames = false;
  bool yes = false;
  bool noWait = false;                 // fail at once when another process changes the output
  std::vector<std::string> fddImages;  // in image order

  bool operator==(const TBuildOptions&) const = default;
};

// Declares `build` with its options, which a parse puts into `options`.
CLI::App* AddBuildCommand(TCommandLine& commandLine, TBuildOptions& options);

}  // namespace morvane::cli
