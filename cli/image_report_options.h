#pragma once

// The options of `inspect`:
//   morvane-cli inspect [--files] [--json] IMAGE|FLOPPY.fdd

#include <string>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TInspectOptions {
  std::string image;  // an image, or a floppy when its name ends in .fdd
  bool files = false;
  bool json = false;
  // Left out of the help: tells how many bytes the report read, for the
  // benchmark.
  bool reportBytesRead = false;

  bool operator==(const TInspectOptions&) const = default;
};

// Declares `inspect` with its options, which a parse puts into `options`.
CLI::App* AddInspectCommand(TCommandLine& commandLine, TInspectOptions& options);

}  // namespace morvane::cli
