#pragma once

#include <string>

#include "disk/mbr_area.h"

namespace morvane {

// Writes a new MBR area (1024 bytes) under the name, saved as an image is: an
// earlier file of that name is replaced only once the new one is complete
// and flushed, and left as it was on any failure, which throws TIoFailure.
void WriteMbrFile(const std::string& outputName, const TMbrArea& area);

}  // namespace morvane
