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

Refusal::Refusal(std::vector<std::string> reasons)
    : std::runtime_error(FirstOrEmpty(reasons)), reasons_(std::move(reasons)) {}

void TFailurePlace::Set(std::string file, std::string activity, std::string aftermath) {
  file_ = std::move(file);
  activity_ = std::move(activity);
  aftermath_ = std::move(aftermath);
}

std::string TFailurePlace::Describe(const std::string& reason) const {
  std::string text;
  if (!file_.empty()) text += file_ + ": ";
  if (!activity_.empty()) text += activity_ + ": ";
  return text + reason;
}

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

std::string UsageText() {
  return "Usage: morvane-cli build -o OUT --mbr FILE --boot FILE [--start-address TEXT]\n"
         "                         [--no-list] [--full-names] [--yes] [FDD...]\n"
         "       morvane-cli inspect IMAGE\n"
         "       morvane-cli --help | --version\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Builds a hard-disk image for the Vector-06C from an MBR source, a boot\n"
         "source and up to 255 floppy images, or reports what an image holds.\n"
         "\n"
         "build\n"
         "  -o, --output OUT       the image to write; an existing file is replaced only once\n"
         "                         the new image is complete, and left as it was on failure\n"
         "  --mbr FILE             the MBR source: its first 1024 bytes start the image\n"
         "  --boot FILE            the boot source: a floppy image (.fdd), whose first 40960\n"
         "                         bytes are taken as they are, or an operating-system file\n"
         "                         (at most 40832 bytes), wrapped in a generated boot area\n"
         "  --start-address TEXT   the OS file's start address: two hexadecimal digits and\n"
         "                         00, with or without a final h, such as 0100h or C300\n"
         "                         (default: 0000h for .r0m and .c0m, 0100h otherwise);\n"
         "                         not used for a floppy boot source\n"
         "  --no-list              write no list file\n"
         "  --full-names           the list file names the sources with their directories\n"
         "  --yes                  take doubtful sources that the window would ask about (an\n"
         "                         MBR under 1024 bytes, a floppy of a non-standard size, a\n"
         "                         floppy boot source whose boot record differs from the\n"
         "                         template); without it they are refused\n"
         "  FDD...                 the floppy images, in image order (slot 1 first)\n"
         "\n"
         "  Every source is checked before anything is created. A boot floppy under 40960\n"
         "  bytes, a .rom/.com/.r0m/.c0m file over 32768 bytes and more than 255 floppies are\n"
         "  refused whatever --yes says; more than 40 floppies give a warning only. The list\n"
         "  file is written beside the image under its name with the extension .txt. When\n"
         "  that name is the image's own (an image named *.txt), no list is written: that is\n"
         "  a warning, and the exit status stays 0, since the image itself was written.\n"
         "  A list name that is one of the sources, or that cannot be written, refuses the\n"
         "  build before anything is written. Only a regular file is replaced; a directory,\n"
         "  device, FIFO or socket under an output's name is refused.\n"
         "  A progress bar is drawn on standard error when it is a terminal.\n"
         "\n"
         "inspect IMAGE\n"
         "  Reports the image's size and FDD slots, whether the size fits\n"
         "  41984 + N * 803840 bytes, what the boot area holds (a generated OS boot area with\n"
         "  its start address, OS size and checksum, or a floppy's system area) and which\n"
         "  slots are empty (all bytes E5h).\n"
         "\n"
         "Exit status: 0 done; 1 a source refused, the save refused or a file operation\n"
         "failed (the message names the file and the reason); 2 a usage error; 130, 143,\n"
         "129 stopped by SIGINT, SIGTERM, SIGHUP (the earlier files are kept).\n";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kVersion + "\n";
}

}  // namespace morvane::cli
