#pragma once

#include <functional>
#include <iosfwd>

namespace morvane::cli {

// The terminal the tool talks to: results go to `out`; warnings, progress
// bars and questions to `err`; answers come from `in`.
struct TConsole {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
  // The signal that asks a card write to stop, or 0; asked between blocks.
  // Empty: SIGINT, SIGTERM and SIGHUP, caught while the card is written.
  std::function<int()> stopSignal;
};

}  // namespace morvane::cli
