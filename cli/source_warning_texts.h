#pragma once

// The words for a source warning, in English: the command line prints them,
// and the window lists them in its save question.

#include <functional>
#include <string>

#include "model/source_warnings.h"

namespace morvane::cli {

// Without the source's name: "its diskette count is 40, fewer than the 42
// FDD images: МикроДос cannot reach slots 41 to 42".
// A damaged directory's problems are worded by `problemText`.
std::string SourceWarningText(
    const TSourceWarning& warning,
    const std::function<std::string(const TDirectoryProblem&)>& problemText);

}  // namespace morvane::cli
