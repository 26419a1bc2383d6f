#pragma once

// What the command-line tool says: exit statuses, the shape of its error and
// warning lines, the version. The tool's words come from the message
// catalogs, in the language the user's locale asks for.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvane::cli {

inline constexpr int kExitSuccess = 0;
// A source or the save refused, or a file operation failed.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kProgramName[] = "morvane-cli";

// A command line that does not say what to do (exit status 2).
class TUsageError : public std::runtime_error {
 public:
  // `command`: the command whose arguments are wrong, empty when none was
  // given (its usage is then shown with the error).
  explicit TUsageError(const std::string& text, std::string command = {})
      : std::runtime_error(text), command_(std::move(command)) {}
  const std::string& Command() const { return command_; }

 private:
  std::string command_;
};

// Sources or a save that the tool refuses before anything is created (exit
// status 1). Each reason is one error line.
class TRefusal : public std::runtime_error {
 public:
  explicit TRefusal(std::vector<std::string> reasons);
  const std::vector<std::string>& Reasons() const { return reasons_; }

 private:
  std::vector<std::string> reasons_;
};

// What a file failure at this point of the running command leaves behind
// ("out.hdd is left as it was"), kept up to date by the command, so that the
// one place that catches the failure can say it after the error.
class TFailureAftermath {
 public:
  void Set(std::string text) { text_ = std::move(text); }
  void Clear() { text_.clear(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// What a failed save of `output` leaves behind: "out.hdd is left as it was"
// when the file `existed` before, else "no file out.hdd was created".
std::string OutputAftermathText(const std::string& output, bool existed);

// "morvane-cli: error: text", "morvane-cli: warning: text" and
// "morvane-cli: text", each with its line end.
std::string ErrorLine(const std::string& text);
std::string WarningLine(const std::string& text);
std::string NoteLine(const std::string& text);

// The program's text in quotes, as a question or notice is cited in a line.
std::string Quoted(const std::string& text);

// The characters a UTF-8 text shows: the column a text after it starts at.
std::size_t DisplayWidth(const std::string& text);

std::string VersionText();

}  // namespace morvane::cli
