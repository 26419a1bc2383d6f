#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace morvane::cli {

// A progress bar on one line of a terminal, drawn again in place:
// "LABEL [#########.....] TEXT". Blanks cover what a longer line drawn before
// left, so no terminal control sequences are needed. Without a stream it
// draws nothing.
class TTerminalBar {
 public:
  explicit TTerminalBar(std::ostream* out) : out_(out) {}
  // Ends a line left open, so that what follows starts a line.
  ~TTerminalBar() { End(); }
  TTerminalBar(const TTerminalBar&) = delete;
  TTerminalBar& operator=(const TTerminalBar&) = delete;

  // `done` of `total` fill the bar; a total of 0 fills it.
  void Draw(const std::string& label, std::int64_t done, std::int64_t total,
            const std::string& text);
  // Ends the line, if one is open.
  void End();

 private:
  std::ostream* out_;
  bool lineOpen_ = false;
  std::size_t lineLength_ = 0;  // characters of the longest line drawn
};

}  // namespace morvane::cli
