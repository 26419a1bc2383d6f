/*
 * Checks how directory bytes are turned into a catalog of files, sizes, free space, problems,
 * notes and a health verdict. A test describes entries as field lists, DataArea lays them out as
 * raw directory bytes, and a Parse helper hands those to ParseDirectory with the medium's size in
 * blocks. An entry's place in the list is the number that problems, notes and a file's entry list
 * refer to, so reordering a list changes what is expected. Faults that are simpler to make in
 * bytes are patched in between layout and parsing. The larger groups are tables of named rows run
 * by parameterised tests, with problem lists compared whole and in order.
 */
#include "disk/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "testing/floppy_maker.h"

namespace morvane {

// Names a problem in failure messages.
void PrintTo(const TDirectoryProblem& p, std::ostream* os) {
  *os << "{entry " << p.entry << ", kind " << static_cast<int>(p.kind) << ", " << p.fileName
      << ", byte " << p.byte << ", records " << p.records << ", extent " << p.extent << ", block "
      << p.block << ", other entry " << p.otherEntry << ", medium blocks " << p.mediumBlocks
      << ", bytes " << p.bytes << ", block bytes " << p.blockBytes << "}";
}

namespace {

using testing::DataArea;
using testing::TEntryFields;
using K = TDirectoryProblemKind;

// Blocks of 2 KiB numbered 0 to 391, the first two being the directory itself; 392 (188h) is thus
// the lowest number that lies outside.
constexpr int kSlotBlocks = 392;

// The fixed-size span needs at least kDirectorySize bytes in the area; a shorter vector would be
// undefined behaviour, not a failed test.
TDirectory Parse(const std::vector<std::uint8_t>& area, int mediumBlocks = kSlotBlocks) {
  return ParseDirectory(std::span(area).first<kDirectorySize>(), mediumBlocks);
}

// Entries land in list order, so the first is entry 0 at byte 0 and the second entry 1 at byte 32.
TDirectory Parse(const std::vector<TEntryFields>& entries, int mediumBlocks = kSlotBlocks) {
  return Parse(DataArea(entries, kDirectorySize), mediumBlocks);
}

// Free space is what remains after the two directory blocks, at 2 KiB a block: 380 blocks give 378
// * 2 = 756. A medium of 500 blocks gives no more than one of 392, because no entry may name a
// block above 391.
TEST(DirectoryTest, EmptyAreaHasNoFilesAndAllBlocksFree) {
  const struct {
    int mediumBlocks;
    std::int64_t freeKiB;
  } cases[] = {{392, 780}, {390, 776}, {380, 756}, {500, 780}, {10, 16}};
  for (const auto& c : cases) {
    // The element type is spelled out because a bare {} would fit both Parse overloads and not
    // compile.
    TDirectory directory = Parse(std::vector<TEntryFields>{}, c.mediumBlocks);
    EXPECT_TRUE(directory.files.empty());
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    EXPECT_EQ(directory.UsedKiB(), 0);
    EXPECT_EQ(directory.FreeKiB(), c.freeKiB) << c.mediumBlocks;
  }
}

// Several users, a file over three extents (given out of order), the
// attribute bits, a deleted entry, an empty type.
TEST(DirectoryTest, CatalogSizesAndAttributes) {
  // BIG.DAT has extents 2, 0 and 1 at entries 0, 2 and 5. GAME.COM's second extent is marked
  // read-only while its first is not, which shows whether the attributes come from extent 0 or are
  // gathered from the whole file.
  std::vector<TEntryFields> entries{
      {0, "BIG", "DAT", 2, 0x11, {20, 21}},
      {0, "MDOS", "SYS", 0, 0x80, {2, 3, 4, 5, 6, 7, 8, 9}, true, true, false},
      {0, "BIG", "DAT", 0, 0x80, {10, 11, 12, 13, 14, 15, 16, 17}, false, false, true},
      {3, "GAME", "COM", 0, 0x80, {30, 31, 32, 33, 34, 35, 36, 37}},
      {0xE5, "OLD", "TXT", 0, 0x10, {40}},
      {0, "BIG", "DAT", 1, 0x80, {18, 19, 22, 23, 24, 25, 26, 27}},
      {15, "NOTYPE", "", 0, 0x00, {}},
      {3, "GAME", "COM", 1, 0x00, {}, true},
  };
  TDirectory directory = Parse(entries);
  ASSERT_EQ(directory.health, TDirectoryHealth::kGood);
  ASSERT_TRUE(directory.problems.empty());

  // BIG.DAT has two full extents and 17 records in the last: 32768 + 2176 = 34944 bytes. GAME.COM
  // stays writable, as its extent 0 says, and its empty extent 1 adds neither size nor blocks. The
  // deleted OLD.TXT must not appear.
  const struct {
    int user;
    const char* fileName;
    std::int64_t size;
    bool readOnly, system, archived;
    std::vector<int> blocks;
  } expected[] = {
      {0,
       "BIG.DAT",
       2 * 16384 + 0x11 * 128,
       false,
       false,
       true,
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 20, 21}},
      {0, "MDOS.SYS", 16384, true, true, false, {2, 3, 4, 5, 6, 7, 8, 9}},
      {3, "GAME.COM", 16384, false, false, false, {30, 31, 32, 33, 34, 35, 36, 37}},
      {15, "NOTYPE", 0, false, false, false, {}},
  };
  // An ASSERT, because the loop below indexes the expected table by the parsed file's position and
  // would run past its end if there were more files.
  ASSERT_EQ(directory.files.size(), std::size(expected));
  for (std::size_t i = 0; i < directory.files.size(); ++i) {
    const TCatalogFile& file = directory.files[i];
    SCOPED_TRACE(expected[i].fileName);
    EXPECT_EQ(file.user, expected[i].user);
    EXPECT_EQ(file.FileName(), expected[i].fileName);
    EXPECT_EQ(file.size, expected[i].size);
    EXPECT_EQ(file.readOnly, expected[i].readOnly);
    EXPECT_EQ(file.system, expected[i].system);
    EXPECT_EQ(file.archived, expected[i].archived);
    EXPECT_EQ(file.blocks, expected[i].blocks);
  }
  // Entry numbers in extent order, not in directory order.
  EXPECT_EQ(directory.files[0].entries, (std::vector<int>{2, 5, 0}));
  // 18 + 8 + 8 blocks of 2 KiB; the deleted entry's block is free.
  EXPECT_EQ(directory.UsedKiB(), 68);
  // 392 blocks less 2 for the directory and 34 in use leave 356, or 712 KiB.
  EXPECT_EQ(directory.FreeKiB(), (392 - 2 - 34) * 2);
}

// One file of many extents: extent n's number is S2 * 32 + EX, so a file
// of more than 16 extents (256 KiB) needs EX's fifth bit and one of more
// than 32 (512 KiB) needs S2. Every extent but the last holds eight blocks;
// the last holds as many as its records need.
struct LargeFileCase {
  const char* name;
  int extents;
  // In records of 128 bytes, 80h being a full extent of 16384 bytes.
  int lastRecords;  // RC of the last extent
  bool backwards;   // the directory lists the last extent first
  // All extents but the last count in full: 17 extents with 3 records in the last give 16 * 16384
  // + 3 * 128 = 262528.
  std::int64_t size;
};

// GoogleTest finds PrintTo through the argument's namespace, so it must stay in the same one as
// the type; without it a failure would show the row as raw bytes.
void PrintTo(const LargeFileCase& c, std::ostream* os) {
  *os << c.name;
}

// The rows sit on both sides of each carry. Extent 15 is the last that fits EX's low four bits, 16
// needs the fifth, 31 fills all five, and 32 is EX 0 with S2 1. A reader that dropped a bit would
// take 16 or 32 for a second extent 0. The longest row needs 47 * 8 + 4 = 380 blocks, within the
// 390 available.
const LargeFileCase kLargeFileCases[] = {
    {"SixteenExtents", 16, 0x80, false, 262144},
    {"SeventeenExtents", 17, 3, false, 262528},
    {"SeventeenExtentsListedBackwards", 17, 3, true, 262528},
    {"ThirtyTwoExtents", 32, 0x80, false, 524288},
    {"ThirtyThreeExtents", 33, 1, false, 524416},
    {"ThirtyThreeExtentsListedBackwards", 33, 1, true, 524416},
    {"FortyEightExtentsListedBackwards", 48, 0x40, true, 778240},
};

// Runs its test once for each row of kLargeFileCases.
class DirectoryLargeFileTest : public ::testing::TestWithParam<LargeFileCase> {};

// Builds the file extent by extent and records the blocks as it goes, then optionally reverses the
// entries. The expected blocks stay in extent order either way, so a parser that followed
// directory order would fail the backward rows.
TEST_P(DirectoryLargeFileTest, ExtentsAreOrderedByTheirWholeNumber) {
  const LargeFileCase& c = GetParam();
  std::vector<TEntryFields> entries;
  std::vector<int> blocks;
  // Numbering starts past the directory's own blocks, since a file that names one of those is
  // reported as damaged.
  int nextBlock = kDirectoryBlocks;
  for (int extent = 0; extent < c.extents; ++extent) {
    const bool last = extent == c.extents - 1;
    const int records = last ? c.lastRecords : 0x80;
    TEntryFields entry{0, "BIG", "DAT", extent, records, {}};
    // Sixteen records of 128 bytes fill a 2 KiB block, so the count is rounded up: 3 records take
    // 1 block, 40h take 4 and 80h take 8.
    for (int i = 0; i < (records + 15) / 16; ++i) entry.blocks.push_back(nextBlock++);
    blocks.insert(blocks.end(), entry.blocks.begin(), entry.blocks.end());
    entries.push_back(entry);
  }
  // Extent i sits at entry i, or counted from the end when listed backwards: of 17 extents, extent
  // 0 is then entry 16.
  std::vector<int> entryOrder;
  for (int i = 0; i < c.extents; ++i) entryOrder.push_back(c.backwards ? c.extents - 1 - i : i);
  // Must follow the loop that gathers the blocks, which relies on the entries being made in
  // ascending extent order.
  if (c.backwards) std::reverse(entries.begin(), entries.end());

  TDirectory directory = Parse(entries);
  ASSERT_EQ(directory.health, TDirectoryHealth::kGood) << directory.problems.size() << " problems";
  ASSERT_EQ(directory.files.size(), 1u);
  const TCatalogFile& file = directory.files[0];
  EXPECT_EQ(file.FileName(), "BIG.DAT");
  EXPECT_EQ(file.size, c.size);
  EXPECT_EQ(file.blocks, blocks) << "the blocks in extent order";
  EXPECT_EQ(file.entries, entryOrder) << "the entries in extent order";
  EXPECT_EQ(directory.UsedKiB(), 2 * static_cast<std::int64_t>(blocks.size()));
}

// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(LargeFiles, DirectoryLargeFileTest, ::testing::ValuesIn(kLargeFileCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The user number is part of a file's identity. Were the two merged, both entries would claim
// extent 0 and one would be reported as a duplicate.
TEST(DirectoryTest, SameNameOfAnotherUserIsAnotherFile) {
  TDirectory directory = Parse({{0, "A", "COM", 0, 1, {2}}, {1, "A", "COM", 0, 2, {3}}});
  ASSERT_EQ(directory.files.size(), 2u);
  EXPECT_EQ(directory.files[0].size, 128);
  EXPECT_EQ(directory.files[1].size, 256);
}

// One directory with at most a few faults, and the verdict and problems it must give.
struct HealthCase {
  const char* name;
  std::vector<TEntryFields> entries;
  // Edits the raw bytes after the entries are laid out and before they are parsed.
  void (*damage)(std::vector<std::uint8_t>& area);
  // May be smaller than 392, which makes blocks that the format allows but the medium lacks.
  int mediumBlocks;
  TDirectoryHealth health;
  // The complete list in the order reported; fields left out must hold their defaults, because
  // whole structures are compared.
  std::vector<TDirectoryProblem> problems;
};

void PrintTo(const HealthCase& c, std::ostream* os) {
  *os << c.name;
}

// Lets a row without byte damage be called like the others, with no null pointer to test for.
void NoDamage(std::vector<std::uint8_t>&) {}
// Entry 1 starts at byte 32 with its user byte, and the name follows in bytes 1 to 8, so this is
// the name's second character.
void ControlCharacterInSecondName(std::vector<std::uint8_t>& area) {
  area[32 + 2] = 0x07;
}
// The name's first character, where a control character counts as damage and not just as a note.
void ControlCharacterFirstInSecondName(std::vector<std::uint8_t>& area) {
  area[32 + 1] = 0x00;
}
// The user byte of entry 1; 5Ah is neither a user number nor the E5h of a free entry, so the entry
// is reported as no file at all.
void UserByte5Ah(std::vector<std::uint8_t>& area) {
  area[32] = 0x5A;
}

// Two good neighbours keep a directory with one bad entry at kDamaged. Once more than half of the
// entries in use are faulty, the verdict becomes kNotMicroDos, as the row with two bad entries of
// three shows.
std::vector<TEntryFields> ThreeGoodFiles() {
  return {{0, "A", "COM", 0, 8, {2}}, {0, "B", "COM", 0, 8, {3}}, {0, "C", "COM", 0, 8, {4}}};
}

// Replaces B.COM at entry 1 and thereby frees block 3 for the new entry to use; blocks 2 and 4
// still belong to A.COM and C.COM.
std::vector<TEntryFields> WithSecond(TEntryFields second) {
  std::vector<TEntryFields> entries = ThreeGoodFiles();
  entries[1] = std::move(second);
  return entries;
}

// A bad block is named by the first limit it breaks. Block 392 is past the format's last number,
// 391; block 385 is valid there but missing from a medium of 380 blocks. When two files claim a
// block, the later entry is at fault and otherEntry names the earlier one. A record count of 81h
// is 129, one more than an extent holds.
const HealthCase kHealthCases[] = {
    {"Good", ThreeGoodFiles(), NoDamage, 392, TDirectoryHealth::kGood, {}},
    {"BlockBeyondDsm",
     WithSecond({0, "B", "COM", 0, 8, {3, 0x188}}),
     NoDamage,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1, .kind = K::kBlockBeyondDsm, .fileName = "B.COM", .block = 392}}},
    {"BlockBeyondTheMedium",
     WithSecond({0, "B", "COM", 0, 8, {385}}),
     NoDamage,
     380,
     TDirectoryHealth::kDamaged,
     {{.entry = 1,
       .kind = K::kBlockBeyondMedium,
       .fileName = "B.COM",
       .block = 385,
       .mediumBlocks = 380}}},
    {"BlockClaimedTwice",
     WithSecond({0, "B", "COM", 0, 8, {2}}),
     NoDamage,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1,
       .kind = K::kBlockClaimedTwice,
       .fileName = "B.COM",
       .block = 2,
       .otherEntry = 0}}},
    {"DirectoryBlock",
     WithSecond({0, "B", "COM", 0, 8, {1}}),
     NoDamage,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1, .kind = K::kDirectoryBlock, .fileName = "B.COM", .block = 1}}},
    {"ControlCharactersAreNoDamage",
     ThreeGoodFiles(),
     ControlCharacterInSecondName,
     392,
     TDirectoryHealth::kGood,
     {}},
    {"NameBeginsWithAControlCharacter",
     ThreeGoodFiles(),
     ControlCharacterFirstInSecondName,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1, .kind = K::kControlFirst, .fileName = "?.COM"}}},
    {"TooManyRecords",
     WithSecond({0, "B", "COM", 0, 0x81, {3}}),
     NoDamage,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1, .kind = K::kTooManyRecords, .fileName = "B.COM", .records = 129}}},
    {"NoFile",
     ThreeGoodFiles(),
     UserByte5Ah,
     392,
     TDirectoryHealth::kDamaged,
     {{.entry = 1, .kind = K::kNoFile, .byte = 0x5A}}},
    {"MostEntriesFaulty",
     {{0, "A", "COM", 0, 8, {2}}, {0, "B", "COM", 0, 8, {900}}, {0, "C", "COM", 0, 8, {901}}},
     NoDamage,
     392,
     TDirectoryHealth::kNotMicroDos,
     {{.entry = 1, .kind = K::kBlockBeyondDsm, .fileName = "B.COM", .block = 900},
      {.entry = 2, .kind = K::kBlockBeyondDsm, .fileName = "C.COM", .block = 901}}},
};

