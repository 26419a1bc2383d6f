/*
 * Reads and edits a CP/M data area as one byte vector, which is the sole state besides its block
 * count. Each change parses the directory afresh from those bytes, decides on that snapshot
 * whether it can go through, and then writes entries back into the same vector. No free list is
 * kept: a block or entry counts as free when no file of the parsed directory holds it. A put
 * collects its decisions in a plan first, and the steps that alter bytes follow that plan.
 */
#include "disk/file_area.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "disk/directory_entry.h"
#include "disk/disk_layout.h"

namespace morvane {
namespace {

constexpr std::uint8_t kFree = 0xE5;
constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::int64_t kRecordsPerExtent = kMaxRecordsPerExtent;
constexpr std::int64_t kKiB = 1024;

// Rounds up for a not negative and b positive: 129 bytes in records of 128 give 2, and 0 gives 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}

// The user number is part of a file's identity, so the same name under users 0 and 1 is two files.
// Attributes play no part.
bool SameFile(const TCatalogFile& file, int user, const TCpmName& name) {
  return file.user == user && file.name == name.name && file.type == name.type;
}

// The pointer leads into directory.files, so the directory must outlive it and stay unmodified
// while it is used.
const TCatalogFile* FindFile(const TDirectory& directory, int user, const TCpmName& name) {
  for (const TCatalogFile& file : directory.files) {
    if (SameFile(file, user, name)) return &file;
  }
  return nullptr;
}

}  // namespace

// bytes_ is declared before mediumBlocks_ and so is filled first; the block count must be taken
// from the member, as the parameter has been moved from by then.
TFileArea::TFileArea(std::vector<std::uint8_t> bytes)
    : bytes_(std::move(bytes)),
      mediumBlocks_(BlocksInDataArea(static_cast<std::int64_t>(bytes_.size()))) {
  // Directory() dereferences its result untested, and entries up to index 127 are addressed, so a
  // shorter area may not come into being.
  if (bytes_.size() < kDirectorySize) {
    throw std::invalid_argument("a data area holds its 4096-byte directory at least");
  }
}

// E5h in an entry's user byte marks it free, so a uniform fill already is an empty directory.
TFileArea TFileArea::Formatted(std::int64_t size) {
  return TFileArea(std::vector<std::uint8_t>(static_cast<std::size_t>(size), kFree));
}

// The result is a snapshot: it does not follow later changes to the bytes.
TDirectory TFileArea::Directory() const {
  return *DataAreaDirectory(bytes_);
}

// Whole blocks are gathered in the file's order and the surplus is cut at the end: 3 records in
// one block collect 2048 bytes and keep 384.
std::vector<std::uint8_t> TFileArea::FileContent(const TCatalogFile& file) const {
  std::vector<std::uint8_t> content;
  content.reserve(file.blocks.size() * kBlockSize);
  for (int block : file.blocks) {
    const auto at = static_cast<std::size_t>(block * kBlockSize);
    // A block must lie wholly inside the area. With 390 blocks (798720 bytes), block 389 is the
    // last that passes.
    if (at + kBlockSize <= bytes_.size()) {
      content.insert(content.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(at + kBlockSize));
    } else {
      content.insert(content.end(), kBlockSize, kFree);
    }
  }
  // The minimum lets the resize only shorten, so a size larger than the blocks listed adds no
  // bytes.
  content.resize(static_cast<std::size_t>(
      std::min<std::int64_t>(file.size, static_cast<std::int64_t>(content.size()))));
  return content;
}

std::optional<TAreaRefusal> TFileArea::DirectoryRefusal(const TDirectory& directory) const {
  if (directory.health == TDirectoryHealth::kGood) return std::nullopt;
  return TAreaRefusal{.kind = TAreaRefusalKind::kDirectoryNotGood, .health = directory.health};
}

// Only directory entries are erased; the data stays in its blocks, which become free because no
// entry names them any more.
void TFileArea::FreeEntries(const TCatalogFile& file) {
  for (int index : file.entries) {
    auto entry = EntryBytes(std::span(bytes_), index);
    std::fill(entry.begin(), entry.end(), kFree);
  }
}

std::optional<TAreaRefusal> TFileArea::Put(const TNewFile& file) {
  const TDirectory directory = Directory();
  TPutPlan plan;
  if (auto refusal = CheckPut(file, directory, plan)) return refusal;
  if (auto refusal = Allocate(file, directory, plan)) return refusal;
  // This must come before WriteEntries: the plan may reuse the old file's entries, and freeing
  // them afterwards would erase the new ones. plan.replaced points into the local directory, still
  // alive here.
  if (plan.replaced != nullptr) FreeEntries(*plan.replaced);
  CopyRecords(file.content, plan.blocks);
  WriteEntries(file, plan);
  return std::nullopt;
}

std::optional<TAreaRefusal> TFileArea::CheckPut(const TNewFile& file, const TDirectory& directory,
                                                TPutPlan& plan) const {
  const TCpmNameCheck check = ParseCpmName(file.fileName);
  if (!check.name) {
    return TAreaRefusal{.kind = TAreaRefusalKind::kBadName, .nameProblem = check.problem};
  }
  plan.name = *check.name;
  // WriteEntries narrows the user to a byte, where 229 would become E5h, the mark of a free entry,
  // so the range is checked before that.
  if (file.user < 0 || file.user > kMaxUser) {
    return TAreaRefusal{.kind = TAreaRefusalKind::kBadUser, .user = file.user};
  }
  if (auto refusal = DirectoryRefusal(directory)) return refusal;
  plan.replaced = FindFile(directory, file.user, plan.name);
  if (plan.replaced != nullptr && !file.replace) {
    return TAreaRefusal{
        .kind = TAreaRefusalKind::kExists, .user = file.user, .fileName = plan.name.FileName()};
  }
  return std::nullopt;
}

std::optional<TAreaRefusal> TFileArea::Allocate(const TNewFile& file, const TDirectory& directory,
                                                TPutPlan& plan) const {
  const auto size = static_cast<std::int64_t>(file.content.size());
  // 20000 bytes, for example, need 157 records, 10 blocks and 2 entries. An empty file needs no
  // block but still one entry, without which it would not exist.
  plan.records = CeilDiv(size, kRecordSize);
  const std::int64_t blocksNeeded = CeilDiv(size, kBlockSize);
  const std::int64_t entriesNeeded =
      std::max<std::int64_t>(1, CeilDiv(plan.records, kRecordsPerExtent));

  // What is free once the file replaced, if any, is gone. In a good
  // directory every entry in use is a file's.
  std::set<int> heldBlocks;
  std::set<int> heldEntries;
  for (const TCatalogFile& other : directory.files) {
    // Compared by address, as plan.replaced points into this same list. Skipping it lets a file be
    // replaced on a full disk when its own space suffices.
    if (&other == plan.replaced) continue;
    heldBlocks.insert(other.blocks.begin(), other.blocks.end());
    heldEntries.insert(other.entries.begin(), other.entries.end());
  }
  std::vector<int> freeBlocks;
  // Blocks 0 and 1 hold the directory and are not offered. Both lists are built in rising order,
  // which is what makes their first elements the lowest.
  for (int block = kDirectoryBlocks; block < mediumBlocks_; ++block) {
    if (!heldBlocks.contains(block)) freeBlocks.push_back(block);
  }
  std::vector<int> freeEntries;
  for (int index = 0; index < kDirectoryEntries; ++index) {
    if (!heldEntries.contains(index)) freeEntries.push_back(index);
  }

  // The figures are filled in once for the three cases below, each of which sets its own kind. 390
  // blocks give a mediumKiB of 776.
  TAreaRefusal refusal{
      .fileName = plan.name.FileName(),
      .neededKiB = blocksNeeded * kBlockSize / kKiB,
      .freeKiB = static_cast<std::int64_t>(freeBlocks.size()) * kBlockSize / kKiB,
      .mediumKiB = std::max(0, mediumBlocks_ - kDirectoryBlocks) * kBlockSize / kKiB,
      .mediumBlocks = mediumBlocks_,
      .neededEntries = static_cast<int>(entriesNeeded),
      .freeEntries = static_cast<int>(freeEntries.size())};
  // Tested before the free space, since such a file would also fail that test, yet deleting other
  // files could not make room for it.
  if (blocksNeeded > mediumBlocks_ - kDirectoryBlocks) {
    refusal.kind = TAreaRefusalKind::kTooLarge;
    return refusal;
  }
  if (blocksNeeded > static_cast<std::int64_t>(freeBlocks.size())) {
    refusal.kind = TAreaRefusalKind::kDiskFull;
    return refusal;
  }
  if (entriesNeeded > static_cast<std::int64_t>(freeEntries.size())) {
    refusal.kind = TAreaRefusalKind::kDirectoryFull;
    return refusal;
  }
  // The lowest free blocks and entries, as МикроДос takes them.
  plan.blocks.assign(freeBlocks.begin(), freeBlocks.begin() + blocksNeeded);
  plan.entries.assign(freeEntries.begin(), freeEntries.begin() + entriesNeeded);
  return std::nullopt;
}

// Expects exactly as many blocks as the content needs; one more and content.size() - from would
// wrap around. Of 20000 bytes the tenth block gets 1568, then 96 of 1Ah up to 1664, then 384 of
// E5h.
void TFileArea::CopyRecords(std::span<const std::uint8_t> content, std::span<const int> blocks) {
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto at = static_cast<std::size_t>(blocks[b] * kBlockSize);
    const std::size_t from = b * kBlockSize;
    const std::size_t count = std::min<std::size_t>(kBlockSize, content.size() - from);
    auto target = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), count, target);
    // The last record padded with 1Ah, the rest of the block erased.
    const std::size_t recordEnd = static_cast<std::size_t>(
        CeilDiv(static_cast<std::int64_t>(count), kRecordSize) * kRecordSize);
    std::fill(target + static_cast<std::ptrdiff_t>(count),
              target + static_cast<std::ptrdiff_t>(recordEnd), kEndOfText);
    std::fill(target + static_cast<std::ptrdiff_t>(recordEnd), target + kBlockSize, kFree);
  }
}

