/*
 * Exercises a file area held in memory: names are parsed, files are put, replaced, removed and
 * given attributes, and the result is read back through the directory, the file content or the raw
 * bytes. Blocks are 2048 bytes; blocks 0 and 1 hold 128 directory entries of 32 bytes, and files
 * start at block 2. A change returns an empty optional on success and a TAreaRefusal otherwise,
 * and a refused change must leave the bytes as they were. A directory once read does not follow
 * later changes, so tests read it again when they need the new state.
 */
#include "disk/file_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::DataArea;
using testing::PatternBytes;
using testing::TEntryFields;

// In blocks of 2048 bytes this is 392 and a rest of 1024 bytes that makes no block. The two floppy
// areas below, without the 40960 bytes before them, are exactly 390 and 380 blocks.
constexpr std::int64_t kSlotArea = 803840;
constexpr std::int64_t kFloppy82Area = 839680 - 40960;
constexpr std::int64_t kFloppy80Area = 819200 - 40960;

// Leaves the attributes and `replace` at their defaults; a test that needs them sets them on the
// result. The name is passed on as given, so lower-case and bad names reach Put unaltered.
TNewFile NewFile(const std::string& name, Bytes content, int user = 0) {
  TNewFile file;
  file.fileName = name;
  file.user = user;
  file.content = std::move(content);
  return file;
}

// The directory's entry `index`, 32 bytes.
Bytes Entry(const TFileArea& area, int index) {
  // Entries lie back to back from the start of the area, so `index` must be 0 to 127 to stay
  // within the directory. The result is a copy and keeps its bytes when the area changes later.
  const auto at = area.Bytes().begin() + index * 32;
  return Bytes(at, at + 32);
}

// The content as the disk keeps it: whole records, the last padded with 1Ah.
Bytes Padded(Bytes content) {
  // Rounds up to a multiple of 128: 130 bytes become (130 + 127) / 128 = 2 records, 256 bytes.
  // Empty content stays empty and gets no padding record.
  content.resize((content.size() + 127) / 128 * 128, 0x1A);
  return content;
}

