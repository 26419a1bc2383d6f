#pragma once

// The files of an FDD row, as the window and the page show and change them:
// put files from this computer, remove files, save files to a folder, and
// make a new, empty floppy. A change is kept with the row
// (TSourceTable::SetRowChange) until a save writes it into the image: no
// source file is ever written here. Every refusal leaves the row as it was.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/host_files.h"
#include "disk/file_area.h"
#include "table/source_table.h"
#include "table/user_interface.h"
#include "texts/catalog.h"

namespace morvane {

// The caption of the files commands' questions and notices (a catalog text).
inline constexpr const char* kFilesCaption = TrNoop("Floppy files");

// The row's data area as it stands: its change, else read from its source (a
// floppy's bytes from 40960 on, an image's slot). Nothing, and why in
// words, for a row that is no FDD row or whose source is too short for a
// directory. A file failure throws TIoFailure.
struct TRowArea {
  std::optional<TFileArea> area;
  std::string problem;
};
TRowArea ReadRowArea(const TSourceTable& table, int row);

// Puts the files of this computer onto the FDD row, for user 0: files
// already on the floppy under the same names are replaced only after one
// question naming them (No changes nothing); what refuses a file (its name,
// its size, a full directory or disk, a directory that is not good) is one
// line of one question that offers to put the rest (No changes nothing), or
// of a notice when no file is left. True when the row changed. A file
// failure throws TIoFailure and changes nothing.
bool PutFilesOnRow(TSourceTable& table, int row, const std::vector<std::string>& files,
                   TUserInterface& ui);

// Removes the row's files (by user and name) after a question naming them.
// True when they were removed.
bool RemoveFilesFromRow(TSourceTable& table, int row, const std::vector<TCatalogFile>& files,
                        TUserInterface& ui);

// Writes the row's files into `directory` under their names (HostFileName),
// each whole as it lies on the disk. Files there of the same names are
// replaced only after one question naming them, unless `askBeforeReplacing`
// is false (a folder of the program's own). Files of different users that
// would take the same name go, after a question (none in a folder of the
// program's own), each user's into a folder of its own, "u1", "u2", ...
// (user 0's into `directory`); on No they are refused with a notice. Returns
// the full names written; nothing on No or a refusal. A file failure throws
// TIoFailure; the files written before it stay.
std::vector<std::string> SaveRowFiles(const TSourceTable& table, int row,
                                      const std::vector<TCatalogFile>& files,
                                      const std::string& directory, TUserInterface& ui,
                                      bool askBeforeReplacing = true);

// Appends a new, empty floppy of 82 cylinders (system area, directory and
// data all E5h) as the last FDD row, "Новая дискета N.fdd" with the first
// number no row bears. Refused with the notice of a full table at 255 rows;
// past 40 floppies the choice's question about МикроДос's limit is asked
// first (Yes cancels). True when the row was added.
bool AddNewFloppy(TSourceTable& table, TUserInterface& ui);

}  // namespace morvane
