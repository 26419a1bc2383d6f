#pragma once

// The words for what the disk layer reports: a name that cannot be stored,
// a refused change of a disk's files, the problems and notes of a
// directory's entries, and a disk name that names no disk.

#include <string>

#include "disk/cpm_name.h"
#include "disk/directory.h"
#include "disk/file_area.h"
#include "image/files/disk_target.h"
#include "texts/wording.h"

namespace morvane {

// A file's name as a line shows it: a control character escaped ("\n",
// "\t", "\x1B"), so that a name cannot break or forge a line.
std::string ShownName(const std::string& name);
// Brief: the rule every name must follow; full: what this name breaks,
// "\"MY_GAME\": it holds the character _, which МикроДос cannot take in a
// name".
std::string CpmNameProblemText(const TCpmNameProblem& problem, TWording wording);
// Brief: "на дискете свободно 372 КиБ, нужно 400 КиБ"; full: "the disk is
// full: 4 KiB free, NEW.COM needs 6 KiB".
std::string AreaRefusalText(const TAreaRefusal& refusal, TWording wording);
// "entry 1 B.COM: block 2 is claimed by entry 0 too"; a note the same way.
std::string DirectoryProblemText(const TDirectoryProblem& problem);
// Why a disk's name ("card.hdd@7") names no disk whose files can be read.
std::string DiskProblemText(const TDiskProblem& problem);
// An image that lacks the slot asked for: "card.hdd: holds 40 FDD slots, no
// slot 41".
std::string NoSuchSlotText(const std::string& image, int slots, int slot);

}  // namespace morvane