TEST(CpmNameTest, NamesAreStoredUpperCaseOrRefused) {
  using P = TCpmNameProblemKind;
  // The whole problem is compared, so a field that does not belong to its kind must stay 0:
  // `length` is set only for a part too long and `character` only for a forbidden one. Of several
  // forbidden characters the first is reported, as "[" for "A[1]". Non-ASCII letters and control
  // characters are another kind, which names no character.
  const struct {
    const char* given;
    const char* stored;  // nullptr: refused
    TCpmNameProblemKind problem;
    std::size_t length;  // of a part too long
    char character;      // one a name cannot hold
  } cases[] = {
      {"GAME.COM", "GAME.COM", P::kNone, 0, 0},
      {"game.com", "GAME.COM", P::kNone, 0, 0},
      {"Readme", "README", P::kNone, 0, 0},
      {"A.B", "A.B", P::kNone, 0, 0},
      {"12345678.123", "12345678.123", P::kNone, 0, 0},
      {"X$#@!%&.('+", "X$#@!%&.('+", P::kNone, 0, 0},
      {"NAME.", "NAME", P::kNone, 0, 0},
      {"123456789.COM", nullptr, P::kNameTooLong, 9, 0},
      {"GAME.COMX", nullptr, P::kTypeTooLong, 4, 0},
      {"", nullptr, P::kNoName, 0, 0},
      {".COM", nullptr, P::kNoName, 0, 0},
      {"A.B.C", nullptr, P::kTwoDots, 0, 0},
      {"MY GAME", nullptr, P::kForbiddenCharacter, 0, ' '},
      {"A*.COM", nullptr, P::kForbiddenCharacter, 0, '*'},
      {"A?", nullptr, P::kForbiddenCharacter, 0, '?'},
      {"B:A", nullptr, P::kForbiddenCharacter, 0, ':'},
      {"A;1", nullptr, P::kForbiddenCharacter, 0, ';'},
      {"A=B", nullptr, P::kForbiddenCharacter, 0, '='},
      {"A<B", nullptr, P::kForbiddenCharacter, 0, '<'},
      {"A,B", nullptr, P::kForbiddenCharacter, 0, ','},
      {"A[1]", nullptr, P::kForbiddenCharacter, 0, '['},
      {"MY_GAME", nullptr, P::kForbiddenCharacter, 0, '_'},
      {"A.C|M", nullptr, P::kForbiddenCharacter, 0, '|'},
      {"A{B}", nullptr, P::kForbiddenCharacter, 0, '{'},
      {"ИГРА.COM", nullptr, P::kUntypeable, 0, 0},
      {"A\tB", nullptr, P::kUntypeable, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const TCpmNameCheck check = ParseCpmName(c.given);
    if (c.stored == nullptr) {
      EXPECT_FALSE(check.name.has_value());
      // The problem carries the name as it was given, not an upper-case form of it.
      EXPECT_EQ(check.problem, (TCpmNameProblem{.kind = c.problem,
                                                .fileName = c.given,
                                                .length = c.length,
                                                .character = c.character}));
    } else {
      ASSERT_TRUE(check.name.has_value()) << static_cast<int>(check.problem.kind);
      EXPECT_EQ(check.problem.kind, P::kNone);
      EXPECT_EQ(check.name->FileName(), c.stored);
      EXPECT_LE(check.name->name.size(), 8u);
    }
  }
}

// The first and last of each range МикроДос can type, and each sign, are
// taken in the name and in the type (lower case stored upper case); the
// characters just beyond each range are refused.
TEST(CpmNameTest, EveryCharacterTheComputerCanTypeIsTaken) {
  for (const char c : std::string("AZaz09!#$%&'()+-@^")) {
    const char stored = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    // The character is tried as the whole name, as the second letter of a name and as the first of
    // a type, so a rule applied to only one part is noticed.
    for (const std::string& given :
         {std::string(1, c), std::string("X") + c + ".C", std::string("X.") + c + "C"}) {
      SCOPED_TRACE(given);
      const TCpmNameCheck check = ParseCpmName(given);
      ASSERT_TRUE(check.name.has_value()) << static_cast<int>(check.problem.kind);
      EXPECT_NE(check.name->FileName().find(stored), std::string::npos);
      // And a put takes it.
      TFileArea area = TFileArea::Formatted(kFloppy82Area);
      EXPECT_FALSE(area.Put(NewFile(given, Bytes(10, 1))).has_value());
    }
  }
  // "[" follows "Z", "`" comes before "a" and "{" follows "z", while "/" and ":" enclose the
  // digits. "@", just before "A", is missing here because it is one of the signs taken above.
  for (const char c : std::string("[/:`{\"\x7F")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_FALSE(ParseCpmName(std::string("X") + c).name.has_value());
  }
}

TEST(CpmNameTest, PatternsMatchTheNamesAsStored) {
  // A pattern is held against the name as displayed, where the dot appears only with a type. So
  // "*.COM" does not match a file named COM without a type, and "GAME" does not match GAME.COM.
  // "*.*" is an exception, as it also matches README, which has no dot.
  const struct {
    const char* pattern;
    const char* name;
    const char* type;
    bool matches;
  } cases[] = {
      {"*", "GAME", "COM", true},
      {"*", "README", "", true},
      {"*.*", "GAME", "COM", true},
      {"*.*", "README", "", true},
      {"*.COM", "GAME", "COM", true},
      {"*.com", "GAME", "COM", true},
      {"*.COM", "GAME", "BAS", false},
      {"*.COM", "COM", "", false},
      {"G?ME.*", "GAME", "COM", true},
      {"G?ME.*", "GAMES", "COM", false},
      {"GAME", "GAME", "COM", false},
      {"GAME", "GAME", "", true},
      {"GAME.COM", "GAME", "COM", true},
      {"?.*", "AB", "C", false},
      {"*E*", "README", "", true},
      {"*E*", "GAME", "COM", true},
      {"*X*", "GAME", "COM", false},
      {"A*B", "AXXB", "", true},
      // Names as stored, which a foreign disk may hold: a wildcard matches
      // a "*" or "?" in them; a lower-case letter of a pattern matches
      // either case, an upper-case one only itself, as a stored lower-case
      // letter is another character on the computer.
      {"*", "*", "COM", true},
      {"*", "A*", "", true},
      {"*.COM", "*", "COM", true},
      {"*.*", "A?", "", true},
      {"?*", "*", "", true},
      {"A?", "A*", "", true},
      {"low.COM", "low", "COM", true},
      {"LOW.COM", "low", "COM", false},
      {"low.com", "LOW", "COM", true},
      {"l*", "low", "COM", true},
      {"*", "", "", true},
      {"..", "..", "", true},
      {"?", ".", "", true},
  };
  for (const auto& c : cases) {
    // The fields are filled directly, without ParseCpmName, which would refuse names such as "*"
    // or an empty one.
    TCatalogFile file;
    file.name = c.name;
    file.type = c.type;
    EXPECT_EQ(MatchesPattern(file, c.pattern), c.matches) << c.pattern << " " << file.FileName();
  }
}

// Sizes around records, blocks and extents, the fifth bit of EX and S2: the
// file reads back as its whole records, its entries carry the extent numbers
// the reader reads, and the directory is good.
TEST(FileAreaTest, PutFilesReadBackWithTheirExtents) {
  // An extent is 128 records of 128 bytes, 16384 bytes, and takes one entry. 540000 bytes fill 32
  // extents (524288 bytes) and leave 15712, which is 123 records in a 33rd entry. A size that ends
  // exactly on an extent has 128 in its last entry and no empty one after it, while an empty file
  // still takes one entry with 0 records.
  const struct {
    std::int64_t size;
    int entries;
    int lastRecords;
  } cases[] = {
      {0, 1, 0},       {1, 1, 1},         {128, 1, 1},      {129, 1, 2},     {2048, 1, 16},
      {2049, 1, 17},   {16384, 1, 128},   {16385, 2, 1},    {32768, 2, 128}, {262144, 16, 128},
      {262145, 17, 1}, {540000, 33, 123}, {798720, 49, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TFileArea area = TFileArea::Formatted(kSlotArea);
    // The size also serves as the pattern's seed.
    const Bytes content = PatternBytes(c.size, static_cast<unsigned>(c.size));
    TNewFile file = NewFile("data.bin", content, 5);
    ASSERT_FALSE(area.Put(file).has_value());
    const TDirectory directory = area.Directory();
    ASSERT_EQ(directory.health, TDirectoryHealth::kGood);
    ASSERT_EQ(directory.files.size(), 1u);
    const TCatalogFile& stored = directory.files[0];
    EXPECT_EQ(stored.user, 5);
    EXPECT_EQ(stored.FileName(), "DATA.BIN");
    EXPECT_EQ(stored.size, (c.size + 127) / 128 * 128);
    EXPECT_EQ(area.FileContent(stored), Padded(content));
    ASSERT_EQ(static_cast<int>(stored.entries.size()), c.entries);
    for (int extent = 0; extent < c.entries; ++extent) {
      const Bytes entry = Entry(area, stored.entries[static_cast<std::size_t>(extent)]);
      // Byte 12 holds the low five bits of the extent number and byte 14 the rest: extent 31 is 31
      // and 0, extent 32 is 0 and 1.
      EXPECT_EQ(entry[12], extent % 32) << extent;
      EXPECT_EQ(entry[14], extent / 32) << extent;
      EXPECT_EQ(entry[13], 0);
      EXPECT_EQ(entry[15], extent == c.entries - 1 ? c.lastRecords : 128) << extent;
    }
    // Space is counted in whole blocks: 2049 bytes use 4 KiB, and an empty file uses none.
    EXPECT_EQ(directory.UsedKiB(), (c.size + 2047) / 2048 * 2);
    // The first blocks after the directory, in order.
    for (std::size_t i = 0; i < stored.blocks.size(); ++i) {
      // Blocks 0 and 1 are the directory, so the first block of a file in a fresh area is 2.
      EXPECT_EQ(stored.blocks[i], static_cast<int>(i) + 2);
    }
  }
}

TEST(FileAreaTest, TheLastBlockHoldsPaddingAndNoOldData) {
  // Stale bytes of 0x55 differ from the content, the padding and the filler, so each byte below
  // shows who wrote it last.
  TFileArea area(Bytes(static_cast<std::size_t>(kSlotArea), 0x55));
  // A directory of free entries over an area of stale bytes.
  Bytes bytes = area.Bytes();
  std::fill(bytes.begin(), bytes.begin() + 4096, 0xE5);
  area = TFileArea(bytes);
  ASSERT_FALSE(area.Put(NewFile("A", Bytes(130, 0x11))).has_value());
  const Bytes& after = area.Bytes();
  // Block 2 starts at byte 4096. The 130 bytes of content are padded with 1Ah to two records, 256
  // bytes, the rest of the block is filled with E5h, and the next block is left alone.
  const std::size_t block = 2 * 2048;
  EXPECT_EQ(after[block + 129], 0x11);
  EXPECT_EQ(after[block + 130], 0x1A);
  EXPECT_EQ(after[block + 255], 0x1A);
  EXPECT_EQ(after[block + 256], 0xE5);
  EXPECT_EQ(after[block + 2047], 0xE5);
  EXPECT_EQ(after[block + 2048], 0x55);
}

TEST(FileAreaTest, EntriesHoldNameUserAndAttributes) {
  TFileArea area = TFileArea::Formatted(kFloppy82Area);
  TNewFile file = NewFile("ab.c", Bytes(300, 1), 15);
  file.readOnly = true;
  file.system = true;
  ASSERT_FALSE(area.Put(file).has_value());
  // The attributes are the top bits of the type's letters: read-only on the first, system on the
  // second, even when that letter is a padding space. 300 bytes make 3 records in byte 15. The
  // last 16 bytes hold up to eight block numbers of two bytes each, low byte first, here just
  // block 2.
  const Bytes expected{15,  'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 'C' | 0x80, ' ' | 0x80,
                       ' ', 0,   0,   0,   3,   2,   0,   0,   0,   0,          0,
                       0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
  EXPECT_EQ(Entry(area, 0), expected);
  const TCatalogFile stored = area.Directory().files.at(0);
  EXPECT_TRUE(stored.readOnly);
  EXPECT_TRUE(stored.system);

  // Both attributes are set to the values given, so a call also clears what it passes as false.
  // The name is matched in either case, but the user number must be right: user 0 has no such
  // file.
  ASSERT_FALSE(area.SetAttributes(15, "AB.C", false, true).has_value());
  EXPECT_FALSE(area.Directory().files.at(0).readOnly);
  EXPECT_TRUE(area.Directory().files.at(0).system);
  ASSERT_FALSE(area.SetAttributes(15, "ab.c", true, false).has_value());
  EXPECT_TRUE(area.Directory().files.at(0).readOnly);
  EXPECT_FALSE(area.Directory().files.at(0).system);
  EXPECT_EQ(area.SetAttributes(0, "AB.C", true, false)->kind, TAreaRefusalKind::kNoSuchFile);
}

// A multi-extent file's attributes are set on every entry, as the reader
// takes them from the first and another tool may take them from any.
TEST(FileAreaTest, AttributesCoverEveryExtent) {
  TFileArea area = TFileArea::Formatted(kSlotArea);
  ASSERT_FALSE(area.Put(NewFile("BIG", Bytes(40000, 7))).has_value());
  ASSERT_FALSE(area.SetAttributes(0, "BIG", true, true).has_value());
  const TDirectory directory = area.Directory();
  // 40000 bytes are more than two extents of 16384, so there are three entries to mark.
  ASSERT_EQ(directory.files.at(0).entries.size(), 3u);
  for (int index : directory.files.at(0).entries) {
    EXPECT_EQ(Entry(area, index)[9] & 0x80, 0x80) << index;
    EXPECT_EQ(Entry(area, index)[10] & 0x80, 0x80) << index;
  }
}

TEST(FileAreaTest, RemoveFreesEntriesAndBlocksForTheNextFile) {
  TFileArea area = TFileArea::Formatted(kFloppy82Area);
  // This file takes entries 0 and 1 and blocks 2 to 11. TWO then gets entry 2 and blocks 12 and
  // 13, and the second ONE, which is another file because its user is 1, gets entry 3 and block
  // 14.
  ASSERT_FALSE(area.Put(NewFile("ONE", Bytes(20000, 1))).has_value());
  ASSERT_FALSE(area.Put(NewFile("TWO", Bytes(3000, 2))).has_value());
  ASSERT_FALSE(area.Put(NewFile("ONE", Bytes(100, 3), 1)).has_value());
  TDirectory directory = area.Directory();
  ASSERT_EQ(directory.files.size(), 3u);
  ASSERT_FALSE(area.Remove(MatchingFiles(directory, {"one"}, 0)).has_value());

  directory = area.Directory();
  EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
  ASSERT_EQ(directory.files.size(), 2u);
  EXPECT_EQ(directory.files[0].FileName(), "TWO");
  EXPECT_EQ(directory.files[1].user, 1);
  EXPECT_EQ(directory.UsedKiB(), 4 + 2);
  // A removed entry is overwritten in all its 32 bytes, not just marked free in the first.
  EXPECT_EQ(Entry(area, 0), Bytes(32, 0xE5));
  EXPECT_EQ(Entry(area, 1), Bytes(32, 0xE5));
  // The freed blocks 2 to 11 are taken first again.
  ASSERT_FALSE(area.Put(NewFile("THREE", Bytes(5000, 4))).has_value());
  // Files are listed by their first entries: the new one comes first.
  const TCatalogFile three = area.Directory().files.front();
  EXPECT_EQ(three.FileName(), "THREE");
  EXPECT_EQ(three.blocks, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(three.entries, (std::vector<int>{0}));
  // A file listed twice is removed once, without a refusal. `directory` was read before THREE was
  // put, but TWO still has the same entry and blocks, so its record there remains valid.
  EXPECT_EQ(area.Remove(std::vector<TCatalogFile>{directory.files[0], directory.files[0]}),
            std::nullopt);
}

TEST(FileAreaTest, ReplaceTakesTheOldFilesPlace) {
  TFileArea area = TFileArea::Formatted(kFloppy80Area);
  // Nearly full: the new version fits only once the old one is gone.
  ASSERT_FALSE(area.Put(NewFile("FILL", Bytes(740 * 1024, 1))).has_value());
  ASSERT_FALSE(area.Put(NewFile("GAME.COM", Bytes(16 * 1024, 2))).has_value());
  TNewFile newer = NewFile("game.com", Bytes(16 * 1024, 3));
  // Without this flag a put over an existing name is refused with kExists.
  newer.replace = true;
  ASSERT_FALSE(area.Put(newer).has_value());
  const TDirectory directory = area.Directory();
  ASSERT_EQ(directory.files.size(), 2u);
  EXPECT_EQ(area.FileContent(directory.files[1]), Bytes(16 * 1024, 3));
  EXPECT_EQ(directory.FreeKiB(), 0);
}

// An area of `areaSize` bytes is built from `entries`, then `file` is put and must give exactly
// `refusal`. Fields not set in `refusal` are compared at their defaults.
struct RefusalCase {
  const char* name;
  std::int64_t areaSize;
  std::vector<TEntryFields> entries;
  TNewFile file;
  TAreaRefusal refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. It prints the case's name instead of a dump of the bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<TEntryFields> FullDirectory() {
  std::vector<TEntryFields> entries;
  // Each of the 128 files has one record in a block of its own, 2 to 129. The directory is full
  // while 390 - 128 = 262 blocks, 524 KiB, are still free in a slot.
  for (int i = 0; i < 128; ++i) entries.push_back({0, "F" + std::to_string(i), "", 0, 1, {2 + i}});
  return entries;
}

std::vector<TEntryFields> AllButOne(std::vector<TEntryFields> entries) {
  entries.pop_back();
  return entries;
}

// Files over the blocks from 2 up to (not including) `end`.
std::vector<TEntryFields> FilledTo(int end) {
  std::vector<TEntryFields> entries;
  // Each file is one entry of up to eight blocks with 16 records per block. Up to 388 that is 386
  // blocks in 49 entries, the last with only two blocks, which leaves 79 entries free.
  for (int first = 2, n = 0; first < end; first += 8, ++n) {
    TEntryFields entry{0, "F" + std::to_string(n), "", 0, 0, {}};
    for (int b = first; b < std::min(first + 8, end); ++b) entry.blocks.push_back(b);
    entry.records = static_cast<int>(entry.blocks.size()) * 16;
    entries.push_back(entry);
  }
  return entries;
}

// A refusal for want of room: what NEW (or `fileName`) needs and finds free
// on a medium of `mediumBlocks`.
TAreaRefusal Space(TAreaRefusalKind kind, std::int64_t neededKiB, std::int64_t freeKiB,
                   int mediumBlocks, int neededEntries, int freeEntries,
                   const char* fileName = "NEW") {
  // The medium's size leaves out the two directory blocks: 392 blocks give 780 KiB, the most that
  // files can take.
  return {.kind = kind,
          .fileName = fileName,
          .neededKiB = neededKiB,
          .freeKiB = freeKiB,
          .mediumKiB = (mediumBlocks - 2) * 2,
          .mediumBlocks = mediumBlocks,
          .neededEntries = neededEntries,
          .freeEntries = freeEntries};
}

TNewFile Sized(const char* name, std::int64_t size, int user = 0) {
  return NewFile(name, Bytes(static_cast<std::size_t>(size), 0x42), user);
}

// kTooLarge is for a file that would not fit even on an empty medium, kDiskFull for one that lacks
// room only now. 757 KiB need 379 blocks, 758 KiB, where 80 cylinders offer 756. 4097 bytes need 3
// blocks where two are free. The damaged directory has two files that both claim block 2, and the
// foreign one has user bytes above 15.
const RefusalCase kRefusalCases[] = {
    {"NameTooLong",
     kSlotArea,
     {},
     Sized("LONGNAME1.COM", 10),
     {.kind = TAreaRefusalKind::kBadName,
      .nameProblem = {.kind = TCpmNameProblemKind::kNameTooLong,
                      .fileName = "LONGNAME1.COM",
                      .length = 9}}},
    {"ForbiddenCharacter",
     kSlotArea,
     {},
     Sized("A*B", 10),
     {.kind = TAreaRefusalKind::kBadName,
      .nameProblem = {.kind = TCpmNameProblemKind::kForbiddenCharacter,
                      .fileName = "A*B",
                      .character = '*'}}},
    {"User16", kSlotArea, {}, Sized("A", 10, 16), {.kind = TAreaRefusalKind::kBadUser, .user = 16}},
    {"UserMinus1",
     kSlotArea,
     {},
     Sized("A", 10, -1),
     {.kind = TAreaRefusalKind::kBadUser, .user = -1}},
    {"Exists",
     kSlotArea,
     {{3, "GAME", "COM", 0, 1, {2}}},
     Sized("game.com", 10, 3),
     {.kind = TAreaRefusalKind::kExists, .user = 3, .fileName = "GAME.COM"}},
    {"DirectoryFull", kSlotArea, FullDirectory(), Sized("NEW", 10),
     Space(TAreaRefusalKind::kDirectoryFull, 2, 524, 392, 1, 0)},
    {"DirectoryTooFullForTheExtents", kSlotArea, AllButOne(FullDirectory()), Sized("NEW", 16385),
     Space(TAreaRefusalKind::kDirectoryFull, 18, 526, 392, 2, 1)},
    {"DiskFull", kFloppy82Area, FilledTo(388), Sized("NEW", 4097),
     Space(TAreaRefusalKind::kDiskFull, 6, 4, 390, 1, 79)},
    {"DiskFullByOneByte", kSlotArea, FilledTo(391), Sized("NEW", 2049),
     Space(TAreaRefusalKind::kDiskFull, 4, 2, 392, 1, 79)},
    {"TooLargeForEightyCylinders",
     kFloppy80Area,
     {},
     Sized("BIG", 757 * 1024),
     Space(TAreaRefusalKind::kTooLarge, 758, 756, 380, 48, 128, "BIG")},
    {"TooLargeForASlot",
     kSlotArea,
     {},
     Sized("BIG", 798721),
     Space(TAreaRefusalKind::kTooLarge, 782, 780, 392, 49, 128, "BIG")},
    {"DamagedDirectory",
     kSlotArea,
     {{0, "A", "", 0, 1, {2}}, {0, "B", "", 0, 1, {2}}, {0, "C", "", 0, 1, {4}}},
     Sized("NEW", 10),
     {.kind = TAreaRefusalKind::kDirectoryNotGood, .health = TDirectoryHealth::kDamaged}},
    {"NotAMicroDosDirectory",
     kSlotArea,
     {{0x31, "A", "", 0, 1, {2}}, {0x20, "B", "", 0, 1, {3}}},
     Sized("NEW", 10),
     {.kind = TAreaRefusalKind::kDirectoryNotGood, .health = TDirectoryHealth::kNotMicroDos}},
};

class FileAreaRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FileAreaRefusalTest, RefusedAndNothingChanged) {
  const RefusalCase& c = GetParam();
  TFileArea area(DataArea(c.entries, static_cast<std::size_t>(c.areaSize)));
  // Has to be a copy; a reference would follow the area and the last comparison could not fail.
  const Bytes before = area.Bytes();
  const std::optional<TAreaRefusal> refusal = area.Put(c.file);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind, c.refusal.kind);
  EXPECT_EQ(*refusal, c.refusal);
  EXPECT_EQ(area.Bytes(), before);
}

// The names become parts of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Put, FileAreaRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A put that needs exactly the entries left takes them: the last free
// entry, and the last two for a file of two extents.
TEST(FileAreaTest, APutTakesTheDirectorysLastEntries) {
  // 16385 bytes are one more than an extent holds and need two entries, just what 126 used ones
  // leave.
  const struct {
    int used;
    std::int64_t size;
  } cases[] = {{127, 10}, {126, 16385}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.used);
    std::vector<TEntryFields> entries = FullDirectory();
    entries.resize(static_cast<std::size_t>(c.used));
    TFileArea area(DataArea(entries, static_cast<std::size_t>(kSlotArea)));
    const std::optional<TAreaRefusal> refusal = area.Put(Sized("LAST", c.size));
    // The streamed text is evaluated only when the assertion fails, so the empty optional is not
    // read on success.
    ASSERT_FALSE(refusal.has_value()) << static_cast<int>(refusal->kind);
    const TDirectory directory = area.Directory();
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    EXPECT_EQ(directory.files.size(), static_cast<std::size_t>(c.used) + 1);
    // Many blocks are still free, so this refusal comes from the entries alone.
    EXPECT_EQ(area.Put(Sized("MORE", 1))->kind, TAreaRefusalKind::kDirectoryFull);
  }
}

TEST(FileAreaTest, ChangesOfADamagedDirectoryAreRefused) {
  TFileArea area(
      DataArea({{0, "A", "", 0, 1, {2}}, {0, "B", "", 0, 1, {2}}, {0, "C", "", 0, 1, {4}}},
               static_cast<std::size_t>(kSlotArea)));
  const Bytes before = area.Bytes();
  const TDirectory directory = area.Directory();
  EXPECT_EQ(area.Remove(std::span(directory.files).first(1))->kind,
            TAreaRefusalKind::kDirectoryNotGood);
  // C shares no block with another file, yet its change is refused too: the state of the whole
  // directory decides, not that of the file.
  EXPECT_EQ(area.SetAttributes(0, "C", true, false)->kind, TAreaRefusalKind::kDirectoryNotGood);
  EXPECT_EQ(area.Bytes(), before);
}

// The floppy's cylinders bound the blocks: an 80-cylinder floppy gives out
// blocks below 380 only, an 82-cylinder one below 390, a slot below 392.
TEST(FileAreaTest, BlocksStayWithinTheMedium) {
  const struct {
    std::int64_t areaSize;
    int blocks;
  } cases[] = {{kFloppy80Area, 380}, {kFloppy82Area, 390}, {kSlotArea, 392}};
  for (const auto& c : cases) {
    TFileArea area = TFileArea::Formatted(c.areaSize);
    EXPECT_EQ(area.MediumBlocks(), c.blocks);
    // The largest file that fits, all blocks but the directory's two: 378, 388 or 390 of them. The
    // last of these needs 49 of the 128 entries, so the refusal below is for want of blocks, not
    // of entries.
    const std::int64_t fileBytes = (c.blocks - 2) * 2048;
    ASSERT_FALSE(area.Put(Sized("ALL", fileBytes)).has_value()) << c.blocks;
    const TDirectory directory = area.Directory();
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    EXPECT_EQ(directory.files.at(0).blocks.back(), c.blocks - 1);
    EXPECT_EQ(directory.FreeKiB(), 0);
    EXPECT_EQ(area.Put(Sized("ONE", 1))->kind, TAreaRefusalKind::kDiskFull);
  }
}

TEST(FileAreaTest, MatchingFilesByUserAndPatterns) {
  TFileArea area(DataArea({{0, "GAME", "COM", 0, 1, {2}},
                           {1, "GAME", "COM", 0, 1, {3}},
                           {0, "README", "", 0, 1, {4}},
                           {0, "EDIT", "COM", 0, 1, {5}}},
                          static_cast<std::size_t>(kSlotArea)));
  const TDirectory directory = area.Directory();
  // A file is found when one of the patterns matches it, and files come in directory order. No
  // user given means the files of all users; otherwise only that user's are found.
  const struct {
    std::vector<std::string> patterns;
    std::optional<int> user;
    std::vector<std::string> found;  // "user:NAME"
  } cases[] = {
      {{"*"}, 0, {"0:GAME.COM", "0:README", "0:EDIT.COM"}},
      {{"*"}, std::nullopt, {"0:GAME.COM", "1:GAME.COM", "0:README", "0:EDIT.COM"}},
      {{"*.com"}, 1, {"1:GAME.COM"}},
      {{"readme", "e*"}, 0, {"0:README", "0:EDIT.COM"}},
      {{"X*"}, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const TCatalogFile& file : MatchingFiles(directory, c.patterns, c.user)) {
      found.push_back(std::to_string(file.user) + ":" + file.FileName());
    }
    EXPECT_EQ(found, c.found) << c.patterns.front();
  }
}

}  // namespace
}  // namespace morvane
