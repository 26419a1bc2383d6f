#pragma once

// The files of a disk's data area, the same for every front end: put files of
// this computer on it, get its files into a folder, remove files (a new
// floppy is image/files/disk_target.h NewFloppy). The front ends choose the files (a pattern, a
// selection), answer the questions and word the results; each change is made on the area in memory
// and refused whole, so that a refused change leaves the area as it was. Saving a changed area is
// the front end's: the command line writes it back into its file, the window and the page keep it
// with the row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/host_files.h"
#include "disk/file_area.h"

namespace morvane {

// What the commands need of the user.
class TDiskFilesInterface {
 public:
  virtual ~TDiskFilesInterface() = default;
  // Files of these stored names are on the disk already: true replaces them.
  virtual bool ConfirmReplace(const std::vector<std::string>& storedNames) = 0;
  // Files of this computer exist under these names: true writes over them.
  virtual bool ConfirmOverwrite(const std::vector<std::string>& outputs) = 0;
  // True removes these files.
  virtual bool ConfirmRemove(const std::vector<TCatalogFile>& files) = 0;
  // Whether a file of this computer exists under the name.
  virtual bool Exists(const std::string& fullName);
  // The file is about to be written (the ones before it are).
  virtual void Writing(const std::string& output) { (void)output; }
};

// What is done with a name that is taken already: ask, replace it, or refuse.
enum class TTakenName { kAsk, kReplace, kRefuse };

// Why one file was not put or got.
enum class TFileRefusalKind {
  kHostFile,      // the file of this computer cannot be put: `host`
  kArea,          // the disk refuses it: `area`
  kSameOutput,    // `file` and `other` would both be written to `output`
  kOutputExists,  // `output` exists, and replacing it was not asked for
};
struct TFileRefusal {
  TFileRefusalKind kind = TFileRefusalKind::kHostFile;
  std::string fileName = {};  // the file as given (a put) or as stored (a get)
  THostFileToPut host = {};   // its problem and names, without its content
  TAreaRefusal area = {};
  TCatalogFile file = {};
  TCatalogFile other = {};
  std::string output = {};
};

struct TPutOptions {
  int user = 0;
  bool readOnly = false;
  bool system = false;
  TTakenName taken = TTakenName::kAsk;
};
struct TPutFile {
  std::string storedName;  // "GAME.COM"
  std::int64_t size = 0;
};
struct TPutResult {
  bool changed = false;   // every file was put
  bool declined = false;  // the user did not replace the files on the disk
  std::vector<TFileRefusal> refusals;
  std::vector<TPutFile> put;
};
// Puts the files of this computer (full names) on the area under the names
// МикроДос stores, all of them or none: a file that cannot be read as one to
// put refuses the change before the disk is looked at; then files of the same
// names on the disk are replaced as `options.taken` says; then every file the
// disk refuses is told. A file failure throws TIoFailure and changes nothing.
TPutResult PutFiles(TFileArea& area, const std::vector<std::string>& hostFiles,
                    const TPutOptions& options, TDiskFilesInterface& ui);

struct TGotFile {
  TCatalogFile file;
  std::string output;
  std::int64_t size = 0;
};
struct TGetResult {
  bool declined = false;
  std::vector<TFileRefusal> refusals;
  std::vector<TGotFile> got;  // in the order they were written
};
// Writes the files into `directory` under their names as files of this
// computer (HostFileName), each whole as it lies on the disk. Two files that
// would take one name refuse the whole get, and so do existing files unless
// `taken` replaces them (after a question for kAsk). Every output is checked
// before the first is written; a file failure throws TIoFailure and the
// files written before it stay.
TGetResult GetFiles(const TFileArea& area, const std::vector<TCatalogFile>& files,
                    const std::string& directory, TTakenName taken, TDiskFilesInterface& ui);

// The stored names that files of several users among `files` would share as
// files of this computer (HostFileName), in order.
std::vector<std::string> SharedHostNames(const std::vector<TCatalogFile>& files);
// The files by the folder each is got into where users share names: user 0's
// into `directory`, user N's into its folder `uN` (u1, u2, ...), by user.
struct TFolderFiles {
  std::string folder;
  std::vector<TCatalogFile> files;
};
std::vector<TFolderFiles> FoldersPerUser(const std::vector<TCatalogFile>& files,
                                         const std::string& directory);

struct TRemoveResult {
  bool removed = false;
  bool declined = false;
  std::optional<TAreaRefusal> refusal;
};
// Removes the files (by user and name) after the user agrees.
TRemoveResult RemoveFiles(TFileArea& area, const std::vector<TCatalogFile>& files,
                          TDiskFilesInterface& ui);

}  // namespace morvane
