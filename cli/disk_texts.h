#pragma once

// The command line's words for what the disk layer reports: a name that
// cannot be stored, a refused change of a disk's files, and the problems and
// notes of a directory's entries.

#include <string>

#include "disk/cpm_name.h"
#include "disk/directory.h"
#include "disk/file_area.h"

namespace morvane::cli {

// A file's name as a line shows it: a control character escaped ("\n",
// "\t", "\x1B"), so that a name cannot break or forge a line.
std::string ShownName(const std::string& name);
// "\"MY_GAME\": it holds the character _, which МикроДос cannot take in a name"
std::string CpmNameProblemText(const TCpmNameProblem& problem);
// "the disk is full: 4 KiB free, NEW.COM needs 6 KiB"
std::string AreaRefusalText(const TAreaRefusal& refusal);
// "entry 1 B.COM: block 2 is claimed by entry 0 too"; a note the same way.
std::string DirectoryProblemText(const TDirectoryProblem& problem);

}  // namespace morvane::cli
