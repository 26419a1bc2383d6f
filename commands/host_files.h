#pragma once

// Files of this computer that go onto a disk or come from one: the name a
// disk's file takes here, and a file read to be put on a disk.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "disk/cpm_name.h"
#include "disk/directory.h"

namespace morvane {

// A file's name as a file of this computer: control characters and the
// directory separator, which a foreign disk may hold, become "_", and a name
// no file can have is put after one ("_" for a blank name, "_." and "_..").
std::string HostFileName(const TCatalogFile& file);

// A file of this computer to put on a disk, named by its base name: read
// whole under the name МикроДос stores, or why it cannot be put before any
// disk is looked at (its bytes are then not read).
enum class THostFileProblem {
  kNone,
  kBadName,     // not 8.3, or characters МикроДос cannot type: `nameProblem`
  kSecondName,  // a second file of the stored name among those given
  kTooLarge,    // `size` bytes, more than a slot holds
};
struct THostFileToPut {
  std::string fileName;  // the base name, as given
  THostFileProblem problem = THostFileProblem::kNone;
  TCpmNameProblem nameProblem;  // for kBadName
  std::string storedName;       // "GAME.COM"
  std::int64_t size = 0;
  std::vector<std::uint8_t> content;
};
// `given` keeps the stored names of the files read so far, to find a second
// one. A file failure throws TIoFailure.
THostFileToPut ReadHostFileToPut(const std::string& fullName, std::set<std::string>& given);

}  // namespace morvane
