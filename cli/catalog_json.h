#pragma once

// The inspect report as one JSON object. Scripts rely on these names:
//   image:  "slots": [{"slot": 1-based, "files": [...]}, ...]
//   floppy: "files": [...]
//   slot:   "image", "slot" (1-based), "files": [...]
//   a file: "user" (number), "name" ("NAME.EXT" as stored, no dot when the
//           type is empty), "size" (bytes)
// Other members may be added; none of these is renamed. An image's "slots"
// come last and are written one at a time, so that the report of a large
// file holds no more than one directory in memory.

#include <functional>
#include <iosfwd>
#include <string>

#include "disk/disk_catalog.h"

namespace morvane::cli {

// The directory of slot n (1-based), read when the report reaches it.
using TSlotSource = std::function<TDirectory(int slot)>;

// Writes the image's report: its head from `catalog`, then the directories
// of slots 1 to catalog.slotsRead from `slots`.
void WriteImageCatalogJson(std::ostream& out, const std::string& name, const TImageCatalog& catalog,
                           const TSlotSource& slots);
// The same with the directories that the catalog holds.
std::string ImageCatalogJson(const std::string& name, const TImageCatalog& catalog);
std::string SlotCatalogJson(const std::string& image, int slot, const TDirectory& directory);
std::string FloppyCatalogJson(const std::string& name, const TFloppyCatalog& catalog);

}  // namespace morvane::cli