void TFileArea::WriteEntries(const TNewFile& file, const TPutPlan& plan) {
  for (std::size_t extent = 0; extent < plan.entries.size(); ++extent) {
    // A fresh entry has the archived bit and the name's high bits clear, so a replacement does not
    // inherit them from the old file.
    TDirectoryEntry entry;
    entry.user = static_cast<std::uint8_t>(file.user);
    entry.name = plan.name.name;
    entry.type = plan.name.type;
    entry.readOnly = file.readOnly;
    entry.system = file.system;
    entry.extent = static_cast<int>(extent);
    const auto recordsBefore = static_cast<std::int64_t>(extent) * kRecordsPerExtent;
    // 157 records give 128 in extent 0 and 29 in extent 1. The most is 80h, which fits the byte.
    entry.records =
        static_cast<std::uint8_t>(std::min(kRecordsPerExtent, plan.records - recordsBefore));
    const std::size_t firstBlock = extent * kBlocksPerEntry;
    // With 10 blocks, extent 1 takes the last two and its other six numbers stay 0, meaning no
    // block.
    for (std::size_t i = 0; i < entry.blocks.size() && firstBlock + i < plan.blocks.size(); ++i) {
      entry.blocks[i] = static_cast<std::uint16_t>(plan.blocks[firstBlock + i]);
    }
    entry.Write(EntryBytes(std::span(bytes_), plan.entries[extent]));
  }
}

