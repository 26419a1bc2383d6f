#pragma once

// `inspect`: what an image or a floppy holds, as the disk reader finds it.
//   image   its size and slots, the MBR's geometry and diskette count, the
//           boot area's record, and each slot's directory (file count, used
//           and free KiB, health); with the files of each slot on request
//   floppy  (a name ending in .fdd, or a file of a floppy's size, which no
//           image has) its size, its system area's record and its directory
//   slot    (a name ending in @N, slot N of the image) its directory
// Only these structures are read: about 1 MB for an image of 255 slots. A
// larger file or a card is read no further than 255 slots (fewer when its
// MBR names fewer diskettes), and the report says which slots it left.

#include <iosfwd>
#include <string>

#include "cli/catalog_json.h"
#include "cli/cli_messages.h"
#include "cli/image_report_options.h"
#include "disk/disk_catalog.h"
#include "image/files/disk_target.h"

namespace morvane::cli {

// Writes the image's report, with the directories of slots 1 to
// catalog.slotsRead from `slots`.
void WriteImageReport(std::ostream& out, const std::string& name, const TImageCatalog& catalog,
                      const TSlotSource& slots, bool withFiles);
// The same with the directories that the catalog holds.
std::string FormatImageCatalog(const std::string& name, const TImageCatalog& catalog,
                               bool withFiles);
// One slot of an image ("card.hdd@7"): its directory.
std::string FormatSlotCatalog(const TDiskTarget& slot, const TDirectory& directory, bool withFiles);
std::string FormatFloppyCatalog(const std::string& name, const TFloppyCatalog& catalog,
                                bool withFiles);

// Writes the report to `out` (text or JSON as asked); the count of bytes
// read to `err` when asked. Returns the exit status. An image shorter than
// 41984 bytes is refused (TRefusal); a file that cannot be read throws
// TIoFailure.
int RunInspect(const TInspectOptions& options, std::ostream& out, std::ostream& err);

}  // namespace morvane::cli