// Runs its test once for each row of kHealthCases.
class DirectoryHealthTest : public ::testing::TestWithParam<HealthCase> {};

// The area is kept in a variable so that the damage function can change it before it is parsed.
TEST_P(DirectoryHealthTest, VerdictNamesTheEntries) {
  const HealthCase& c = GetParam();
  std::vector<std::uint8_t> area = DataArea(c.entries, kDirectorySize);
  c.damage(area);
  TDirectory directory = Parse(area, c.mediumBlocks);
  EXPECT_EQ(directory.health, c.health);
  EXPECT_EQ(directory.problems, c.problems);
}

INSTANTIATE_TEST_SUITE_P(Health, DirectoryHealthTest, ::testing::ValuesIn(kHealthCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Control bytes after a name's first character damage nothing: real
// floppies hold a 00h in a file's type, and the computer lists and uses the
// file. They are noted, the verdict stays good, and the file is read.
TEST(DirectoryTest, ControlBytesInANameAreANote) {
  // Within an entry, bytes 1 to 8 are the name and 9 to 11 the type. The character at fault is
  // shown as a question mark.
  const struct {
    const char* name;
    std::size_t offset;  // in the second entry
    std::uint8_t value;
    std::string fileName;  // as the note names it
    bool innerBlank;       // the blanks before the control character are noted too
  } cases[] = {
      {"NulInTheType", 11, 0x00, "B.CO?", false},
      {"NulAsTheTypesFirst", 9, 0x00, "B.?OM", false},
      {"BellInTheName", 2, 0x07, "B?.COM", false},
      {"DeleteInTheName", 8, 0x7F, "B      ?.COM", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> area = DataArea(ThreeGoodFiles(), kDirectorySize);
    area[32 + c.offset] = c.value;
    TDirectory directory = Parse(area);
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    EXPECT_TRUE(directory.problems.empty());
    std::vector<TDirectoryProblem> notes{
        {.entry = 1, .kind = K::kControlCharacters, .fileName = c.fileName}};
    // B is padded with blanks to eight characters. With 7Fh in the eighth, the six blanks between
    // are no longer trailing padding but part of the name, so a second note follows the first.
    if (c.innerBlank) {
      notes.push_back({.entry = 1, .kind = K::kUntypeable, .fileName = c.fileName, .byte = ' '});
    }
    EXPECT_EQ(directory.notes, notes);
    // A noted file is still listed with its block, and that block still counts: three files of one
    // block each make 6 KiB.
    ASSERT_EQ(directory.files.size(), 3u);
    EXPECT_EQ(directory.files[1].blocks, std::vector<int>{3});
    EXPECT_EQ(directory.UsedKiB(), 6);
  }
}

// A zero user byte means user 0, not a free entry, so the 4096 bytes hold 128 entries in use.
// Their names begin with 00h, which is a fault, and nothing is left to speak for a real directory.
TEST(DirectoryTest, ZeroedAreaIsNotAMicroDosDirectory) {
  std::vector<std::uint8_t> area(kDirectorySize, 0);
  TDirectory directory = Parse(area);
  EXPECT_EQ(directory.health, TDirectoryHealth::kNotMicroDos);
  EXPECT_EQ(directory.problems.size(), 128u);
}

// Block 3 is claimed by both A.COM and B.COM but counts once, and block 500 does not exist and so
// does not count. B.COM's block 4 still does, although its entry is faulty.
TEST(DirectoryTest, FaultyBlocksAreNotCountedAsUsed) {
  TDirectory directory = Parse({{0, "A", "COM", 0, 8, {2, 3}},
                                {0, "B", "COM", 0, 8, {3, 500, 4}},
                                {0, "C", "COM", 0, 8, {5}}});
  EXPECT_EQ(directory.health, TDirectoryHealth::kDamaged);
  EXPECT_EQ(directory.usedBlocks, 4);  // 2, 3, 4 and 5
}

// The extent number is EX's low 5 bits plus S2 * 32, and a file's size, from
// its last extent, never exceeds what its blocks hold: an entry that says
// otherwise is damaged and named, and the size shown is the blocks'.
struct ExtentCase {
  const char* name;
  std::vector<TEntryFields> entries;
  void (*damage)(std::vector<std::uint8_t>& area);
  int mediumBlocks;
  // What must be shown after the size has been cut to what the blocks hold, and 0 where extent 0
  // is absent.
  std::int64_t size;  // of B.COM
  std::vector<TDirectoryProblem> problems;
};

void PrintTo(const ExtentCase& c, std::ostream* os) {
  *os << c.name;
}

// Here bytes is the size the extent number and record count claim, and blockBytes what the file's
// blocks can hold. For 11h records on one block that is 17 * 128 = 2176 against 2048.
TDirectoryProblem SizeBeyond(int entry, const char* fileName, std::int64_t bytes,
                             std::int64_t blockBytes) {
  return {.entry = entry,
          .kind = K::kSizeBeyondBlocks,
          .fileName = fileName,
          .bytes = bytes,
          .blockBytes = blockBytes};
}

// Of entry 1.
TDirectoryProblem ExtentPast(const char* fileName, int extent, std::int64_t bytes) {
  // Here bytes is the room the medium has for files: (392 - 2) * 2048 = 798720. Extent 49 would
  // begin at 49 * 16384 = 802816, past that; extent 48 begins at 786432 and still fits. With 380
  // blocks the room is 774144 and extent 48 is out too.
  return {.entry = 1,
          .kind = K::kExtentPastMedium,
          .fileName = fileName,
          .extent = extent,
          .bytes = bytes};
}

// Byte 12 of an entry is EX. 20h is the lowest bit above the five that belong to the extent
// number, and OR leaves those five as they were.
void SecondExBit5(std::vector<std::uint8_t>& area) {
  area[32 + 12] |= 0x20;
}

// B.COM over extents 0 to `lastExtent`, 16384 bytes each on 8 blocks from
// block 3 on, the last with `lastRecords` records on the blocks they need.
std::vector<TEntryFields> LongFile(int lastExtent, int lastRecords) {
  // A.COM takes entry 0 and block 2, so that B.COM's extent n is at entry n + 1.
  std::vector<TEntryFields> entries{{0, "A", "COM", 0, 8, {2}}};
  int block = 3;
  for (int extent = 0; extent <= lastExtent; ++extent) {
    const int records = extent == lastExtent ? lastRecords : 0x80;
    TEntryFields entry{0, "B", "COM", extent, records, {}};
    for (int i = 0; i < (records + 15) / 16; ++i) entry.blocks.push_back(block++);
    entries.push_back(entry);
  }
  return entries;
}

// A size fault is reported at the entry of the file's last extent, even when an earlier one lacks
// the blocks: two full extents claim 32768 bytes, nine blocks hold 18432, and entry 1 is named. A
// record count above 80h gives its own problem and no size problem beside it. Problems come in
// entry order, whichever check finds them.
const ExtentCase kExtentCases[] = {
    {"RecordsOnTheirBlocks",
     WithSecond({0, "B", "COM", 0, 0x11, {3, 5}}),
     NoDamage,
     392,
     0x11 * 128,
     {}},
    {"RecordsFillTheirBlock", WithSecond({0, "B", "COM", 0, 0x10, {3}}), NoDamage, 392, 2048, {}},
    {"FullFileWithEmptyLastExtent",
     {{0, "B", "COM", 0, 0x80, {10, 11, 12, 13, 14, 15, 16, 17}}, {0, "B", "COM", 1, 0, {}}},
     NoDamage,
     392,
     16384,
     {}},
    {"ShortLastExtent", LongFile(1, 1), NoDamage, 392, 16384 + 128, {}},
    {"S2CountsThirtyTwoExtents", LongFile(32, 1), NoDamage, 392, 32 * 16384 + 128, {}},
    {"LastExtentOfTheMedium", LongFile(48, 0x10), NoDamage, 392, 48 * 16384 + 2048, {}},
    {"RecordsBeyondTheirBlock",
     WithSecond({0, "B", "COM", 0, 0x11, {3}}),
     NoDamage,
     392,
     2048,
     {SizeBeyond(1, "B.COM", 2176, 2048)}},
    {"FullExtentOnOneBlock",
     WithSecond({0, "B", "COM", 0, 0x80, {3}}),
     NoDamage,
     392,
     2048,
     {SizeBeyond(1, "B.COM", 16384, 2048)}},
    {"ShortExtentBeforeTheLastNamesTheLast",
     {{0, "B", "COM", 0, 0x80, {10}}, {0, "B", "COM", 1, 0x80, {11, 12, 13, 14, 15, 16, 17, 18}}},
     NoDamage,
     392,
     9 * 2048,
     {SizeBeyond(1, "B.COM", 32768, 18432)}},
    {"TooManyRecordsOnOneBlock",
     WithSecond({0, "B", "COM", 0, 0x81, {3}}),
     NoDamage,
     392,
     2048,
     {{.entry = 1, .kind = K::kTooManyRecords, .fileName = "B.COM", .records = 129}}},
    {"SizeProblemInEntryOrder",
     {{0, "B", "COM", 0, 0x80, {10}},
      {0, "A", "COM", 0, 0x10, {20, 520}},
      {0, "C", "COM", 0, 0x10, {30}},
      {0, "D", "COM", 0, 0x10, {31}}},
     NoDamage,
     392,
     2048,
     {SizeBeyond(0, "B.COM", 16384, 2048),
      {.entry = 1, .kind = K::kBlockBeyondDsm, .fileName = "A.COM", .block = 520}}},
    {"ExBitsAboveTheExtentNumber",
     WithSecond({0, "B", "COM", 0, 0x10, {3}}),
     SecondExBit5,
     392,
     2048,
     {{.entry = 1, .kind = K::kExBitsAbove, .fileName = "B.COM", .byte = 0x20}}},
    {"S2FFh",
     WithSecond({0, "B", "COM", 255 * 32, 0x80, {3}}),
     NoDamage,
     392,
     0,  // no extent 0: the computer opens nothing
     {ExtentPast("B.COM", 8160, 798720)}},
    {"ExtentPastTheMedium",
     WithSecond({0, "B", "COM", 49, 0, {3}}),
     NoDamage,
     392,
     0,  // no extent 0: the computer opens nothing
     {ExtentPast("B.COM", 49, 798720)}},
    {"ExtentPastASmallerMedium",
     WithSecond({0, "B", "COM", 48, 0, {3}}),
     NoDamage,
     380,
     0,  // no extent 0: the computer opens nothing
     {ExtentPast("B.COM", 48, 774144)}},
};

// Runs its test once for each row of kExtentCases.
class DirectoryExtentTest : public ::testing::TestWithParam<ExtentCase> {};

// Compares B.COM with its row, and holds every file in the directory to the bound its blocks set.
TEST_P(DirectoryExtentTest, SizeNeverExceedsTheBlocks) {
  const ExtentCase& c = GetParam();
  std::vector<std::uint8_t> area = DataArea(c.entries, kDirectorySize);
  c.damage(area);
  TDirectory directory = Parse(area, c.mediumBlocks);
  EXPECT_EQ(directory.problems, c.problems);
  // No row here has more than half of its entries at fault, so any problem means kDamaged and
  // never kNotMicroDos.
  EXPECT_EQ(directory.health,
            c.problems.empty() ? TDirectoryHealth::kGood : TDirectoryHealth::kDamaged);
  // Without this flag a directory that lost B.COM would pass, because the size check would not
  // run.
  bool found = false;
  for (const TCatalogFile& file : directory.files) {
    EXPECT_LE(file.size, static_cast<std::int64_t>(file.blocks.size()) * 2048) << file.FileName();
    if (file.FileName() != "B.COM") continue;
    found = true;
    EXPECT_EQ(file.size, c.size);
  }
  EXPECT_TRUE(found);
}

// EX's bits above 1Fh are a fault, not a part of the number: the entry stays
// extent 0 and comes first.
TEST(DirectoryTest, ExBitsAboveTheNumberDoNotMoveTheExtent) {
  // Extent 1 is listed first. With the extra bit, entry 1 has EX 20h; read as part of the number
  // it would be extent 32 and sort after extent 1, leaving the file without its beginning.
  std::vector<std::uint8_t> area = DataArea(
      {{0, "B", "COM", 1, 0x10, {20}}, {0, "B", "COM", 0, 0x80, {10, 11, 12, 13, 14, 15, 16, 17}}},
      kDirectorySize);
  SecondExBit5(area);
  TDirectory directory = Parse(area);
  ASSERT_EQ(directory.files.size(), 1u);
  EXPECT_EQ(directory.files[0].entries, (std::vector<int>{1, 0}));
  EXPECT_EQ(directory.files[0].blocks, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 20}));
  EXPECT_EQ(directory.files[0].size, 16384 + 2048);
  EXPECT_EQ(directory.problems,
            (std::vector<TDirectoryProblem>{
                {.entry = 1, .kind = K::kExBitsAbove, .fileName = "B.COM", .byte = 0x20}}));
}

// Every entry faulty, one of them S2 = FFh with a block beyond the medium:
// each file's size still stays within its one block.
TEST(DirectoryTest, SizesStayWithinBlocksWhenNoEntryIsRight) {
  // The faults in turn: 129 records, an extent far past the medium on a missing block, a block
  // A.COM already holds, and a directory block. The sizes must hold even when the verdict is that
  // this is no directory.
  TDirectory directory = Parse({{0, "A", "COM", 0, 0x81, {2}},
                                {0, "B", "COM", 255 * 32, 0x80, {385}},
                                {0, "C", "COM", 0, 0x10, {2}},
                                {0, "D", "COM", 0, 0x10, {1}}},
                               380);
  EXPECT_EQ(directory.health, TDirectoryHealth::kNotMicroDos);
  ASSERT_EQ(directory.files.size(), 4u);
  // B.COM has no extent 0, which the computer opens first.
  const std::int64_t sizes[] = {2048, 0, 2048, 2048};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(directory.files[i].size, sizes[i]) << directory.files[i].FileName();
  }
}

