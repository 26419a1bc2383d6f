#pragma once

// The CP/M 2.2 directory at the start of a data area (a floppy's, from byte
// 40960, or a slot): blocks 0 and 1, 128 entries of 32 bytes, blocks of
// 2048 bytes, EXM 0, DSM 0x187, so an entry (disk/directory_entry.h, which
// reads and writes its fields) holds eight 16-bit block
// numbers (low byte first) and one extent of 16384 bytes.
//   0      user: 0 to 15 a file, E5h a free entry, any other value no file
//   1-8    name, 9-11 type: 7-bit characters; bit 7 of byte 9 read-only,
//          of byte 10 system, of byte 11 archived
//   12     EX, the extent's number in its low 5 bits (the bits above are
//          never set); 14 S2, its high part (32 extents each)
//   15     RC, records of 128 bytes in this extent, at most 80h
//   16-31  blocks, 0 where none
// A file's size is its last extent's number * 16384 + that extent's RC * 128.
// Only the last extent holds fewer than 16384 bytes, so the size never
// exceeds what the file's blocks hold.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_layout.h"

namespace morvane {

class TDiskReader;

struct TCatalogFile {
  int user = 0;
  std::string name;  // trailing blanks removed
  std::string type;  // trailing blanks removed
  bool readOnly = false;
  bool system = false;
  bool archived = false;
  std::int64_t size = 0;     // what the computer reads
  std::vector<int> blocks;   // in extent order
  std::vector<int> entries;  // its directory entries, in extent order

  // "NAME.EXT" as stored, no dot when the type is empty.
  std::string FileName() const;
  bool operator==(const TCatalogFile&) const = default;
};

enum class TDirectoryHealth { kGood, kDamaged, kNotMicroDos };

// What is wrong with one directory entry (a problem), or odd about it
// without harm (a note), with the numbers it names; each front end words it.
enum class TDirectoryProblemKind {
  // Problems.
  kNoFile,                // `byte`: the user byte, neither 0 to 15 nor E5h
  kControlFirst,          // the name begins with a control character
  kTooManyRecords,        // `records` in one extent, more than 80h
  kExBitsAbove,           // `byte`: the EX byte, above 1Fh
  kExtentPastMedium,      // `extent` begins past the `bytes` the medium holds for files
  kBlockBeyondDsm,        // `block` beyond DSM (kMaxBlockNumber)
  kBlockBeyondMedium,     // `block` beyond the `mediumBlocks` of the medium
  kDirectoryBlock,        // `block` is one of the directory's
  kBlockClaimedTwice,     // `block` is claimed by `otherEntry` too
  kSizeBeyondBlocks,      // `bytes`, from the last extent, exceed the `blockBytes` its blocks hold
  kShortExtent,           // `extent` holds `records`, fewer than 80h, and is not the file's last
  kMissingExtent,         // `extent` is missing: the computer reads `bytes` and no more
  kSecondEntryForExtent,  // `extent` is held by `otherEntry` too, which the computer reads
  // Notes.
  kControlCharacters,  // in the name after its first character
  kBlankName,          // the name is all blanks
  kLowerCase,          // lower-case letters, which the computer shows as Cyrillic
  kUntypeable,         // `byte`: a character that МикроДос cannot take in a name
};

struct TDirectoryProblem {
  int entry = 0;
  TDirectoryProblemKind kind = TDirectoryProblemKind::kNoFile;
  // The entry's "NAME.EXT" as stored, control characters as "?"; empty for
  // kNoFile.
  std::string fileName = {};
  int byte = 0;
  int records = 0;
  int extent = 0;
  int block = 0;
  int otherEntry = 0;
  int mediumBlocks = 0;
  std::int64_t bytes = 0;
  std::int64_t blockBytes = 0;
  bool operator==(const TDirectoryProblem&) const = default;
};

struct TDirectory {
  std::vector<TCatalogFile> files;  // in the order of their first entries
  // The blocks the medium holds, at most DSM + 1, the directory's included.
  int capacityBlocks = 0;
  // Distinct blocks of files that the medium holds.
  int usedBlocks = 0;
  std::vector<TDirectoryProblem> problems;
  // Oddities that damage nothing (control bytes in a name, which some real
  // floppies hold in their types); they never change the health.
  std::vector<TDirectoryProblem> notes;
  TDirectoryHealth health = TDirectoryHealth::kGood;

  std::int64_t UsedKiB() const;
  std::int64_t FreeKiB() const;
};

// Judges the directory of a medium whose data area holds `mediumBlocks`
// blocks. Entries that are no file, more than 128 records in one extent, an EX with bits above 1Fh,
// an extent that begins past the bytes the medium holds for files, blocks beyond DSM, beyond the
// medium or in the directory, and blocks claimed twice are problems, and so is
// a file whose size exceeds what its blocks hold (named by its last extent's
// entry; its size is then what the blocks hold), and so are the extents the
// computer reads otherwise than the entries say: one of fewer than 128
// records before the file's last, a missing one, a second entry for one.
// When the faulty entries are more than half of those in use, the area is
// not a МикроДос directory; any fewer make it damaged. A name МикроДос cannot
// type (control characters after the first, blanks, lower case, a character
// such as "." or "*") is a note, once for a file: the computer lists and
// reads such a file all the same.
TDirectory ParseDirectory(std::span<const std::uint8_t, kDirectorySize> entries, int mediumBlocks);
// Reads the 4096 bytes at the offset (the start of a data area).
TDirectory ReadDirectory(TDiskReader& disk, std::int64_t dataAreaOffset, int mediumBlocks);
// The directory of the data area of that many bytes at the offset, whose
// blocks are the medium; nothing when the disk is too short to hold it.
std::optional<TDirectory> ReadDataAreaDirectory(TDiskReader& disk, std::int64_t dataAreaOffset,
                                                std::int64_t dataAreaBytes);
// The same for a data area held in memory.
std::optional<TDirectory> DataAreaDirectory(std::span<const std::uint8_t> dataArea);

}  // namespace morvane
