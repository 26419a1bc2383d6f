#pragma once

// The options of `mbr`:
//   morvane-cli mbr -o OUT --diskettes N (--size BYTES | --geometry C/H/S |
//                   --size-of DEVICE)

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace morvane::cli {

class TCommandLine;

struct TMbrOptions {
  std::string output;
  std::string diskettes;
  std::optional<std::string> size;      // 2G, 512M, bytes
  std::optional<std::string> geometry;  // C/H/S
  std::optional<std::string> sizeOf;    // a device or file whose size is the card's
  bool noWait = false;                  // fail at once when another process changes the output

  bool operator==(const TMbrOptions&) const = default;
};

// Declares `mbr` with its options, which a parse puts into `options`.
CLI::App* AddMbrCommand(TCommandLine& commandLine, TMbrOptions& options);

}  // namespace morvane::cli
