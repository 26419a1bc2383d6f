#pragma once

// A data area held in memory (a floppy's, from its byte 40960, or a slot of
// 803840 bytes), read and changed through its CP/M directory (disk/directory.h).
// Files are written as МикроДос writes them: records of 128 bytes, the last
// padded with 1Ah; the lowest free blocks and entries first; one entry per
// extent of 16384 bytes (eight blocks), its number split into EX (low 5 bits)
// and S2; RC the records of the extent. A freed entry and a new floppy's
// directory and data are E5h.
//
// A change is refused when the directory is not good, and then and for every
// other refusal nothing changes. After a change the directory is good again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/cpm_name.h"
#include "disk/directory.h"

namespace morvane {

// Why a change was refused, with the numbers and names it needs; each
// front end words it.
enum class TAreaRefusalKind {
  kBadName,           // `nameProblem`: not 8.3, or characters МикроДос cannot type
  kBadUser,           // `user` is not 0 to 15
  kDirectoryNotGood,  // `health`: damaged or not a МикроДос directory
  kExists,            // `user` `fileName` is there, replacing it was not asked
  kDirectoryFull,     // `fileName` needs `neededEntries`, `freeEntries` are free
  kDiskFull,          // `fileName` needs `neededKiB`, `freeKiB` are free
  kTooLarge,          // `fileName` needs `neededKiB`, more than the `mediumKiB` that
                      // the medium of `mediumBlocks` holds for files
  kNoSuchFile,        // `user` `fileName` is not there
};

struct TAreaRefusal {
  TAreaRefusalKind kind = TAreaRefusalKind::kBadName;
  TCpmNameProblem nameProblem = {};
  int user = 0;
  std::string fileName = {};  // as stored: "GAME.COM"
  TDirectoryHealth health = TDirectoryHealth::kGood;
  std::int64_t neededKiB = 0;
  std::int64_t freeKiB = 0;
  std::int64_t mediumKiB = 0;
  int mediumBlocks = 0;
  int neededEntries = 0;
  int freeEntries = 0;
  bool operator==(const TAreaRefusal&) const = default;
};

struct TNewFile {
  std::string fileName;  // as the user gives it; stored upper case
  int user = 0;
  std::vector<std::uint8_t> content;
  bool replace = false;  // an existing file of this user and name
  bool readOnly = false;
  bool system = false;
};

class TFileArea {
 public:
  // The area's bytes; its whole blocks are the medium's (at most 392).
  explicit TFileArea(std::vector<std::uint8_t> bytes);
  // A new, empty area of that many bytes: all E5h.
  static TFileArea Formatted(std::int64_t size);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  int MediumBlocks() const { return mediumBlocks_; }
  TDirectory Directory() const;

  // The file's bytes: its whole records, as they lie in its blocks. Blocks
  // the area does not hold (of a damaged directory) read as E5h.
  std::vector<std::uint8_t> FileContent(const TCatalogFile& file) const;

  std::optional<TAreaRefusal> Put(const TNewFile& file);
  // Frees the entries of the files (found by user and name).
  std::optional<TAreaRefusal> Remove(std::span<const TCatalogFile> files);
  std::optional<TAreaRefusal> SetAttributes(int user, const std::string& fileName, bool readOnly,
                                            bool system);

 private:
  // Where a put goes: the name stored, the file it replaces, the blocks and
  // entries it takes (one entry per extent), lowest first.
  struct TPutPlan {
    TCpmName name;
    const TCatalogFile* replaced = nullptr;
    std::int64_t records = 0;
    std::vector<int> blocks;
    std::vector<int> entries;
  };

  std::optional<TAreaRefusal> DirectoryRefusal(const TDirectory& directory) const;
  // The steps of a put: its name, user and directory checked, then the
  // blocks and entries found (nothing changes until both pass); the content
  // copied into the blocks, the entries written.
  std::optional<TAreaRefusal> CheckPut(const TNewFile& file, const TDirectory& directory,
                                       TPutPlan& plan) const;
  std::optional<TAreaRefusal> Allocate(const TNewFile& file, const TDirectory& directory,
                                       TPutPlan& plan) const;
  void CopyRecords(std::span<const std::uint8_t> content, std::span<const int> blocks);
  void WriteEntries(const TNewFile& file, const TPutPlan& plan);
  void FreeEntries(const TCatalogFile& file);

  std::vector<std::uint8_t> bytes_;
  int mediumBlocks_;
};

// The files of the user (any user when `user` is empty) whose names match
// any of the patterns, in directory order.
std::vector<TCatalogFile> MatchingFiles(const TDirectory& directory,
                                        const std::vector<std::string>& patterns,
                                        std::optional<int> user);

}  // namespace morvane
