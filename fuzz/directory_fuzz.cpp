// A directory that the input makes, judged alone for a medium of any size,
// then read from a floppy or an image slot into a catalog and its JSON
// report.

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/catalog_json.h"
#include "disk/directory.h"
#include "disk/disk_catalog.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/field_texts.h"
#include "fuzz/fuzz_support.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"

namespace morvane::fuzz {
namespace {

using TEntries = std::array<std::uint8_t, kDirectorySize>;

// The index is not checked; callers keep it from 0 to kDirectoryEntries - 1.
const std::uint8_t* Entry(const TEntries& entries, int index) {
  return entries.data() + static_cast<std::size_t>(index) * kDirectoryEntrySize;
}

// Byte 12 gives the low five bits and byte 14 counts steps of 32, so 1 in both means extent 33.
// The top three bits of byte 12 are masked off here and must be zero only in a good directory.
int ExtentNumber(const std::uint8_t* entry) {
  return (entry[12] & 0x1F) + 32 * entry[14];
}

// Eight block numbers of two bytes fill bytes 16 to 31, low byte first: 2C 01 is block 300. i runs
// from 0 to 7.
int BlockAt(const std::uint8_t* entry, int i) {
  return entry[16 + 2 * i] | entry[17 + 2 * i] << 8;
}

// What every directory promises, whatever its bytes.
void CheckDirectory(const TDirectory& directory, const TEntries& entries, int mediumBlocks) {
  const int capacity = std::min(mediumBlocks, kMaxBlockNumber + 1);
  const std::int64_t fileBytes = std::max(0, capacity - kDirectoryBlocks) * kBlockSize;
  MORVANE_FUZZ_CHECK(directory.capacityBlocks == capacity);

  int inUse = 0;
  std::set<int> fileEntries;
  for (int i = 0; i < kDirectoryEntries; ++i) {
    const std::uint8_t user = Entry(entries, i)[0];
    if (user != 0xE5) ++inUse;
    if (user <= 15) fileEntries.insert(i);
  }

  // Every entry of a file belongs to exactly one file; the size never
  // exceeds what the blocks hold nor the file's last extent. In a good
  // directory the entries are in extent order and the size comes from the
  // last extent.
  const bool good = directory.health == TDirectoryHealth::kGood;
  std::set<int> seen;
  std::vector<int> allBlocks;
  for (const TCatalogFile& file : directory.files) {
    MORVANE_FUZZ_CHECK(file.user >= 0 && file.user <= 15);
    MORVANE_FUZZ_CHECK(file.name.size() <= 8 && file.type.size() <= 3);
    MORVANE_FUZZ_CHECK(!file.entries.empty());
    std::size_t blockCount = 0;
    int previousExtent = -1;
    for (int index : file.entries) {
      MORVANE_FUZZ_CHECK(seen.insert(index).second);
      MORVANE_FUZZ_CHECK(fileEntries.count(index) == 1);
      const std::uint8_t* entry = Entry(entries, index);
      MORVANE_FUZZ_CHECK(entry[0] == file.user);
      MORVANE_FUZZ_CHECK(!good || ExtentNumber(entry) >= previousExtent);
      previousExtent = std::max(previousExtent, ExtentNumber(entry));
      for (int i = 0; i < 8; ++i) blockCount += BlockAt(entry, i) != 0 ? 1 : 0;
    }
    MORVANE_FUZZ_CHECK(file.blocks.size() == blockCount);
    const std::int64_t blockBytes = static_cast<std::int64_t>(blockCount) * kBlockSize;
    MORVANE_FUZZ_CHECK(file.size >= 0);
    MORVANE_FUZZ_CHECK(file.size <= blockBytes);
    MORVANE_FUZZ_CHECK(file.size <= (std::int64_t{previousExtent} + 1) * 16384);
    if (good) {
      const std::uint8_t* last = Entry(entries, file.entries.back());
      const std::int64_t lastSize = std::int64_t{ExtentNumber(last)} * 16384 + last[15] * 128;
      MORVANE_FUZZ_CHECK(file.size == std::min(lastSize, blockBytes));
    }
    MORVANE_FUZZ_CHECK(AttributeText(file).size() == 3);
    allBlocks.insert(allBlocks.end(), file.blocks.begin(), file.blocks.end());
  }
  MORVANE_FUZZ_CHECK(seen == fileEntries);

  std::set<int> faulty;
  for (const TDirectoryProblem& problem : directory.problems) {
    MORVANE_FUZZ_CHECK(problem.entry >= 0 && problem.entry < kDirectoryEntries);
    const std::string text = DirectoryProblemText(problem);
    MORVANE_FUZZ_CHECK(text.starts_with("entry " + std::to_string(problem.entry) + " "));
    MORVANE_FUZZ_CHECK(text.find('\n') == std::string::npos);
    faulty.insert(problem.entry);
  }
  if (faulty.empty()) {
    MORVANE_FUZZ_CHECK(directory.health == TDirectoryHealth::kGood);
  } else if (faulty.size() * 2 > static_cast<std::size_t>(inUse)) {
    MORVANE_FUZZ_CHECK(directory.health == TDirectoryHealth::kNotMicroDos);
  } else {
    MORVANE_FUZZ_CHECK(directory.health == TDirectoryHealth::kDamaged);
  }

  const int fileBlocks = std::max(0, capacity - kDirectoryBlocks);
  MORVANE_FUZZ_CHECK(directory.usedBlocks >= 0 && directory.usedBlocks <= fileBlocks);
  MORVANE_FUZZ_CHECK(directory.UsedKiB() + directory.FreeKiB() == fileBlocks * 2);
  MORVANE_FUZZ_CHECK(!DirectorySummaryText(directory).empty());

  if (directory.health != TDirectoryHealth::kGood) return;
  // A good directory has nothing out of range: every entry a file's, each
  // extent possible on the medium, every block the medium's and no block
  // twice, so no file is larger than the medium.
  MORVANE_FUZZ_CHECK(static_cast<int>(fileEntries.size()) == inUse);
  for (int index : fileEntries) {
    const std::uint8_t* entry = Entry(entries, index);
    MORVANE_FUZZ_CHECK(entry[15] <= 0x80);
    MORVANE_FUZZ_CHECK((entry[12] & 0xE0) == 0);
    MORVANE_FUZZ_CHECK(ExtentNumber(entry) == 0 || ExtentNumber(entry) * 16384 < fileBytes);
    // Control bytes after the name's first are a note, never damage.
    MORVANE_FUZZ_CHECK((entry[1] & 0x7F) >= 0x20 && (entry[1] & 0x7F) != 0x7F);
  }
  std::set<int> distinct;
  for (int block : allBlocks) {
    MORVANE_FUZZ_CHECK(block >= kDirectoryBlocks && block < capacity);
    MORVANE_FUZZ_CHECK(distinct.insert(block).second);
  }
  MORVANE_FUZZ_CHECK(directory.usedBlocks == static_cast<int>(distinct.size()));
  for (const TCatalogFile& file : directory.files) MORVANE_FUZZ_CHECK(file.size <= fileBytes);
}

// Compares a directory read through a disk file with one parsed straight from the same bytes, so
// reading at a wrong offset or with a wrong block count shows up.
bool SameDirectory(const TDirectory& a, const TDirectory& b) {
  return a.files == b.files && a.problems == b.problems && a.notes == b.notes &&
         a.health == b.health && a.usedBlocks == b.usedBlocks &&
         a.capacityBlocks == b.capacityBlocks;
}

// The directory's verdict as the report names it for a script, in every
// language alike.
const char* ScriptHealthName(TDirectoryHealth health) {
  switch (health) {
    case TDirectoryHealth::kGood:
      return "good";
    case TDirectoryHealth::kDamaged:
      return "damaged";
    case TDirectoryHealth::kNotMicroDos:
      break;
  }
  return "not a МикроДос directory";
}

// The report holds what the directory holds, as numbers and texts a script
// can take.
void CheckJson(const nlohmann::json& object, const TDirectory& directory) {
  const nlohmann::json& files = object.at("files");
  MORVANE_FUZZ_CHECK(files.size() == directory.files.size());
  for (std::size_t i = 0; i < directory.files.size(); ++i) {
    const TCatalogFile& file = directory.files[i];
    MORVANE_FUZZ_CHECK(files[i].at("user") == file.user);
    MORVANE_FUZZ_CHECK(files[i].at("name") == file.FileName());
    MORVANE_FUZZ_CHECK(files[i].at("size") == file.size);
    MORVANE_FUZZ_CHECK(files[i].at("blocks") == file.blocks);
  }
  MORVANE_FUZZ_CHECK(object.at("health") == ScriptHealthName(directory.health));
  MORVANE_FUZZ_CHECK(object.at("used_kib") == directory.UsedKiB());
  MORVANE_FUZZ_CHECK(object.at("free_kib") == directory.FreeKiB());
  MORVANE_FUZZ_CHECK(object.at("problems").size() == directory.problems.size());
  MORVANE_FUZZ_CHECK(object.at("notes").size() == directory.notes.size());
}

}  // namespace
}  // namespace morvane::fuzz

