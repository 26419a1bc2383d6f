#pragma once

// The words for what an extract of a floppy refuses. Apart from the other
// texts: its refusal's header is not for a window's files (Qt's macros).

#include <string>

#include "image/reading/floppy_extract.h"

namespace morvane {

// Why one file of a floppy, or the floppy itself, cannot be extracted.
std::string ExtractRefusalText(const TExtractRefusal& refusal);

}  // namespace morvane
