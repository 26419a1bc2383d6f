/*
 * Declares `mbr` and ties its options to the caller's TMbrOptions, which must outlive the parse.
 * The values are kept as text: only the presence of the required ones is settled here, while
 * number formats, ranges and the choice between the size sources are checked when the command
 * runs.
 */
#include "cli/mbr_options.h"

#include "cli/command_line.h"
#include "cli/lock_wait.h"
#include "texts/catalog.h"

namespace morvane::cli {

CLI::App* AddMbrCommand(TCommandLine& commandLine, TMbrOptions& options) {
  CLI::App* mbr = commandLine.AddCommand(
      "mbr",
      Tr("Writes a new MBR area (1024 bytes) for a card with no MBR to start from: the\n"
         "geometry at 80h-83h, the diskette count at 84h-85h, zeros elsewhere. Give the\n"
         "card's size (16 heads and 32 sectors per track, as emulators expect) or its\n"
         "geometry. Refused when the geometry does not hold N diskettes, or has too few\n"
         "sectors per track for the boot ROM to read a whole boot area from cylinder 0.\n"
         "For a real card, its own MBR is the safe source (build --mbr /dev/sdX): the\n"
         "boot ROM steps through cylinder 0 by byte 80h, which must be the card's own.\n"),
      "", Tr("mbr takes no names"));
  commandLine.Require(commandLine.AddValue(mbr, "-o,--output", options.output, "OUT",
                                           Tr("the MBR file to write; an existing file is\n"
                                              "replaced only once the new one is complete")),
                      Tr("mbr needs the output file: -o OUT"));
  // Stored as a string; the range in the help text is enforced later by RunMbr, which reports a
  // bad value as a usage error.
  commandLine.Require(commandLine.AddValue(mbr, "--diskettes", options.diskettes, "N",
                                           Tr("the diskette count, 1 to 65535")),
                      Tr("mbr needs the diskette count: --diskettes N"));
  // The three sources of the geometry are each optional to the parser, although exactly one is
  // needed. RunMbr counts those that hold a value, so an option that was not given must stay an
  // empty optional.
  commandLine.AddOptionalValue(mbr, "--size", options.size, "BYTES",
                               Tr("the card's size: bytes, or a number with K, M, G or T\n"
                                  "(powers of 1024), such as 2G or 512M"));
  commandLine.AddOptionalValue(mbr, "--geometry", options.geometry, "C/H/S",
                               Tr("cylinders (1-65535), heads and sectors per track (1-255)"));
  commandLine.AddOptionalValue(mbr, "--size-of", options.sizeOf, "DEVICE",
                               Tr("take the card's size from a block device (or a file)"));
  AddNoWaitOption(commandLine, mbr, options.noWait);
  return mbr;
}

}  // namespace morvane::cli
