#include "cli/cli_messages.h"

#include <utility>

#include "cli/version.h"

namespace morvane::cli {
namespace {

std::string FirstOrEmpty(const std::vector<std::string>& reasons) {
  return reasons.empty() ? std::string() : reasons.front();
}

std::string Line(const std::string& kind, const std::string& text) {
  return std::string(kProgramName) + ": " + kind + text + "\n";
}

}  // namespace

TRefusal::TRefusal(std::vector<std::string> reasons)
    : std::runtime_error(FirstOrEmpty(reasons)), reasons_(std::move(reasons)) {}

std::string ErrorLine(const std::string& text) {
  return Line("error: ", text);
}
std::string WarningLine(const std::string& text) {
  return Line("warning: ", text);
}
std::string NoteLine(const std::string& text) {
  return Line("", text);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kVersion + "\n";
}

}  // namespace morvane::cli
