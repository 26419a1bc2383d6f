#include "disk/directory.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "disk/directory_entry.h"
#include "disk/disk_reader.h"

namespace morvane {
namespace {

constexpr int kExtentsPerS2 = 32;

bool IsControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

bool HasControlCharacters(const TDirectoryEntry& entry) {
  return std::any_of(entry.name.begin(), entry.name.end(), IsControl) ||
         std::any_of(entry.type.begin(), entry.type.end(), IsControl);
}

// The bytes a medium of that many blocks holds for files.
std::int64_t FileBytes(int capacityBlocks) {
  return std::max(0, capacityBlocks - kDirectoryBlocks) * kBlockSize;
}

// The highest extent number a file of the medium can have: the last that
// begins within the bytes it holds for files (extent 0 always can, for an
// empty file).
int LastPossibleExtent(std::int64_t fileBytes) {
  return fileBytes == 0 ? 0 : static_cast<int>((fileBytes - 1) / kExtentSize);
}

// The entry's file name with control characters as "?", for a text.
std::string EntryName(const TDirectoryEntry& entry) {
  std::string name = entry.FileName();
  for (char& c : name) {
    if (IsControl(c)) c = '?';
  }
  return name;
}

using TKind = TDirectoryProblemKind;

class TDirectoryJudge {
 public:
  TDirectoryJudge(TDirectory& directory, int mediumBlocks)
      : directory_(directory), mediumBlocks_(mediumBlocks) {}

  // A problem of the entry, its file name and kind set here.
  void Problem(const TDirectoryEntry& entry, int index, TDirectoryProblem problem) {
    Add(directory_.problems, entry, index, std::move(problem));
    faulty_.insert(index);
  }

  void Note(const TDirectoryEntry& entry, int index, TDirectoryProblem note) {
    Add(directory_.notes, entry, index, std::move(note));
  }

  // Appends every non-zero block of a file entry to `blocks` and names each
  // that lies beyond DSM or the medium, in the directory, or is claimed twice.
  void Blocks(int index, const TDirectoryEntry& entry, std::vector<int>& blocks) {
    for (const int block : entry.blocks) {
      if (block == 0) continue;
      blocks.push_back(block);
      if (block > kMaxBlockNumber) {
        Problem(entry, index, {.kind = TKind::kBlockBeyondDsm, .block = block});
      } else if (block >= mediumBlocks_) {
        Problem(entry, index,
                {.kind = TKind::kBlockBeyondMedium, .block = block, .mediumBlocks = mediumBlocks_});
      } else if (block < kDirectoryBlocks) {
        Problem(entry, index, {.kind = TKind::kDirectoryBlock, .block = block});
      } else if (auto [owner, fresh] = owners_.try_emplace(block, index); !fresh) {
        Problem(entry, index,
                {.kind = TKind::kBlockClaimedTwice, .block = block, .otherEntry = owner->second});
      }
    }
  }

  std::size_t FaultyEntries() const { return faulty_.size(); }
  bool Faulty(int entry) const { return faulty_.contains(entry); }
  int UsedBlocks() const { return static_cast<int>(owners_.size()); }

 private:
  static void Add(std::vector<TDirectoryProblem>& list, const TDirectoryEntry& entry, int index,
                  TDirectoryProblem problem) {
    problem.entry = index;
    if (problem.kind != TKind::kNoFile) problem.fileName = EntryName(entry);
    list.push_back(std::move(problem));
  }

