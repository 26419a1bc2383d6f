/*
 * Draws a one-line progress bar on a stream, returning to the line's start for each drawing.
 */
#include "cli/terminal_bar.h"

#include <algorithm>
#include <ostream>

#include "cli/cli_messages.h"

namespace morvane::cli {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

void TTerminalBar::Draw(const std::string& label, std::int64_t done, std::int64_t total,
                        const std::string& text) {
  if (out_ == nullptr) return;
  // 2 of 4 gives 2 * 30 / 4 = 15 marks; `done` must lie within 0 to `total`, or the repeat counts
  // go wrong.
  const int filled = total > 0 ? static_cast<int>(done * kBarWidth / total) : kBarWidth;
  std::string line = label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + text;
  const std::size_t length = DisplayWidth(line);
  // After 20 columns, a line of 15 gets 5 blanks.
  if (length < lineLength_) line.append(lineLength_ - length, ' ');
  lineLength_ = std::max(length, lineLength_);
  *out_ << '\r' << line << std::flush;
  lineOpen_ = true;
}

void TTerminalBar::End() {
  if (out_ != nullptr && lineOpen_) *out_ << '\n' << std::flush;
  lineOpen_ = false;
}

}  // namespace morvane::cli
