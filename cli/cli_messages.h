#pragma once

// What the command-line tool says: exit statuses, the shape of its error and
// warning lines, the usage text, and the program's own texts that
// the window shows as questions and notices. The tool's own words are
// English; the program's texts are passed on exactly as the window shows them.

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_texts.h"

namespace morvane::cli {

inline constexpr int kExitSuccess = 0;
// A source or the save refused, or a file operation failed.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kProgramName[] = "morvane-cli";

// A command line that does not say what to do (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sources or a save that the tool refuses before anything is created (exit
// status 1). Each reason is one error line.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(std::vector<std::string> reasons);
  const std::vector<std::string>& Reasons() const { return reasons_; }

 private:
  std::vector<std::string> reasons_;
};

// What the running command is doing, kept up to date by the command, so that
// the one place that catches a file failure can name the file it concerns.
class TFailurePlace {
 public:
  // The file a failure would concern, what was being done with it (may be
  // empty) and a line that tells what the failure leaves behind (may be empty).
  void Set(std::string file, std::string activity = {}, std::string aftermath = {});
  // "file: activity: reason", or "reason" alone when nothing was set.
  std::string Describe(const std::string& reason) const;
  const std::string& Aftermath() const { return aftermath_; }

 private:
  std::string file_;
  std::string activity_;
  std::string aftermath_;
};

// "morvane-cli: error: text", "morvane-cli: warning: text" and
// "morvane-cli: text", each with its line end.
std::string ErrorLine(const std::string& text);
std::string WarningLine(const std::string& text);
std::string NoteLine(const std::string& text);

// The program's text in quotes, as a question or notice is cited in a line.
std::string Quoted(const std::string& text);

std::string UsageText();
std::string VersionText();

}  // namespace morvane::cli
