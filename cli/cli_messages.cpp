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
  return "Usage: morvane-cli build -o OUT --mbr FILE|IMAGE@mbr --boot FILE|IMAGE@boot\n"
         "                         [--start-address TEXT] [--no-list] [--full-names] [--yes]\n"
         "                         [FDD|IMAGE@K|IMAGE@K-L...]\n"
         "       morvane-cli inspect [--files] [--json] IMAGE|FLOPPY.fdd\n"
         "       morvane-cli extract IMAGE --slot N -o OUT.fdd [--system FLOPPY]\n"
         "                           [--cylinders 80|82]\n"
         "       morvane-cli write IMAGE DEVICE [--yes] [--force-fixed]\n"
         "       morvane-cli --help | --version\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Builds a hard-disk image for the Vector-06C from an MBR source, a boot\n"
         "source and up to 255 floppy images, reports what an image holds, takes a\n"
         "floppy out of one, or writes one to a CF/SD card.\n"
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
         "  Areas of an existing image serve as sources too, written IMAGE@AREA:\n"
         "    card.hdd@3             slot 3 of card.hdd, as an FDD image\n"
         "    card.hdd@1-40          slots 1 to 40, in that order\n"
         "    --mbr card.hdd@mbr     the image's MBR area\n"
         "    --boot card.hdd@boot   the image's boot area, copied as it is\n"
         "  The @ form counts only when no file bears the whole name and the part before\n"
         "  the last @ is a file: a file really named x@3 is always that file. Rows from an\n"
         "  image keep the names its list file gave them. The output may be that very\n"
         "  image: it is replaced only once the new one is complete. To replace slot 7 of\n"
         "  a 40-slot card and append two floppies:\n"
         "    morvane-cli build -o card.hdd --mbr card.hdd@mbr --boot card.hdd@boot \\\n"
         "      card.hdd@1-6 new7.fdd card.hdd@8-40 extra1.fdd extra2.fdd\n"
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
         "  Warnings name what the image would lose: more floppies than the MBR source's\n"
         "  diskette count (or a count of 0 or FFFFh: no prepared card), a floppy whose\n"
         "  directory is damaged or not a МикроДос one, a floppy over 844800 bytes whose\n"
         "  cut part holds data, a boot that reads more sectors than cylinder 0 gives at\n"
         "  the MBR's sectors per track, a floppy boot source that does not load at 0100h\n"
         "  from the card. The image is built all the same.\n"
         "\n"
         "inspect IMAGE | inspect FLOPPY.fdd\n"
         "  Reports what the computer's software finds: for an image its size and FDD\n"
         "  slots, the MBR's geometry and diskette count, the boot area's record (template,\n"
         "  checksum, load address, KiB the boot ROM reads, disk parameters) and per slot\n"
         "  the file count, used and free KiB and the directory's health; for a floppy (a\n"
         "  name ending in .fdd) its system area's record and its directory. Only these\n"
         "  structures are read, about 1 MB for 255 slots.\n"
         "  --files                list every file: user, name, size, attributes\n"
         "                         (R read-only, S system, A archived)\n"
         "  --json                 print the report as one JSON object: \"slots\" (each\n"
         "                         with \"slot\" and \"files\") for an image, \"files\" for\n"
         "                         a floppy; a file has \"user\", \"name\" and \"size\"\n"
         "\n"
         "extract IMAGE --slot N -o OUT.fdd\n"
         "  Writes slot N back as a floppy image: its system area from the image's boot\n"
         "  area, its data area from the slot. Saved like an image: an existing OUT is\n"
         "  replaced only once the floppy is complete. Refused, naming them, when files\n"
         "  have blocks beyond what the floppy's size holds.\n"
         "  --system FLOPPY        take the system area from this floppy's first 40960 bytes\n"
         "  --cylinders 80|82      819200 bytes (80) or 839680 bytes (82, the default)\n"
         "\n"
         "write IMAGE DEVICE\n"
         "  Writes the image to a CF/SD card's block device (/dev/sdb, /dev/mmcblk0),\n"
         "  writing only what differs from what the card holds: the card is read in\n"
         "  1 MiB blocks and, of a block that differs, the 4 KiB pages from the first\n"
         "  difference to the last are written; then they are flushed and read back from\n"
         "  the card. Reports the bytes compared, written and verified; a progress bar is\n"
         "  drawn on standard error when it is a terminal. The device's model, size and\n"
         "  the partitions that are overwritten are shown and the user is asked first.\n"
         "  Refused: a name that is not a block device; a device that is mounted or has a\n"
         "  mounted partition, or holds the root or another mounted file system; a device\n"
         "  smaller than the image; a device that is not removable.\n"
         "  -y, --yes              write without asking (without it and without a terminal\n"
         "                         to ask on, the write is refused)\n"
         "  --force-fixed          write a device that is not removable too\n"
         "  Ctrl+C (SIGINT), SIGTERM and SIGHUP stop between blocks: the counts so far are\n"
         "  reported, and the card then holds the new image up to that point and its old\n"
         "  content after it. Writing needs permission to write the device (its group,\n"
         "  usually 'disk', or a udev rule); the message tells how to get it.\n"
         "\n"
         "Exit status: 0 done; 1 a source or device refused, the save refused, the write\n"
         "declined or a file operation failed (the message names the file and the reason);\n"
         "2 a usage error; 130, 143, 129 stopped by SIGINT, SIGTERM, SIGHUP (a build keeps\n"
         "the earlier files; a card write stops between blocks and says how far it got).\n";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kVersion + "\n";
}

}  // namespace morvane::cli
