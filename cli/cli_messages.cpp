/*
 * Holds the wording that the commands share, and the exception that carries the reasons for a
 * refusal. Error, warning and note lines are built by one helper, so they all begin with the
 * program's name and end with a newline. The functions return text and print nothing; the caller
 * chooses the stream.
 */
#include "cli/cli_messages.h"

#include <utility>

#include "cli/version.h"

namespace morvane::cli {
namespace {

// RunBuild passes on whatever notices it has gathered, so an empty list must be allowed for:
// front() on it would be undefined.
std::string FirstOrEmpty(const std::vector<std::string>& reasons) {
  return reasons.empty() ? std::string() : reasons.front();
}

// `kind` brings its own colon and space, so a note, with an empty kind, has the text right after
// the program's name.
std::string Line(const std::string& kind, const std::string& text) {
  return std::string(kProgramName) + ": " + kind + text + "\n";
}

}  // namespace

// The base class is initialised before reasons_, so the first reason is copied before the move
// empties the parameter. what() gives that one reason; reasons_ keeps them all.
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

// Quotes inside the text are left as they are; the result is for reading, not for parsing back.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Written by hand, apart from the option declarations, so a new or renamed option has to be
// entered here as well. HelpText passes this text to the parser's Help.
std::string UsageText() {
  return "Usage: morvane-cli build -o OUT --mbr FILE|IMAGE@mbr --boot FILE|IMAGE@boot\n"
         "                         [--start-address TEXT] [--diskettes N|fit] [--no-list]\n"
         "                         [--full-names] [--yes]\n"
         "                         [FDD|IMAGE@K|IMAGE@K-L...]\n"
         "       morvane-cli inspect [--files] [--json] IMAGE|IMAGE@N|FLOPPY.fdd\n"
         "       morvane-cli extract IMAGE --slot N -o OUT.fdd [--system FLOPPY]\n"
         "                           [--cylinders 80|82]\n"
         "       morvane-cli write IMAGE DEVICE [--yes] [--force-fixed]\n"
         "       morvane-cli put FLOPPY.fdd|IMAGE@N FILE... [--user N] [--replace]\n"
         "                       [--read-only] [--system]\n"
         "       morvane-cli get FLOPPY.fdd|IMAGE@N [PATTERN...] [-o DIR] [--user N|all]\n"
         "                       [--replace]\n"
         "       morvane-cli rm FLOPPY.fdd|IMAGE@N PATTERN... [--user N]\n"
         "       morvane-cli format OUT.fdd [--system FLOPPY|IMAGE@boot] [--cylinders 80|82]\n"
         "                          [--replace]\n"
         "       morvane-cli mbr -o OUT --diskettes N\n"
         "                       (--size BYTES | --geometry C/H/S | --size-of DEVICE)\n"
         "       morvane-cli -h | --help | --version\n";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kVersion + "\n";
}

}  // namespace morvane::cli
