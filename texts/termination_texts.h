#pragma once

// The words of the line the program writes when a termination signal ends
// it (platform/termination_signals.h), in the reader's language.

#include "platform/termination_signals.h"

namespace morvane {

// The line's patterns in the current language, from the catalog.
TTerminationTexts TerminationTexts();

// Gives the signal handler the patterns in the current language. A front end
// calls it after choosing its language and again after each change of it.
void UseTerminationTexts();

}  // namespace morvane
