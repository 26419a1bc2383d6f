#pragma once

// The window's and the page's words for what the disk layer reports: a name
// that cannot be stored and a refused change of a floppy's files.

#include <string>

#include "disk/cpm_name.h"
#include "disk/file_area.h"

namespace morvane {

// The rule a name breaks, the same for every kind: "имя не годится для
// МикроДос: до 8 знаков, ...".
std::string RussianCpmNameProblemText(const TCpmNameProblem& problem);
// "на дискете свободно 372 КиБ, нужно 400 КиБ"
std::string RussianAreaRefusalText(const TAreaRefusal& refusal);

}  // namespace morvane