// What the computer reads of a file: extent 0, 1, 2... each from the first
// entry that holds it, up to an extent of fewer than 128 records or a
// missing one. Where that differs from what the entries say, the entry is
// named and the size shown is what the computer reads.
struct ReadingCase {
  const char* name;
  std::vector<TEntryFields> entries;  // A.COM at entry 0, B.COM from entry 1
  std::int64_t size;                  // of B.COM
  // The blocks that are read come first, in reading order, followed by those of entries that
  // reading does not reach or passes over.
  std::vector<int> blocks;            // of B.COM, those read first
  std::vector<TDirectoryProblem> problems;
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
  *os << c.name;
}

// Shifts B.COM's entries up by one, so problems name them from 1. The good A.COM also keeps the
// faulty share at no more than half: a lone bad entry would otherwise turn the verdict into
// kNotMicroDos.
std::vector<TEntryFields> AWith(std::vector<TEntryFields> b) {
  b.insert(b.begin(), {0, "A", "COM", 0, 8, {2}});
  return b;
}

// The blocks of one full extent, 8 * 2048 = 16384 bytes. It must be defined before the tables that
// copy it, since these objects are initialised in the order they are written.
const std::vector<int> kEight{3, 4, 5, 6, 7, 8, 9, 10};

// Reading stops after a short extent: 10h records in extent 0 give 2048 bytes, whatever extent 1
// holds. At a gap it stops where the missing extent would begin, so without extent 1 the size is
// 16384. Of two entries for one extent the earlier in the directory is read and the later is
// named. Backward order alone is no fault.
const ReadingCase kReadingCases[] = {
    {"ShortMiddleExtent",
     AWith({{0, "B", "COM", 0, 0x10, kEight}, {0, "B", "COM", 1, 0x10, {11}}}),
     2048,
     {3, 4, 5, 6, 7, 8, 9, 10, 11},
     {{.entry = 1, .kind = K::kShortExtent, .fileName = "B.COM", .records = 0x10, .extent = 0}}},
    {"EmptyMiddleExtent",
     AWith({{0, "B", "COM", 0, 0x80, kEight},
            {0, "B", "COM", 1, 0, {}},
            {0, "B", "COM", 2, 0x10, {11}}}),
     16384,
     {3, 4, 5, 6, 7, 8, 9, 10, 11},
     {{.entry = 2, .kind = K::kShortExtent, .fileName = "B.COM", .records = 0, .extent = 1},
      // Extent 2 begins at 32768, past the blocks of the two before it.
      SizeBeyond(3, "B.COM", 32768 + 2048, 9 * 2048)}},
    {"MissingMiddleExtent",
     AWith({{0, "B", "COM", 0, 0x80, kEight}, {0, "B", "COM", 2, 0x10, {11}}}),
     16384,
     {3, 4, 5, 6, 7, 8, 9, 10, 11},
     {{.entry = 2, .kind = K::kMissingExtent, .fileName = "B.COM", .extent = 1, .bytes = 16384}}},
    {"MissingFirstExtent",
     AWith({{0, "B", "COM", 1, 0x10, {11}}}),
     0,
     {11},
     {{.entry = 1, .kind = K::kMissingExtent, .fileName = "B.COM", .extent = 0, .bytes = 0}}},
    {"TwoEntriesForTheLastExtent",
     AWith({{0, "B", "COM", 0, 0x10, {3}}, {0, "B", "COM", 0, 0x20, {4, 5}}}),
     2048,
     {3, 4, 5},
     {{.entry = 2,
       .kind = K::kSecondEntryForExtent,
       .fileName = "B.COM",
       .extent = 0,
       .otherEntry = 1}}},
    // The second entry's blocks come after those read, so the file's bytes
    // are those of the first entry and then extent 1.
    {"TwoEntriesForAMiddleExtent",
     AWith({{0, "B", "COM", 0, 0x80, kEight},
            {0, "B", "COM", 0, 0x80, {11, 12, 13, 14, 15, 16, 17, 18}},
            {0, "B", "COM", 1, 0x10, {19}}}),
     16384 + 2048,
     {3, 4, 5, 6, 7, 8, 9, 10, 19, 11, 12, 13, 14, 15, 16, 17, 18},
     {{.entry = 2,
       .kind = K::kSecondEntryForExtent,
       .fileName = "B.COM",
       .extent = 0,
       .otherEntry = 1}}},
    {"ExtentsListedBackwardsAreWhole",
     AWith({{0, "B", "COM", 1, 0x10, {11}}, {0, "B", "COM", 0, 0x80, kEight}}),
     16384 + 2048,
     {3, 4, 5, 6, 7, 8, 9, 10, 11},
     {}},
};

