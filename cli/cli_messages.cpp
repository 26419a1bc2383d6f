/*
 * Shapes the tool's output lines: errors, warnings and notes pass through Line, which puts the
 * program's name in front and ends the line.
 */
#include "cli/cli_messages.h"

#include <utility>

#include "cli/version.h"
#include "texts/catalog.h"

namespace morvane::cli {
namespace {

std::string FirstOrEmpty(const std::vector<std::string>& reasons) {
  return reasons.empty() ? std::string() : reasons.front();
}

std::string Line(const char* shape, const std::string& text) {
  return Fill(shape, {kProgramName, text}) + "\n";
}

}  // namespace

// The base class is initialised before reasons_, so the first reason is copied for what() before
// the vector is moved from. An empty list gives an empty what().
TRefusal::TRefusal(std::vector<std::string> reasons)
    : std::runtime_error(FirstOrEmpty(reasons)), reasons_(std::move(reasons)) {}

std::string OutputAftermathText(const std::string& output, bool existed) {
  return Fill(existed ? Tr("{1} is left as it was") : Tr("no file {1} was created"), {output});
}

std::string ErrorLine(const std::string& text) {
  return Line(Tr("{1}: error: {2}"), text);
}
std::string WarningLine(const std::string& text) {
  return Line(Tr("{1}: warning: {2}"), text);
}
std::string NoteLine(const std::string& text) {
  return Line("{1}: {2}", text);
}

std::string Quoted(const std::string& text) {
  return Fill(Tr("\"{1}\""), {text});
}

std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "Да" is 4 bytes but counts
    // 2.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kVersion + "\n";
}

}  // namespace morvane::cli
