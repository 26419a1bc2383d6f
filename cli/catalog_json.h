#pragma once

// The inspect report as one JSON object. Scripts rely on these names:
//   image:  "slots": [{"slot": 1-based, "files": [...]}, ...]
//   floppy: "files": [...]
//   slot:   "image", "slot" (1-based), "files": [...]
//   a file: "user" (number), "name" ("NAME.EXT" as stored, no dot when the
//           type is empty), "size" (bytes)
// Other members may be added; none of these is renamed.

#include <string>

#include "disk/disk_catalog.h"

namespace morvane::cli {

std::string ImageCatalogJson(const std::string& name, const TImageCatalog& catalog);
std::string SlotCatalogJson(const std::string& image, int slot, const TDirectory& directory);
std::string FloppyCatalogJson(const std::string& name, const TFloppyCatalog& catalog);

}  // namespace morvane::cli
