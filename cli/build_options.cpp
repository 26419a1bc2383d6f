/*
 * Sets up the `build` subcommand and ties each of its options to a field of TBuildOptions. Nothing
 * is read at this point: the values arrive when the command line is parsed, so `options` has to
 * outlive that parse. RunBuild then takes the filled struct and judges the content, which is why
 * sources, the diskette count and the start address are kept here as the text the user typed. An
 * option left out keeps the struct's own initial value.
 */
#include "cli/build_options.h"

#include "cli/command_line.h"
#include "cli/lock_wait.h"
#include "texts/catalog.h"
#include "texts/wording.h"

namespace morvane::cli {

CLI::App* AddBuildCommand(TCommandLine& commandLine, TBuildOptions& options) {
  // The limits quoted in this help (40960, 32768, 255, 40, 844800) are literal text and do not
  // follow the constants the checks use, so a change to a check needs a change here as well.
  CLI::App* build = commandLine.AddCommand(
      "build", "",
      Fill(Tr("\n"
              "Areas of an existing image serve as sources too, written IMAGE@AREA:\n"
              "  card.hdd@3             slot 3 of card.hdd, as an FDD image\n"
              "  card.hdd@1-40          slots 1 to 40, in that order\n"
              "  --mbr card.hdd@mbr     the image's MBR area\n"
              "  --boot card.hdd@boot   the image's boot area, copied as it is\n"
              "The @ form counts only when no file bears the whole name and the part before\n"
              "the last @ is a file: a file really named x@3 is always that file. Rows from an\n"
              "image keep the names its list file gave them. The output may be that very\n"
              "image: it is replaced only once the new one is complete. To replace slot 7 of\n"
              "a 40-slot card and append two floppies, raising the card's diskette count so\n"
              "that {1} reaches all 42:\n"
              "  morvane-cli build -o card.hdd --mbr card.hdd@mbr --boot card.hdd@boot \\\n"
              "    --diskettes fit card.hdd@1-6 new7.fdd card.hdd@8-40 extra1.fdd extra2.fdd\n"
              "\n"
              "Every source is checked before anything is created. A boot floppy under 40960\n"
              "bytes, a .rom/.com/.r0m/.c0m file over 32768 bytes and more than 255 floppies are\n"
              "refused whatever --yes says; more than 40 floppies give a warning only. The list\n"
              "file is written beside the image under its name with the extension .txt. When\n"
              "that name is the image's own (an image named *.txt), no list is written: that is\n"
              "a warning, and the exit status stays 0, since the image itself was written.\n"
              "A list name that is one of the sources, or that cannot be written, refuses the\n"
              "build before anything is written. Only a regular file is replaced; a directory,\n"
              "device, FIFO or socket under an output's name is refused.\n"
              "A progress bar is drawn on standard error when it is a terminal.\n"
              "\n"
              "Warnings name what the image would lose: more floppies than the MBR source's\n"
              "diskette count (or a count of 0 or FFFFh: no prepared card), a floppy whose\n"
              "directory is damaged or not a {1} one, a floppy over 844800 bytes whose\n"
              "cut part holds data, a boot that reads more sectors than cylinder 0 gives at\n"
              "the MBR's sectors per track, a floppy boot source that does not load at 0100h\n"
              "from the card. The image is built all the same.\n"),
           {kMicroDosName}),
      "");
  // The output, --mbr and --boot fields are plain strings, which cannot tell a missing option from
  // an empty one. Hence Require, each with its own message: RunBuild uses all three without
  // testing whether they were given.
  commandLine.Require(
      commandLine.AddValue(build, "-o,--output", options.output, "OUT",
                           Tr("the image to write; an existing file is replaced only once\n"
                              "the new image is complete, and left as it was on failure")),
      Tr("build needs the output image: -o OUT"));
  commandLine.Require(
      commandLine.AddValue(build, "--mbr", options.mbr, "FILE",
                           Tr("the MBR source: its first 1024 bytes start the image")),
      Tr("build needs the MBR source: --mbr FILE"));
  // RunBuild settles the kind of boot source by its name: an image area or a floppy name counts as
  // a floppy boot, and only for other files does --start-address apply.
  commandLine.Require(
      commandLine.AddValue(build, "--boot", options.boot, "FILE",
                           Tr("the boot source: a floppy image (.fdd), whose first 40960\n"
                              "bytes are taken as they are, or an operating-system file\n"
                              "(at most 40832 bytes), wrapped in a generated boot area")),
      Tr("build needs the boot source: --boot FILE"));
  // An empty address is passed on: the boot area's check names it.
  commandLine.AddOptionalValue(build, "--start-address", options.startAddress, "TEXT",
                               Tr("the OS file's start address: two hexadecimal digits and\n"
                                  "00, with or without a final h, such as 0100h or C300\n"
                                  "(default: 0000h for .r0m and .c0m, 0100h otherwise);\n"
                                  "not used for a floppy boot source"),
                               true);
  // Kept as text because "fit" can be resolved only after names like card.hdd@1-40 are expanded.
  // In the help's example the names stand for 6 + 1 + 33 + 2 = 42 floppies, so fit gives 42; with
  // no FDD image it is refused. Left out, the field stays empty and the MBR source's own count
  // stands.
  commandLine.AddOptionalValue(build, "--diskettes", options.diskettes, "N|fit",
                               Tr("the diskette count the image's MBR area holds (bytes 84h-85h),\n"
                                  "1 to 65535, or fit: the number of FDD images; the rest of the\n"
                                  "MBR is kept. Refused when the MBR's geometry describes a card\n"
                                  "too small for that many diskettes"));
  // The {false} suffix is CLI11's way to give the value a flag stores when present. The field is
  // the positive writeList, true by default, so --no-list has to store false; without the suffix
  // the flag would store true and change nothing.
  commandLine.AddFlag(build, "--no-list{false}", options.writeList, Tr("write no list file"));
  commandLine.AddFlag(build, "--full-names", options.fullNames,
                      Tr("the list file names the sources with their directories"));
  // This turns a doubtful verdict from a refusal into a warning. Sources that are too short or
  // refused outright never consult it.
  commandLine.AddFlag(build, "-y,--yes", options.yes,
                      Tr("take doubtful sources that the window would ask about (a\n"
                         "floppy of a non-standard size, a floppy boot source whose\n"
                         "boot record differs from the template); without it they are\n"
                         "refused. An MBR under 1024 bytes or a floppy under 40960\n"
                         "bytes is refused all the same: the image cannot hold it"));
  // The order typed is the slot order, and a range is expanded in its place. The limit on floppies
  // is therefore checked on the expanded list, not on the number of names given.
  commandLine.AddNames(build, "fdd", options.fddImages, "FDD...",
                       Tr("the floppy images, in image order (slot 1 first)"),
                       Tr("an empty FDD image name"));
  AddNoWaitOption(commandLine, build, options.noWait);
  return build;
}

}  // namespace morvane::cli