// Runs its test once for each row of kReadingCases.
class DirectoryReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(DirectoryReadingTest, SizeIsWhatTheComputerReads) {
  const ReadingCase& c = GetParam();
  const TDirectory directory = Parse(c.entries);
  EXPECT_EQ(directory.problems, c.problems);
  EXPECT_EQ(directory.health,
            c.problems.empty() ? TDirectoryHealth::kGood : TDirectoryHealth::kDamaged);
  ASSERT_EQ(directory.files.size(), 2u);
  const TCatalogFile& file = directory.files[1];
  EXPECT_EQ(file.size, c.size);
  EXPECT_EQ(file.blocks, c.blocks);
  // Entries that are not read still belong to the file; the one subtracted is A.COM's.
  EXPECT_EQ(file.entries.size(), c.entries.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Reading, DirectoryReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Names the computer lists but МикроДос cannot type are noted, once for a
// file, and leave the directory good: the file is read, got and removed.
TEST(DirectoryTest, NamesMicroDosCannotTypeAreNotes) {
  // Where two notes apply, lower case comes before the untypeable character, whose value is given
  // in byte. The last row is made of unusual characters that can be typed and so expects no note.
  const struct {
    const char* name;
    const char* type;
    std::vector<TDirectoryProblem> notes;  // of entry 1
  } cases[] = {
      {"", "", {{.kind = K::kBlankName}}},
      {"", "COM", {{.kind = K::kBlankName, .fileName = ".COM"}}},
      {".", "", {{.kind = K::kUntypeable, .fileName = ".", .byte = '.'}}},
      {"..", "", {{.kind = K::kUntypeable, .fileName = "..", .byte = '.'}}},
      {"low", "COM", {{.kind = K::kLowerCase, .fileName = "low.COM"}}},
      {"LOW", "com", {{.kind = K::kLowerCase, .fileName = "LOW.com"}}},
      {"A*", "COM", {{.kind = K::kUntypeable, .fileName = "A*.COM", .byte = '*'}}},
      {"A B", "", {{.kind = K::kUntypeable, .fileName = "A B", .byte = ' '}}},
      {"a_b",
       "",
       {{.kind = K::kLowerCase, .fileName = "a_b"},
        {.kind = K::kUntypeable, .fileName = "a_b", .byte = '_'}}},
      {"ZZ09!^", "@-(", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "." + c.type);
    // Two extents of the odd name: one note all the same.
    const TDirectory directory = Parse({{0, "A", "COM", 0, 8, {2}},
                                        {0, c.name, c.type, 0, 0x80, kEight},
                                        {0, c.name, c.type, 1, 0x10, {11}}});
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    EXPECT_TRUE(directory.problems.empty());
    // A copy, as the table is const. The entry number is filled in here because it is the same for
    // all rows: the note names the file's first entry, not the one with its second extent.
    std::vector<TDirectoryProblem> notes = c.notes;
    for (TDirectoryProblem& note : notes) note.entry = 1;
    EXPECT_EQ(directory.notes, notes);
    ASSERT_EQ(directory.files.size(), 2u);
    EXPECT_EQ(directory.files[1].size, 16384 + 2048);
  }
}

INSTANTIATE_TEST_SUITE_P(Extents, DirectoryExtentTest, ::testing::ValuesIn(kExtentCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace morvane
