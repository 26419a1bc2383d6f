/*
 * Declares the `write` command with its help texts, names and flags. Nothing is written or checked
 * here: the fields of `options` are bound to the parser and filled by a later parse, so the object
 * must still exist then.
 */
#include "cli/write_options.h"

#include "cli/command_line.h"
#include "texts/catalog.h"

namespace morvane::cli {

CLI::App* AddWriteCommand(TCommandLine& commandLine, TWriteOptions& options) {
  // The help promises block sizes, stop behaviour and reasons for refusal that are implemented
  // elsewhere; a change there has to be repeated in this text.
  CLI::App* write = commandLine.AddCommand(
      "write",
      Tr("Writes the image to a CF/SD card's block device (/dev/sdb, /dev/mmcblk0),\n"
         "writing only what differs from what the card holds: the card is read in\n"
         "1 MiB blocks and, of a block that differs, the 4 KiB pages from the first\n"
         "difference to the last are written; then they are flushed and read back from\n"
         "the card. Reports the bytes compared, written and verified; a progress bar is\n"
         "drawn on standard error when it is a terminal. The device's model, size and\n"
         "the partitions that are overwritten are shown and the user is asked first.\n"
         "Refused: a name that is not a block device; a device that is mounted or has a\n"
         "mounted partition, or holds the root or another mounted file system; a device\n"
         "smaller than the image; a device that is not removable.\n"),
      Tr("Ctrl+C (SIGINT), SIGTERM and SIGHUP stop between blocks: the counts so far are\n"
         "reported, and the card then holds the new image up to that point and its old\n"
         "content after it. Writing needs permission to write the device (its group,\n"
         "usually 'disk', or a udev rule); the message tells how to get it.\n"),
      Tr("write takes an image and a device"));
  // IMAGE comes before DEVICE, as in the usage line. Both are plain strings, so swapping them
  // would raise no type error.
  commandLine.AddName(write, "image", options.image, "IMAGE");
  commandLine.AddName(write, "device", options.device, "DEVICE");
  commandLine.AddFlag(write, "-y,--yes", options.yes,
                      Tr("write without asking (without it and without a terminal\n"
                         "to ask on, the write is refused)"));
  // Independent of --yes, which only skips the question.
  commandLine.AddFlag(write, "--force-fixed", options.forceFixed,
                      Tr("write a device that is not removable too"));
  return write;
}

}  // namespace morvane::cli
