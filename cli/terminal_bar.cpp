/*
 * Redraws a one-line progress bar: Draw goes back to the line's start and writes over it, and End
 * closes the line once.
 */
#include "cli/terminal_bar.h"

#include <algorithm>
#include <ostream>

namespace morvane::cli {
namespace {

constexpr int kBarWidth = 30;

// The number of characters a UTF-8 text shows: bytes that do not continue a
// character.
std::size_t DisplayLength(const std::string& text) {
  std::size_t length = 0;
  for (char c : text) {
    // Continuation bytes have the form 10xxxxxx, so "Файл" is 8 bytes but counts as 4.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace

void TTerminalBar::Draw(const std::string& label, std::int64_t done, std::int64_t total,
                        const std::string& text) {
  if (out_ == nullptr) return;
  // Multiplying first keeps the fraction: 2 of 4 gives 2 * 30 / 4 = 15. Needs 0 <= done <= total,
  // or a length below turns negative.
  const int filled = total > 0 ? static_cast<int>(done * kBarWidth / total) : kBarWidth;
  std::string line = label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + text;
  const std::size_t length = DisplayLength(line);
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