std::optional<TAreaRefusal> TFileArea::Remove(std::span<const TCatalogFile> files) {
  const TDirectory directory = Directory();
  if (auto refusal = DirectoryRefusal(directory)) return refusal;
  std::vector<const TCatalogFile*> found;
  for (const TCatalogFile& file : files) {
    // The entries freed are those of the file found now, not those in the caller's copy, which may
    // be older than the directory.
    const TCatalogFile* stored = FindFile(directory, file.user, {file.name, file.type});
    if (stored == nullptr) {
      return TAreaRefusal{
          .kind = TAreaRefusalKind::kNoSuchFile, .user = file.user, .fileName = file.FileName()};
    }
    found.push_back(stored);
  }
  // Freeing waits until all files are found, so one missing name leaves the others in place. A
  // file listed twice is merely erased twice.
  for (const TCatalogFile* file : found) FreeEntries(*file);
  return std::nullopt;
}

std::optional<TAreaRefusal> TFileArea::SetAttributes(int user, const std::string& fileName,
                                                     bool readOnly, bool system) {
  const TCpmNameCheck check = ParseCpmName(fileName);
  if (!check.name) {
    return TAreaRefusal{.kind = TAreaRefusalKind::kBadName, .nameProblem = check.problem};
  }
  const TDirectory directory = Directory();
  if (auto refusal = DirectoryRefusal(directory)) return refusal;
  const TCatalogFile* file = FindFile(directory, user, *check.name);
  if (file == nullptr) {
    return TAreaRefusal{
        .kind = TAreaRefusalKind::kNoSuchFile, .user = user, .fileName = check.name->FileName()};
  }
  // Each extent has its own entry with its own attribute bits, so all are rewritten alike. Reading
  // the entry first preserves its archived bit, records and blocks.
  for (int index : file->entries) {
    TDirectoryEntry entry = TDirectoryEntry::Read(EntryBytes(std::span(bytes_), index));
    entry.readOnly = readOnly;
    entry.system = system;
    entry.Write(EntryBytes(std::span(bytes_), index));
  }
  return std::nullopt;
}

// Returns copies, each file once however many patterns it matches; an empty pattern list selects
// nothing.
std::vector<TCatalogFile> MatchingFiles(const TDirectory& directory,
                                        const std::vector<std::string>& patterns,
                                        std::optional<int> user) {
  std::vector<TCatalogFile> files;
  for (const TCatalogFile& file : directory.files) {
    if (user && file.user != *user) continue;
    if (std::any_of(patterns.begin(), patterns.end(),
                    [&](const std::string& pattern) { return MatchesPattern(file, pattern); })) {
      files.push_back(file);
    }
  }
  return files;
}

}  // namespace morvane
