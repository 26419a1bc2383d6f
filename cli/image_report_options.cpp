/*
 * Registers `inspect` with the command-line parser and binds its image name and flags to the
 * caller's TInspectOptions. Nothing is read or checked here: a later parse fills the fields, so
 * the options object must outlive that parse, and the returned CLI::App lets the caller refer to
 * the subcommand.
 */
#include "cli/image_report_options.h"

#include "cli/command_line.h"
#include "texts/catalog.h"

namespace morvane::cli {

CLI::App* AddInspectCommand(TCommandLine& commandLine, TInspectOptions& options) {
  CLI::App* inspect = commandLine.AddCommand(
      "inspect",
      Tr("Reports what the computer's software finds: for an image its size and FDD\n"
         "slots, the MBR's geometry and diskette count, the boot area's record (template,\n"
         "checksum, load address, KiB the boot ROM reads, disk parameters) and per slot\n"
         "the file count, used and free KiB and the directory's health; for a floppy (a\n"
         "name ending in .fdd, or a file of a floppy's size) its system area's record\n"
         "and its directory; for one slot of an image (IMAGE@N) its directory. Only\n"
         "these structures are read, about 1 MB for 255 slots; a card or a larger file\n"
         "is read no further than 255 slots.\n"),
      "", Tr("inspect takes exactly one image"));
  // The three forms share one positional name and are stored as plain text; telling an image, a
  // slot and a floppy apart is left to the code that runs the report.
  commandLine.AddName(inspect, "image", options.image, "IMAGE|IMAGE@N|FLOPPY.fdd");
  commandLine.AddFlag(inspect, "--files", options.files,
                      Tr("list every file: user, name, size, attributes\n"
                         "(R read-only, S system, A archived)"));
  commandLine.AddFlag(inspect, "--json", options.json,
                      Tr("print the report as one JSON object: \"slots\" (each\n"
                         "with \"slot\" and \"files\") for an image, \"files\" for\n"
                         "a floppy; a file has \"user\", \"name\" and \"size\""));
  // CLI11 hides an option whose group name is empty but still parses it, so the empty description
  // is not shown.
  commandLine.AddFlag(inspect, "--report-bytes-read", options.reportBytesRead, "")->group("");
  return inspect;
}

}  // namespace morvane::cli