// The first three bytes choose the medium and the rest become directory entries. The directory is
// parsed and judged in memory first, then written to a file and read back through the catalog,
// where it must give the same result and a matching report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  TInput input(data, size);
  const std::uint8_t kind = input.Byte();
  const int mediumBlocks = (input.Byte() | input.Byte() << 8) % 600;
  TEntries entries;
  // E5h marks unused entries, so a short input leaves the remainder empty instead of full of
  // zeros, which would be entries of user 0. Input beyond the directory size is ignored.
  entries.fill(0xE5);
  const std::span<const std::uint8_t> rest = input.Rest();
  std::copy_n(rest.begin(), std::min(rest.size(), entries.size()), entries.begin());

  const TDirectory directory = ParseDirectory(entries, mediumBlocks);
  CheckDirectory(directory, entries, mediumBlocks);

  // The same directory read from a file: a floppy of either common size or
  // of the medium's blocks, or slot 2 of an image. The file's name may hold
  // any bytes, as a name given on the command line may.
  const std::string name = TScratchDir::Name("directory");
  const bool image = kind % 4 == 3;
  std::int64_t fileSize = 0;
  if (image) {
    fileSize = HddImageSize(2);
    WriteFile(name, {}, static_cast<std::uintmax_t>(fileSize));
    TEntries empty;
    empty.fill(0xE5);
    // The new file reads as zeros, which would make files of user 0 in slot 1. It needs an erased
    // directory for the check that it is empty and good.
    WriteAt(name, SlotOffset(1), empty);
    WriteAt(name, SlotOffset(2), entries);
  } else {
    // The last size is never less than a whole directory, so the write below stays within the file
    // even for a medium of 0 blocks. Index 3 cannot occur, as that kind takes the image branch.
    const std::int64_t sizes[] = {
        kFloppySize82Cylinders, kFloppySize80Cylinders,
        kSystemAreaSize + std::max<std::int64_t>(kDirectorySize, mediumBlocks * kBlockSize)};
    fileSize = sizes[kind % 4];
    WriteFile(name, {}, static_cast<std::uintmax_t>(fileSize));
    WriteAt(name, kSystemAreaSize, entries);
  }
  // The kind byte goes in unchanged, so it may be a control byte or invalid UTF-8, and the report
  // must still parse as JSON.
  const std::string shownName = std::string("card") + static_cast<char>(kind) + ".hdd";

  TDiskReader disk(name);
  if (image) {
    const TImageCatalog catalog = ReadImageCatalog(disk);
    MORVANE_FUZZ_CHECK(catalog.slots.size() == 2);
    MORVANE_FUZZ_CHECK(catalog.slots[0].files.empty());
    MORVANE_FUZZ_CHECK(catalog.slots[0].health == TDirectoryHealth::kGood);
    const TDirectory& slot = catalog.slots[1];
    // A slot is judged with the full range of block numbers, not with the input's medium size.
    MORVANE_FUZZ_CHECK(SameDirectory(slot, ParseDirectory(entries, kMaxBlockNumber + 1)));
    CheckDirectory(slot, entries, kMaxBlockNumber + 1);
    const nlohmann::json report = nlohmann::json::parse(cli::ImageCatalogJson(shownName, catalog));
    MORVANE_FUZZ_CHECK(report.at("image").is_string());
    MORVANE_FUZZ_CHECK(report.at("slots").size() == 2);
    MORVANE_FUZZ_CHECK(report.at("slots")[1].at("slot") == 2);
    CheckJson(report.at("slots")[1], slot);
  } else {
    const TFloppyCatalog catalog = ReadFloppyCatalog(disk);
    MORVANE_FUZZ_CHECK(catalog.mediumBlocks == BlocksInDataArea(fileSize - kSystemAreaSize));
    MORVANE_FUZZ_CHECK(catalog.directory.has_value());
    // The block count comes from the file's length here, so it can differ from the one the input
    // chose.
    MORVANE_FUZZ_CHECK(
        SameDirectory(*catalog.directory, ParseDirectory(entries, catalog.mediumBlocks)));
    CheckDirectory(*catalog.directory, entries, catalog.mediumBlocks);
    const nlohmann::json report = nlohmann::json::parse(cli::FloppyCatalogJson(shownName, catalog));
    MORVANE_FUZZ_CHECK(report.at("floppy").is_string());
    CheckJson(report, *catalog.directory);
  }
  return 0;
}