  TDirectory& directory_;
  int mediumBlocks_;
  std::map<int, int> owners_;  // block -> first entry that claims it
  std::set<int> faulty_;
};

// One extent of a file as its entry gives it.
struct TExtent {
  int index;
  int entry;
  int records;
  std::vector<int> blocks;
};

// Names what МикроДос cannot type in the file's name: a blank name, lower
// case (which the computer shows as Cyrillic letters), another character a
// name cannot hold ("." in "." and "..", "*"), and control characters after
// the first. The file is listed and read all the same, so each is a note,
// made once for a file, on its first entry in the directory.
void NoteName(TDirectoryJudge& judge, const TDirectoryEntry& entry, int index) {
  const std::string characters = entry.name + entry.type;
  if (HasControlCharacters(entry)) judge.Note(entry, index, {.kind = TKind::kControlCharacters});
  if (entry.name.empty()) judge.Note(entry, index, {.kind = TKind::kBlankName});
  if (std::any_of(characters.begin(), characters.end(),
                  [](char c) { return c >= 'a' && c <= 'z'; })) {
    judge.Note(entry, index, {.kind = TKind::kLowerCase});
  }
  const auto untypeable = std::find_if(characters.begin(), characters.end(), [](char c) {
    return !IsControl(c) && !(c >= 'a' && c <= 'z') && !IsTypeableInName(c);
  });
  if (untypeable != characters.end()) {
    judge.Note(entry, index, {.kind = TKind::kUntypeable, .byte = *untypeable});
  }
}

// Sets the file's entries, blocks and size from its extents (in extent
// order, those of one number in directory order) and names what the
// computer reads otherwise than they say. It reads extent 0, 1, 2... in
// turn, each from the first entry that holds it, and stops after an extent
// of fewer than 128 records or before a missing one, so the size shown is
// what it reads. The entries and blocks it never reaches (a second entry for
// an extent, those past where it stops) come after those it reads. Only the
// last extent may hold fewer than 16384 bytes, so a size beyond the file's
// blocks comes from a damaged entry; the size shown is then what the blocks
// hold, never more. An entry already named for its extent or records is not
// named again for what they make.
void JudgeExtents(TDirectoryJudge& judge, std::span<const std::uint8_t, kDirectorySize> entries,
                  const std::vector<TExtent>& extents, TCatalogFile& file) {
  const auto problem = [&](const TExtent& extent, TDirectoryProblem found) {
    if (judge.Faulty(extent.entry)) return;
    judge.Problem(TDirectoryEntry::Read(EntryBytes(entries, extent.entry)), extent.entry,
                  std::move(found));
  };
  const int lastIndex = extents.back().index;
  std::vector<const TExtent*> unread;
  std::int64_t readBytes = 0;
  std::size_t readBlocks = 0;
  const TExtent* firstOfIndex = nullptr;
  bool stopped = false;
  for (const TExtent& extent : extents) {
    if (firstOfIndex != nullptr && extent.index == firstOfIndex->index) {
      problem(extent, {.kind = TKind::kSecondEntryForExtent,
                       .extent = extent.index,
                       .otherEntry = firstOfIndex->entry});
      unread.push_back(&extent);
      continue;
    }
    const int expected = firstOfIndex == nullptr ? 0 : firstOfIndex->index + 1;
    firstOfIndex = &extent;
    if (extent.records < kMaxRecordsPerExtent && extent.index < lastIndex) {
      problem(extent,
              {.kind = TKind::kShortExtent, .records = extent.records, .extent = extent.index});
    }
    if (!stopped && extent.index != expected) {
      problem(extent, {.kind = TKind::kMissingExtent, .extent = expected, .bytes = readBytes});
      stopped = true;
    }
    if (stopped) {
      unread.push_back(&extent);
      continue;
    }
    file.entries.push_back(extent.entry);
    file.blocks.insert(file.blocks.end(), extent.blocks.begin(), extent.blocks.end());
    readBlocks += extent.blocks.size();
    readBytes += std::min(extent.records, kMaxRecordsPerExtent) * kRecordSize;
    stopped = extent.records < kMaxRecordsPerExtent;
  }
  for (const TExtent* extent : unread) {
    file.entries.push_back(extent->entry);
    file.blocks.insert(file.blocks.end(), extent->blocks.begin(), extent->blocks.end());
  }
  file.size = std::min(readBytes, static_cast<std::int64_t>(readBlocks) * kBlockSize);

  const TExtent& last = extents.back();
  const std::int64_t size = last.index * kExtentSize + last.records * kRecordSize;
  const std::int64_t blockBytes = static_cast<std::int64_t>(file.blocks.size()) * kBlockSize;
  if (size > blockBytes) {
    problem(last, {.kind = TKind::kSizeBeyondBlocks, .bytes = size, .blockBytes = blockBytes});
  }
}

}  // namespace

std::string TCatalogFile::FileName() const {
  return type.empty() ? name : name + "." + type;
}

std::int64_t TDirectory::UsedKiB() const {
  return usedBlocks * kBlockSize / 1024;
}

std::int64_t TDirectory::FreeKiB() const {
  const int freeBlocks = std::max(0, capacityBlocks - kDirectoryBlocks - usedBlocks);
  return freeBlocks * kBlockSize / 1024;
}

TDirectory ParseDirectory(std::span<const std::uint8_t, kDirectorySize> entries, int mediumBlocks) {
  TDirectory directory;
  directory.capacityBlocks = std::min(mediumBlocks, kMaxBlockNumber + 1);
  TDirectoryJudge judge(directory, mediumBlocks);

  // A file's extents, by its user, name and type as stored (7-bit).
  std::map<std::tuple<int, std::string, std::string>, std::size_t> fileOf;
  std::vector<std::vector<TExtent>> extents;
  std::size_t inUse = 0;
  const std::int64_t fileBytes = FileBytes(directory.capacityBlocks);
  const int lastExtent = LastPossibleExtent(fileBytes);

  for (int index = 0; index < kDirectoryEntries; ++index) {
    const TDirectoryEntry entry = TDirectoryEntry::Read(EntryBytes(entries, index));
    const int user = entry.user;
    if (entry.IsFree()) continue;
    ++inUse;
    if (user > kMaxUser) {
      judge.Problem(entry, index, {.kind = TKind::kNoFile, .byte = user});
      continue;
    }
    // A name that begins with a control character is none (a zero-filled
    // area reads so); one further on is an oddity that real floppies hold,
    // often a 00h in the type, and the computer lists and uses the file.
    const bool controlFirst = !entry.name.empty() && IsControl(entry.name.front());
    if (controlFirst) judge.Problem(entry, index, {.kind = TKind::kControlFirst});
    if (entry.records > kMaxRecordsPerExtent) {
      judge.Problem(entry, index, {.kind = TKind::kTooManyRecords, .records = entry.records});
    }
    if (entry.exHighBits != 0) {
      const int ex = entry.exHighBits | (entry.extent % kExtentsPerS2);
      judge.Problem(entry, index, {.kind = TKind::kExBitsAbove, .byte = ex});
    }
    if (entry.extent > lastExtent) {
      judge.Problem(entry, index,
                    {.kind = TKind::kExtentPastMedium, .extent = entry.extent, .bytes = fileBytes});
    }
    TExtent extent{entry.extent, index, entry.records, {}};
    judge.Blocks(index, entry, extent.blocks);

    auto key = std::make_tuple(user, entry.name, entry.type);
    auto [found, fresh] = fileOf.try_emplace(key, directory.files.size());
    if (fresh) {
      if (!controlFirst) NoteName(judge, entry, index);
      TCatalogFile file;
      file.user = user;
      file.name = std::get<1>(key);
      file.type = std::get<2>(key);
      directory.files.push_back(file);
      extents.emplace_back();
    }
    // The attributes are those of the file's first extent.
    TCatalogFile& file = directory.files[found->second];
    std::vector<TExtent>& fileExtents = extents[found->second];
    const bool firstSoFar =
        std::none_of(fileExtents.begin(), fileExtents.end(),
                     [&](const TExtent& other) { return other.index <= extent.index; });
    if (firstSoFar) {
      file.readOnly = entry.readOnly;
      file.system = entry.system;
      file.archived = entry.archived;
    }
    fileExtents.push_back(std::move(extent));
  }

  for (std::size_t i = 0; i < directory.files.size(); ++i) {
    std::vector<TExtent>& fileExtents = extents[i];
    std::stable_sort(fileExtents.begin(), fileExtents.end(),
                     [](const TExtent& a, const TExtent& b) { return a.index < b.index; });
    JudgeExtents(judge, entries, fileExtents, directory.files[i]);
  }

  // The size problems come after the entries' own: the list reads in entry
  // order all the same.
  std::stable_sort(
      directory.problems.begin(), directory.problems.end(),
      [](const TDirectoryProblem& a, const TDirectoryProblem& b) { return a.entry < b.entry; });
  directory.usedBlocks = judge.UsedBlocks();
  if (judge.FaultyEntries() * 2 > inUse) {
    directory.health = TDirectoryHealth::kNotMicroDos;
  } else if (judge.FaultyEntries() > 0) {
    directory.health = TDirectoryHealth::kDamaged;
  }
  return directory;
}

TDirectory ReadDirectory(TDiskReader& disk, std::int64_t dataAreaOffset, int mediumBlocks) {
  return ParseDirectory(disk.Read<kDirectorySize>(dataAreaOffset), mediumBlocks);
}

std::optional<TDirectory> ReadDataAreaDirectory(TDiskReader& disk, std::int64_t dataAreaOffset,
                                                std::int64_t dataAreaBytes) {
  if (disk.Size() < dataAreaOffset + static_cast<std::int64_t>(kDirectorySize)) return std::nullopt;
  return ReadDirectory(disk, dataAreaOffset, BlocksInDataArea(dataAreaBytes));
}

std::optional<TDirectory> DataAreaDirectory(std::span<const std::uint8_t> dataArea) {
  if (dataArea.size() < kDirectorySize) return std::nullopt;
  return ParseDirectory(dataArea.first<kDirectorySize>(),
                        BlocksInDataArea(static_cast<std::int64_t>(dataArea.size())));
}

}  // namespace morvane
