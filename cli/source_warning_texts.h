#pragma once

// The words for a source warning, in English: the command line prints them,
// and the window lists them in its save question.

#include <string>

#include "model/source_warnings.h"

namespace morvane::cli {

// Without the source's name: "its diskette count is 40, fewer than the 42
// FDD images: МикроДос cannot reach slots 41 to 42".
std::string SourceWarningText(const TSourceWarning& warning);

}  // namespace morvane::cli
