#pragma once

#include "platform/termination_signals.h"

namespace morvane::testing {

// The words a test gives the termination line, as a front end gives its own.
inline const TTerminationTexts kTestTerminationTexts = {
    .interrupted = "{1}: interrupted by {2}",
    .placed =
        "{1}: interrupted by {2}; the save was stopped after these files were put in place: {3}",
    .placedAndLeft =
        "{1}: interrupted by {2}; the save was stopped after these files were put in "
        "place: {3}; these were left as they were: {4}",
    .left =
        "{1}: interrupted by {2}; the save was stopped and these files were left as they were: "
        "{3}",
};

// The clean-up of a command-line tool named `program`, with those words.
inline void InstallTestTerminationCleanup(std::string_view program) {
  SetTerminationTexts(kTestTerminationTexts);
  InstallTerminationCleanup(program);
}

}  // namespace morvane::testing
