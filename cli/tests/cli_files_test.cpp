// End-to-end tests of put, get, rm and format, and of inspect on one slot:
// the built program runs on floppies and images that each test makes in its
// own directory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::AllocatedBytes;
using morvane::testing::DataArea;

// These tests drive the put, get, rm, format, inspect and build commands and judge each run by its
// exit code, its printed text and the bytes it leaves behind. A test makes its input files, calls
// Run with the arguments a user would type, then reads the disks and output folders again and
// compares them with what they held before or with computed contents. Three tables feed
// parameterized tests: targets that must behave alike, refusals that must change nothing, and
// spellings of a slot number. Expected sizes count 128-byte records for a file's length and 2 KiB
// blocks for disk space.
class CliFilesTest : public CliTest {
 protected:
  // Runs the program in the test's directory, so that names are short.
  TCliRun Run(const std::vector<std::string>& arguments) {
    return RunMorvaneCli(arguments, WorkingIn(dir_.Path().string()));
  }
};

// One disk for the put, get and rm round trip. The offset and size of the data area tell the test
// which bytes a command may change, so they must agree with the bytes in disk.
struct TargetCase {
  // Becomes part of the test's name, so it must be unique in the table and hold nothing but
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* target;      // as given to the program
  // Differs from target for a slot: card.hdd@2 is the target, while the bytes to compare are those
  // of card.hdd.
  const char* file;        // the file it names
  Bytes disk;              // the file's bytes before
  std::size_t areaOffset;  // where the data area begins in the file
  std::size_t areaSize;
  // Whole 2 KiB blocks of the data area, less the 4 KiB that the directory takes. For 839680
  // bytes: 798720 / 2048 = 390 blocks, or 780 KiB, which leaves 776.
  std::int64_t freeKiB;  // free on the empty disk
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the case as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
  *os << c.name;
}

// The floppies' data area starts at 40960 and runs to the end of the file. Slot 1 of an image
// starts at 41984 and a slot is 803840 bytes, so slot 2 starts at 845824. A slot holds 392 whole
// blocks with 1024 bytes over: 784 KiB less 4 for the directory gives 780.
const TargetCase kTargetCases[] = {
    {"Floppy82", "game.fdd", "game.fdd", EmptyFloppy(839680), 40960, 839680 - 40960, 776},
    {"Floppy80", "game.fdd", "game.fdd", EmptyFloppy(819200), 40960, 819200 - 40960, 756},
    {"Slot2", "card.hdd@2", "card.hdd", EmptyImage(3), 41984 + 803840, 803840, 780},
};

// Adds the parameter to the common fixture, so that the test body can use both Run and GetParam.
class CliFilesTargetTest : public CliFilesTest, public ::testing::WithParamInterface<TargetCase> {};

// Put files of a record, exactly 16 KiB and 16 KiB + 1, get them back as the
// disk keeps them, remove some with a wildcard: only the data area changes,
// and each command says what it did.
TEST_P(CliFilesTargetTest, PutGetRemove) {
  const TargetCase& c = GetParam();
  Make(c.file, c.disk);
  // The three lengths sit around the limits of the format: 100 bytes fill part of one record,
  // 16384 are exactly 128 records, and 16385 need a 129th record and with it a ninth block.
  const Bytes small = PatternBytes(100, 1);
  const Bytes exact = PatternBytes(16384, 2);
  const Bytes over = PatternBytes(16385, 3);
  Make("small.txt", small);
  Make("exact.com", exact);
  Make("over.com", over);

  TCliRun put = Run({"put", c.target, "small.txt", "exact.com", "over.com", "--user", "7"});
  ASSERT_EQ(put.exitCode, 0) << put.err;
  // The size of each file is its records rounded up to 1 KiB, while the total counts blocks of 2
  // KiB. So 100 bytes show as 1 KiB but use 2, and 16385 bytes show as 17 but use 18: 2 + 16 + 18
  // = 36 KiB.
  EXPECT_EQ(put.out,
            "put SMALL.TXT (user 7, 1 KiB)\nput EXACT.COM (user 7, 16 KiB)\n"
            "put OVER.COM (user 7, 17 KiB)\n" +
                std::string(c.target) + ": 3 files, 36 KiB used, " +
                std::to_string(c.freeKiB - 36) + " KiB free\n");
  EXPECT_EQ(put.err, "");
  const Bytes after = Read(c.file);
  // Must hold before the comparisons below, which walk both buffers by the offsets of the first
  // one.
  ASSERT_EQ(after.size(), c.disk.size());
  // For slot 2 this range takes in the image's first 41984 bytes and the whole of slot 1.
  EXPECT_TRUE(std::equal(c.disk.begin(), c.disk.begin() + static_cast<std::ptrdiff_t>(c.areaOffset),
                         after.begin()))
      << "the bytes before the data area";
  const std::size_t areaEnd = c.areaOffset + c.areaSize;
  // For the two floppies the area ends with the file, so this range is empty. For slot 2 it is
  // slot 3, which a write past the slot's end would change.
  EXPECT_TRUE(std::equal(c.disk.begin() + static_cast<std::ptrdiff_t>(areaEnd), c.disk.end(),
                         after.begin() + static_cast<std::ptrdiff_t>(areaEnd)))
      << "the bytes after the data area";

  // The folder for -o is made by the test beforehand.
  std::filesystem::create_directory(Name("out"));
  TCliRun get = Run({"get", c.target, "-o", "out", "--user", "7"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  // The disk keeps a length in records of 128 bytes, so a file comes back padded to a whole
  // record. EXACT.COM is a multiple of 128 and comes back without padding.
  EXPECT_TRUE(Read("out/SMALL.TXT") == Padded(small));
  EXPECT_TRUE(Read("out/EXACT.COM") == exact);
  EXPECT_TRUE(Read("out/OVER.COM") == Padded(over));
  EXPECT_TRUE(Contains(get.out, "got user 7 OVER.COM (17 KiB) as out/OVER.COM\n"));

  // The lower-case pattern has to match names stored in upper case, and SMALL.TXT must survive it.
  TCliRun remove = Run({"rm", c.target, "*.com", "--user", "7"});
  ASSERT_EQ(remove.exitCode, 0) << remove.err;
  EXPECT_EQ(remove.out, "removed user 7 EXACT.COM (16 KiB)\nremoved user 7 OVER.COM (17 KiB)\n" +
                            std::string(c.target) + ": 1 file, 2 KiB used, " +
                            std::to_string(c.freeKiB - 2) + " KiB free\n");
  TCliRun inspect = Run({"inspect", "--files", c.target});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_TRUE(Contains(inspect.out, "Directory: 1 file, 2 KiB used"));
  // One record makes 128 bytes here, though the same file counts as 2 KiB in the line of the
  // directory's total.
  EXPECT_TRUE(Contains(inspect.out, "   7  SMALL.TXT      128  ---\n"));
}

// The generator names each test after its case, as in PutGetRemove/Slot2, instead of by its index.
INSTANTIATE_TEST_SUITE_P(Targets, CliFilesTargetTest, ::testing::ValuesIn(kTargetCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A sparse floppy of over 4 GiB is a floppy of 392 blocks: put, get and rm
// read what its directory addresses, and a change keeps the rest as it was,
// its holes included, up to its last bytes past 4 GiB.
TEST_F(CliFilesTest, AHugeSparseFloppyIsAFloppyOf392Blocks) {
  // 4 GiB plus 1 MiB, so that an offset or size cut to 32 bits would land near the start of the
  // file and be noticed.
  constexpr std::int64_t kSize = (std::int64_t{4} << 30) + (1 << 20);
  // 843776, which is 4096 bytes past the 839680 of an 82-cylinder floppy: the larger file has room
  // for all 392 blocks, not just 390.
  constexpr std::int64_t kAreaEnd = 40960 + 392 * 2048;
  const Bytes floppy = EmptyFloppy(839680);
  const std::string name = Make("huge.fdd", floppy);
  // Growing the file fills the new range with zeros, as holes where the file system supports them.
  // That keeps a test of over 4 GiB cheap.
  std::filesystem::resize_file(name, static_cast<std::uintmax_t>(kSize));
  const Bytes past = PatternBytes(3000, 8);
  // Marks the bytes right behind the last block, where a command that took the area for larger
  // than 392 blocks would write first.
  morvane::testing::WriteBytesAt(name, kAreaEnd, past);
  const Bytes end = PatternBytes(100, 9);
  // The last 100 bytes of the file lie past 4 GiB and show whether a change carried the far end
  // over.
  morvane::testing::WriteBytesAt(name, kSize - 100, end);
  // Measured before any command runs: under 8 MiB allocated means that the file system made holes.
  // The check after put applies only then, since otherwise there is nothing to keep.
  const bool sparse = AllocatedBytes(name) < (std::int64_t{8} << 20);
  const Bytes content = PatternBytes(3000, 1);
  Make("new.com", content);
  std::filesystem::create_directory(Name("out"));

  TCliRun put = Run({"put", "huge.fdd", "new.com"});
  ASSERT_EQ(put.exitCode, 0) << put.err;
  // 3000 bytes are 24 records, 3072 bytes, shown as 3 KiB. They take two blocks, so 4 of the 780
  // free KiB go: 392 blocks are 784 KiB, less 4 for the directory.
  EXPECT_EQ(put.out, "put NEW.COM (user 0, 3 KiB)\nhuge.fdd: 1 file, 4 KiB used, 776 KiB free\n");
  TCliRun get = Run({"get", "huge.fdd", "-o", "out"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  EXPECT_TRUE(Read("out/NEW.COM") == Padded(content));
  // The system area in front of the data area must be the one the floppy was made with.
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, 0, 40960) ==
              Bytes(floppy.begin(), floppy.begin() + 40960));
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kAreaEnd, 3000) == past);
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kSize - 100, 100) == end);
  if (sparse) {
    // Writing the file out in full would allocate more than 4 GiB, far over this bound.
    EXPECT_LT(AllocatedBytes(name), std::int64_t{8} << 20) << "the holes are kept";
  }
  TCliRun remove = Run({"rm", "huge.fdd", "new.com"});
  ASSERT_EQ(remove.exitCode, 0) << remove.err;
  EXPECT_EQ(remove.out,
            "removed user 0 NEW.COM (3 KiB)\nhuge.fdd: 0 files, 0 KiB used, 780 KiB free\n");
  EXPECT_EQ(std::filesystem::file_size(name), static_cast<std::uintmax_t>(kSize));
  // These bytes begin at 839680, where the floppy ended before resize_file grew it, so they are
  // zeros that neither put nor rm had a reason to touch.
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kAreaEnd - 4096, 4096) == Bytes(4096, 0))
      << "the area's last block";
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kAreaEnd, 3000) == past);
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kAreaEnd + 3000, 4096) == Bytes(4096, 0));
  EXPECT_TRUE(morvane::testing::ReadBytesAt(name, kSize - 100, 100) == end);
  // Comes last so that the checks of content have run in any case. The skip records that the one
  // about holes did not.
  if (!sparse) GTEST_SKIP() << "the file system of the temporary directory makes no holes";
}

TEST_F(CliFilesTest, ReplaceAndAttributes) {
  Make("game.fdd", EmptyFloppy(839680));
  Make("game.com", PatternBytes(300, 1));
  ASSERT_EQ(Run({"put", "game.fdd", "game.com"}).exitCode, 0);
  // Changes the file on the computer under the same name, so that the put below meets a GAME.COM
  // of other length and content.
  Make("game.com", PatternBytes(5000, 2));
  TCliRun replace = Run({"put", "game.fdd", "game.com", "--replace", "--read-only", "--system"});
  ASSERT_EQ(replace.exitCode, 0) << replace.err;
  TCliRun inspect = Run({"inspect", "--files", "game.fdd"});
  // 5000 bytes need 40 records, and 40 * 128 = 5120. RS- shows the two attributes asked for and a
  // dash for the one that was not.
  EXPECT_TRUE(Contains(inspect.out, "   0  GAME.COM      5120  RS-\n"));
  std::filesystem::create_directory(Name("out"));
  ASSERT_EQ(Run({"get", "game.fdd", "GAME.COM", "-o", "out"}).exitCode, 0);
  EXPECT_TRUE(Read("out/GAME.COM") == Padded(PatternBytes(5000, 2)));
  // A second get replaces only when asked.
  EXPECT_EQ(Run({"get", "game.fdd", "-o", "out"}).exitCode, 1);
  TCliRun again = Run({"get", "game.fdd", "-o", "out", "--replace"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(CliFilesTest, GetTakesPatternsAndUsers) {
  // Each entry gives the user, the name, the type, a number that is 0 here, the count of records
  // and the blocks. Files start at block 2, since blocks 0 and 1 hold the directory.
  Make("game.fdd", FloppyImage({{0, "GAME", "COM", 0, 1, {2}},
                                {0, "README", "", 0, 1, {3}},
                                {3, "GAME", "BAS", 0, 1, {4}},
                                {3, "EDIT", "COM", 0, 1, {5}}}));
  // Arguments to add to a plain get, and the sorted names then expected in the folder. With no
  // --user only user 0's files come; *.* also takes README, which has no type; several patterns
  // add up.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> written;
  } cases[] = {
      {{}, {"GAME.COM", "README"}},
      {{"*.*"}, {"GAME.COM", "README"}},
      {{"--user", "3"}, {"EDIT.COM", "GAME.BAS"}},
      {{"--user", "all", "game.*"}, {"GAME.BAS", "GAME.COM"}},
      {{"--user", "all", "*.com"}, {"EDIT.COM", "GAME.COM"}},
      {{"G?ME.COM", "readme"}, {"GAME.COM", "README"}},
  };
  for (const auto& c : cases) {
    // Starts each case with an empty folder. Files left from the case before would be refused
    // without --replace and would also be listed as written.
    std::filesystem::remove_all(Name("out"));
    std::filesystem::create_directory(Name("out"));
    std::vector<std::string> arguments{"get", "game.fdd", "-o", "out"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    TCliRun run = Run(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> written;
    // Lists the top level only, so a folder made for a user would show up here as an unexpected
    // name. No two files share a name, so user 3's files belong beside user 0's.
    for (const auto& entry : std::filesystem::directory_iterator(Name("out"))) {
      written.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written) << (c.arguments.empty() ? "" : c.arguments.back());
  }
}

// Names as a foreign disk stores them: "*" and lower case are matched as
// stored, and names no file of this computer can have are got under a safe
// form beside the rest.
TEST_F(CliFilesTest, OddNamesAreMatchedAsStoredAndGot) {
  // The empty name, "." and ".." cannot be file names here. The three must also stay distinct from
  // one another when they are written to one folder.
  Make("odd.fdd", FloppyImage({{0, "*", "COM", 0, 1, {2}},
                               {0, "low", "COM", 0, 1, {3}},
                               {0, "..", "", 0, 1, {4}},
                               {0, "GAME", "COM", 0, 1, {5}},
                               {0, "", "", 0, 1, {6}},
                               {0, ".", "", 0, 1, {7}}}));
  std::filesystem::create_directory(Name("out"));
  TCliRun run = Run({"get", "odd.fdd", "-o", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(Name("out"))) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  // An underscore goes in front of the names that cannot be used: the empty name becomes _, "."
  // becomes _. and ".." becomes _.. while * and lower case stay as stored. The order is that of
  // the character codes, so low.COM comes last.
  EXPECT_EQ(written, (std::vector<std::string>{"*.COM", "GAME.COM", "_", "_.", "_..", "low.COM"}));

  // low.COM fits both arguments, and *.COM is a wildcard that also takes the file whose stored
  // name is an asterisk.
  run = Run({"rm", "odd.fdd", "low.COM", "*.COM"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "removed user 0 low.COM"));
  EXPECT_TRUE(Contains(run.out, "removed user 0 *.COM"));
  EXPECT_TRUE(Contains(run.out, "removed user 0 GAME.COM"));
  run = Run({"inspect", "--files", "odd.fdd"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The three files without the type COM remain, one block of 2 KiB each.
  EXPECT_TRUE(Contains(run.out, "3 files, 6 KiB used"));
  // Entries count from 0, and this one keeps its number although entries 0 and 1 were removed.
  EXPECT_TRUE(Contains(run.out, "note: entry 2 ..: the name holds ."));
}

// Files of several users that share a name are got apart: user 0's into the
// folder given, each other user's into its folder uN; a second get of them
// is refused whole without --replace.
TEST_F(CliFilesTest, UsersThatShareANameAreGotIntoFoldersOfTheirOwn) {
  // README.TXT belongs to users 0, 1 and 3, while ONLY.COM has no namesake. Each file has a block
  // of its own, so the content got can be traced to its entry.
  Make("users.fdd", FloppyImage({{0, "README", "TXT", 0, 1, {2}},
                                 {1, "README", "TXT", 0, 1, {3}},
                                 {3, "README", "TXT", 0, 1, {4}},
                                 {1, "ONLY", "COM", 0, 1, {5}}}));
  std::filesystem::create_directory(Name("out"));
  TCliRun run = Run({"get", "users.fdd", "--user", "all", "-o", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "got user 1 README.TXT (1 KiB) as out/u1/README.TXT\n"));
  const Bytes disk = Read("users.fdd");
  // Gives the one record that a file starting in this block holds. Block 3, for example, begins at
  // 40960 + 3 * 2048 = 47104.
  const auto block = [&disk](int number) {
    const auto at = static_cast<std::ptrdiff_t>(40960 + number * 2048);
    return Bytes(disk.begin() + at, disk.begin() + at + 128);
  };
  EXPECT_EQ(Read("out/README.TXT"), block(2));
  EXPECT_EQ(Read("out/u1/README.TXT"), block(3));
  EXPECT_EQ(Read("out/u3/README.TXT"), block(4));
  // ONLY.COM goes to u1 although its own name clashes with nothing: once names are shared, all
  // files of a user other than 0 go to that user's folder.
  EXPECT_EQ(Read("out/u1/ONLY.COM"), block(5));

  run = Run({"get", "users.fdd", "--user", "all", "-o", "out"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "out/u3/README.TXT exists (--replace replaces it)"));
}

// Each refusal names its reason, exits with 1 (2 for a usage error) and
// leaves every file as it was.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  // The text that follows "morvane-cli: error: ". The test adds a line end to it, so it must run
  // to the end of a line of the output. A case that spans two errors repeats the prefix for the
  // second.
  std::string error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// The files these arguments name are made by the test below, the same set for every case. Where a
// good file stands beside a bad one, as new.com does in Exists and TwoOfOneName, the good one must
// not be written either.
const RefusalCase kRefusalCases[] = {
    {"NameTooLong",
     {"put", "game.fdd", "longname1.com"},
     1,
     "\"longname1.com\": its name has 9 characters, more than 8"},
    {"ForbiddenCharacter",
     {"put", "game.fdd", "my_game.com"},
     1,
     "\"my_game.com\": it holds the character _, which МикроДос cannot take in a name"},
    {"Exists",
     {"put", "game.fdd", "new.com", "game.com"},
     1,
     "game.com: user 0 GAME.COM is there already (replacing it was not asked)\n"
     "morvane-cli: error: nothing was put into game.fdd"},
    {"TwoOfOneName",
     {"put", "game.fdd", "new.com", "out/new.com"},
     1,
     "out/new.com: a second file named NEW.COM"},
    {"DiskFull",
     {"put", "full.fdd", "new.com"},
     1,
     "new.com: the disk is full: 0 KiB free, NEW.COM needs 4 KiB"},
    {"TooLargeForTheCylinders",
     {"put", "small.fdd", "huge.dat"},
     1,
     "huge.dat: HUGE.DAT needs 760 KiB, more than the 756 KiB this disk of 380 blocks holds for "
     "files"},
    {"DamagedDirectory",
     {"put", "damaged.fdd", "new.com"},
     1,
     "new.com: the directory is damaged: nothing is changed in it"},
    {"NameWithAnEscapeSequence",
     {"put", "game.fdd", "a\x1B[31mb.com"},
     1,
     "\"a\\x1B[31mb.com\": it holds characters МикроДос cannot type"},
    {"ADirectoryNamedWithItsSeparator",
     {"put", "game.fdd", "out/"},
     1,
     "opening out/: Is a directory, not a file or a block device to read."},
    {"UserSixteen",
     {"put", "game.fdd", "new.com", "--user", "16"},
     2,
     "option --user takes a user from 0 to 15"},
    {"NoFiles", {"put", "game.fdd"}, 2, "put takes a target and the files to put"},
    {"SlotTheImageLacks",
     {"put", "card.hdd@4", "new.com"},
     1,
     "card.hdd: holds 3 FDD slots, no slot 4"},
    {"ImageWithoutSlot",
     {"put", "card.hdd", "new.com"},
     1,
     "card.hdd is an image: name one of its slots, card.hdd@1 to card.hdd@3"},
    // An image not named .hdd is an image by its size: its boot area and
    // slots are never taken for a floppy's data area.
    {"PutIntoAnImageNotNamedHdd",
     {"put", "card.img", "new.com"},
     1,
     "card.img is an image: name one of its slots, card.img@1 to card.img@2"},
    {"GetFromAnImageNotNamedHdd",
     {"get", "card.img", "-o", "out"},
     1,
     "card.img is an image: name one of its slots, card.img@1 to card.img@2"},
    {"RemoveFromAnImageNotNamedHdd",
     {"rm", "card.img", "*"},
     1,
     "card.img is an image: name one of its slots, card.img@1 to card.img@2"},
    {"SlotZero", {"rm", "card.hdd@0", "*"}, 1, "card.hdd@0: a slot is 1 to 255"},
    {"GetMatchesNothing",
     {"get", "game.fdd", "*.bas"},
     1,
     "game.fdd: no file matches *.bas of user 0"},
    {"GetOutputExists",
     {"get", "game.fdd", "-o", "out"},
     1,
     "out/GAME.COM exists (--replace replaces it)"},
    {"RemoveMatchesNothing",
     {"rm", "game.fdd", "game.com", "nothing.*"},
     1,
     "game.fdd: no file matches nothing.* of user 0"},
    {"RemoveOfAnotherUser",
     {"rm", "game.fdd", "game.com", "--user", "1"},
     1,
     "game.fdd: no file matches game.com of user 1"},
    {"FormatOverAFloppy", {"format", "game.fdd"}, 1, "game.fdd exists (--replace replaces it)"},
    {"FormatFromASlot",
     {"format", "new.fdd", "--system", "card.hdd@1"},
     1,
     "card.hdd@1: a slot has no system area; take a floppy or card.hdd@boot"},
    {"FormatOverItsSystemSource",
     {"format", "game.fdd", "--system", "game.fdd", "--replace"},
     1,
     "game.fdd: names the source of the system area"},
    // A slot is formatted in its place, with --replace only; an image is never
    // replaced by a floppy.
    {"FormatASlotWithoutReplace",
     {"format", "card.hdd@2"},
     1,
     "card.hdd@2 exists and holds 0 files (--replace formats that slot; the rest of card.hdd stays "
     "as it is)"},
    {"FormatASlotTheImageLacks",
     {"format", "card.hdd@4", "--replace"},
     1,
     "card.hdd: holds 3 FDD slots, no slot 4"},
    {"FormatASlotWithASystemArea",
     {"format", "card.hdd@2", "--replace", "--system", "game.fdd"},
     1,
     "card.hdd@2: a slot has no system area; --system is for a floppy"},
    {"FormatASlotWithCylinders",
     {"format", "card.hdd@2", "--replace", "--cylinders", "82"},
     1,
     "card.hdd@2: a slot is 803840 bytes; --cylinders is for a floppy"},
    {"FormatTheBootArea",
     {"format", "card.hdd@boot", "--replace"},
     1,
     "card.hdd@boot: a boot area holds no files to format"},
    {"FormatOverAnImage",
     {"format", "card.hdd", "--replace"},
     1,
     "card.hdd is an image of 3 slots: format does not replace an image with a floppy, --replace "
     "neither; format one of its slots, card.hdd@1 to card.hdd@3, or remove the image first"},
    {"FormatOverAnImageNotNamedHdd",
     {"format", "card.img", "--replace"},
     1,
     "card.img is an image of 2 slots: format does not replace an image with a floppy, --replace "
     "neither; format one of its slots, card.img@1 to card.img@2, or remove the image first"},
    {"FormatCylinders",
     {"format", "new.fdd", "--cylinders", "81"},
     2,
     "option --cylinders takes 80 or 82"},
};

class CliFilesRefusalTest : public CliFilesTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliFilesRefusalTest, RefusedAndNothingChanged) {
  const RefusalCase& c = GetParam();
  Make("game.fdd", FloppyImage({{0, "GAME", "COM", 0, 1, {2}}}));
  // Ten blocks in all: two for the directory and eight for ALL, whose 0x80 records are 16 KiB.
  // That leaves 0 KiB free.
  Make("full.fdd",
       FloppyImage({{0, "ALL", "", 0, 0x80, {2, 3, 4, 5, 6, 7, 8, 9}}}, 40960 + 10 * 2048));
  // Its 380 blocks leave 378 for files, or 756 KiB. huge.dat, at 760 KiB, could not fit even on
  // the empty disk.
  Make("small.fdd", EmptyFloppy(819200));
  // A and B both claim block 2, which is the damage that put has to notice.
  Make("damaged.fdd",
       FloppyImage({{0, "A", "", 0, 1, {2}}, {0, "B", "", 0, 1, {2}}, {0, "C", "", 0, 1, {3}}}));
  Make("card.hdd", EmptyImage(3));
  Bytes img = EmptyImage(2);
  const Bytes imgArea = DataArea({{0, "SLOT1", "COM", 0, 1, {2}}}, 4096);
  // Places a file's directory entry at the start of slot 1, so that the image holds something a
  // wrong command could list or remove.
  std::copy(imgArea.begin(), imgArea.end(), img.begin() + 41984);
  Make("card.img", img);
  Make("new.com", PatternBytes(3000, 1));
  Make("game.com", PatternBytes(100, 2));
  Make("longname1.com", PatternBytes(100, 3));
  Make("my_game.com", PatternBytes(100, 4));
  Make("huge.dat", PatternBytes(760 * 1024, 5));
  std::filesystem::create_directory(Name("out"));
  Make("out/new.com", PatternBytes(10, 6));
  Make("out/GAME.COM", PatternBytes(10, 7));
  // Taken after the last file is made and before the run, so it covers the disks, the files to put
  // and those already in out.
  std::vector<std::pair<std::string, Bytes>> before;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
    if (entry.is_regular_file())
      before.emplace_back(entry.path().string(), ReadBytes(entry.path().string()));
  }

  TCliRun run = Run(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(Contains(run.err, "morvane-cli: error: " + c.error + "\n"));
  // A refused command prints no results at all, not even for files that were acceptable.
  EXPECT_EQ(run.out, "");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
    if (entry.is_regular_file()) ++files;
  }
  // The count shows an added file, and the loop below shows a changed one. An empty folder would
  // not be counted.
  EXPECT_EQ(files, before.size()) << "no file was added";
  for (const auto& [name, bytes] : before) EXPECT_TRUE(ReadBytes(name) == bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Refusals, CliFilesRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliFilesTest, FormatMakesEmptyFloppies) {
  // The pattern covers the whole floppy and not just its system area, so anything copied from
  // behind the first 40960 bytes would show up in the new floppy.
  Make("system.fdd", PatternBytes(839680, 9));
  Make("card.hdd", EmptyImage(1));
  const Bytes image = Read("card.hdd");
  // The expected file is systemArea followed by fill bytes up to size. PatternBytes(40960, 9) can
  // stand for the start of system.fdd because the pattern depends on the seed and position, not on
  // the length. The boot area of an image is its bytes 1024 to 41984, again 40960 bytes.
  const struct {
    std::vector<std::string> options;
    std::size_t size;
    Bytes systemArea;
    std::string said;
  } cases[] = {
      {{},
       839680,
       Bytes(40960, kFill),
       "formatted new.fdd (82 cylinders, no system)\n"
       "new.fdd: 0 files, 0 KiB used, 776 KiB free\n"
       "note: МикроДос counts 392 blocks on every floppy, 2 more than the 390 this one holds: it "
       "shows 4 KiB more free than there is, and files it writes there may go past the image's "
       "end\n"},
      {{"--cylinders", "80"},
       819200,
       Bytes(40960, kFill),
       "formatted new.fdd (80 cylinders, no system)\nnew.fdd: 0 files, 0 KiB used, 756 KiB free\n"
       "note: МикроДос counts 392 blocks on every floppy, 12 more than the 380 this one holds: it "
       "shows 24 KiB more free than there is, and files it writes there may go past the image's "
       "end\n"},
      {{"--system", "system.fdd"},
       839680,
       PatternBytes(40960, 9),
       "formatted new.fdd (82 cylinders, system area from system.fdd)\n"
       "new.fdd: 0 files, 0 KiB used, 776 KiB free\n"
       "note: МикроДос counts 392 blocks on every floppy, 2 more than the 390 this one holds: it "
       "shows 4 KiB more free than there is, and files it writes there may go past the image's "
       "end\n"},
      {{"--system", "card.hdd@boot", "--cylinders", "80"},
       819200,
       Bytes(image.begin() + 1024, image.begin() + 41984),
       "formatted new.fdd (80 cylinders, system area from card.hdd@boot)\n"
       "new.fdd: 0 files, 0 KiB used, 756 KiB free\n"
       "note: МикроДос counts 392 blocks on every floppy, 12 more than the 380 this one holds: it "
       "shows 24 KiB more free than there is, and files it writes there may go past the image's "
       "end\n"},
  };
  for (const auto& c : cases) {
    // Format refuses a file that exists, so the result of the case before must go first.
    std::filesystem::remove(Name("new.fdd"));
    std::vector<std::string> arguments{"format", "new.fdd"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    TCliRun run = Run(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.said);
    Bytes expected = c.systemArea;
    // Everything behind the system area is fill, the directory included: a directory of fill bytes
    // is an empty one.
    expected.resize(c.size, kFill);
    EXPECT_TRUE(Read("new.fdd") == expected) << c.said;
  }
  // The last case left a floppy of 80 cylinders. The default of 82 gives 839680 bytes, so the size
  // below proves that the file was replaced and not kept.
  TCliRun replace = Run({"format", "new.fdd", "--replace"});
  EXPECT_EQ(replace.exitCode, 0) << replace.err;
  EXPECT_EQ(Read("new.fdd").size(), 839680u);
}

TEST_F(CliFilesTest, InspectReportsOneSlot) {
  Bytes image = EmptyImage(2);
  // 0x10 records are 16 * 128 = 2048 bytes, exactly one block, so the size listed and the space
  // used agree. Slot 2 then has 780 - 2 = 778 KiB free.
  const Bytes area = DataArea({{0, "GAME", "COM", 0, 0x10, {2}}}, 4096);
  std::copy(area.begin(), area.end(), image.begin() + static_cast<std::ptrdiff_t>(SlotStart(2)));
  Make("card.hdd", image);
  TCliRun run = Run({"inspect", "--files", "card.hdd@2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "Image: card.hdd\nSlot 2 "));
  EXPECT_TRUE(Contains(run.out, "Directory: 1 file, 2 KiB used, 778 KiB free\n"));
  EXPECT_TRUE(Contains(run.out, "   0  GAME.COM      2048  ---\n"));
  TCliRun json = Run({"inspect", "--json", "card.hdd@2"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_TRUE(Contains(json.out, "\"slot\": 2"));
  EXPECT_TRUE(Contains(json.out, "\"name\": \"GAME.COM\""));
  // The image has two slots, so slot 3 is the first number that must be refused.
  TCliRun beyond = Run({"inspect", "card.hdd@3"});
  EXPECT_EQ(beyond.exitCode, 1);
  EXPECT_TRUE(Contains(beyond.err, "card.hdd: holds 2 FDD slots, no slot 3"));
}

// An image of `slots` slots in which slot k holds one file, SLOTk.COM, of
// one record; its boot area begins with the boot record of 0100h.
Bytes ImageOfNamedSlots(int slots) {
  Bytes image = EmptyImage(slots);
  std::copy(kRecord0100h8K.begin(), kRecord0100h8K.end(), image.begin() + kMbrArea);
  for (int k = 1; k <= slots; ++k) {
    // The slot's number is in the file's name, so the output of a command tells which slot it
    // read.
    const Bytes area = DataArea({{0, "SLOT" + std::to_string(k), "COM", 0, 1, {2}}}, 4096);
    std::copy(area.begin(), area.end(), image.begin() + static_cast<std::ptrdiff_t>(SlotStart(k)));
  }
  return image;
}

// format IMAGE@N empties that slot in its place: the rest of the image stays,
// no file of that name is made, and the slot takes files again.
TEST_F(CliFilesTest, FormatOfASlotEmptiesItInPlace) {
  const Bytes card = ImageOfNamedSlots(3);
  Make("card.hdd", card);
  TCliRun run = Run({"format", "card.hdd@2", "--replace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "formatted card.hdd@2 (slot 2 of card.hdd, 1 file there before)\n"
            "card.hdd@2: 0 files, 0 KiB used, 780 KiB free\n");
  // The target must not be taken for the name of a new file.
  EXPECT_FALSE(Exists("card.hdd@2"));
  const Bytes after = Read("card.hdd");
  ASSERT_EQ(after.size(), card.size());
  // The whole slot is filled, not just its directory, so nothing of SLOT2.COM stays behind.
  EXPECT_TRUE(SlotBytes(after, 2) == Bytes(kSlot, kFill));
  EXPECT_TRUE(SlotBytes(after, 1) == SlotBytes(card, 1));
  EXPECT_TRUE(SlotBytes(after, 3) == SlotBytes(card, 3));
  // The first 41984 bytes are the MBR and boot areas in front of slot 1.
  EXPECT_TRUE(std::equal(card.begin(), card.begin() + 41984, after.begin()));

  Make("new.com", PatternBytes(100, 1));
  TCliRun put = Run({"put", "card.hdd@2", "new.com"});
  ASSERT_EQ(put.exitCode, 0) << put.err;
  EXPECT_TRUE(Contains(put.out, "card.hdd@2: 1 file, 2 KiB used, 778 KiB free\n"));
  EXPECT_FALSE(Exists("card.hdd@2"));
}

// card.hdd@0007 is slot 7 for every command that takes an area: it is read,
// changed or copied, and no other slot is.
struct LeadingZerosCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string said;   // a part of what the command prints
  bool changesSlot7;  // the command writes slot 7 (and nothing else)
};

void PrintTo(const LeadingZerosCase& c, std::ostream* os) {
  *os << c.name;
}

const LeadingZerosCase kLeadingZerosCases[] = {
    {"Build",
     {"build", "-o", "out.hdd", "--no-list", "--mbr", "card.hdd@mbr", "--boot", "card.hdd@boot",
      "card.hdd@0007"},
     "",
     false},
    {"Inspect",
     {"inspect", "--files", "card.hdd@0007"},
     "Slot 7 (7/07)\nDirectory: 1 file, 2 KiB used, 778 KiB free\n  user  name          size  "
     "attributes\n     0  SLOT7.COM      128  ---\n",
     false},
    {"Get",
     {"get", "card.hdd@0007", "-o", "out"},
     "got user 0 SLOT7.COM (1 KiB) as out/SLOT7.COM\n",
     false},
    {"Put", {"put", "card.hdd@0007", "new.com"}, "put NEW.COM (user 0, 1 KiB)\n", true},
    {"Remove", {"rm", "card.hdd@0007", "slot7.com"}, "removed user 0 SLOT7.COM (1 KiB)\n", true},
};

// Shares Run and the test's directory with the other tests, and takes one command as its
// parameter.
class LeadingZerosTest : public CliFilesTest,
                         public ::testing::WithParamInterface<LeadingZerosCase> {};

TEST_P(LeadingZerosTest, NameSlot7) {
  const LeadingZerosCase& c = GetParam();
  // With eight slots, slot 7 has a neighbour on either side, so a number that is read wrongly or
  // off by one meets a slot with another file name.
  const Bytes card = ImageOfNamedSlots(8);
  Make("card.hdd", card);
  Make("new.com", PatternBytes(100, 1));
  std::filesystem::create_directory(Name("out"));

  TCliRun run = Run(c.arguments);

  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Contains(run.out, c.said));
  const Bytes after = Read("card.hdd");
  ASSERT_EQ(after.size(), card.size());
  for (int k = 1; k <= 8; ++k) {
    const bool changed = SlotBytes(after, k) != SlotBytes(card, k);
    // Checks both ways: for put and rm slot 7 must differ and the others must not, and for build,
    // inspect and get no slot may differ.
    EXPECT_EQ(changed, c.changesSlot7 && k == 7) << "slot " << k;
  }
  EXPECT_TRUE(std::equal(card.begin(), card.begin() + 41984, after.begin()))
      << "the MBR and boot areas";
  if (c.arguments.front() == "build") {
    const Bytes built = Read("out.hdd");
    // A build from one area gives an image of one slot, so slot 7 of the source becomes slot 1 of
    // the result.
    ASSERT_EQ(built.size(), static_cast<std::size_t>(ImageSize(1)));
    EXPECT_TRUE(SlotBytes(built, 1) == SlotBytes(card, 7)) << "the one slot is slot 7";
  }
  if (c.arguments.front() == "get") {
    // Block 2 begins 4096 bytes into the slot, behind the two directory blocks, and the file is
    // one record of 128 bytes.
    EXPECT_TRUE(Read("out/SLOT7.COM") == Part(card, SlotStart(7) + 4096, 128));
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, LeadingZerosTest, ::testing::ValuesIn(kLeadingZerosCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A file whose whole name holds an @ is that file, whether or not the part
// before the @ is an image that has the slot: inspect reads the floppy x@3,
// not slot 3 of x.
TEST_F(CliFilesTest, InspectOfAFileNamedLikeAnAreaReadsThatFile) {
  Make("x@3", FloppyImage({{0, "REAL", "COM", 0, 1, {2}}}));
  // In the first round there is no x at all. In the second, x is an image whose slot 3 holds
  // SLOT3.COM, so both readings of x@3 are possible and the whole file name must win.
  for (const bool imageBeforeTheAt : {false, true}) {
    if (imageBeforeTheAt) Make("x", ImageOfNamedSlots(3));
    TCliRun run = Run({"inspect", "--files", "x@3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "Floppy: x@3\n"));
    EXPECT_TRUE(Contains(run.out, "REAL.COM"));
    // The absence is checked too, since output that listed the slot as well as the floppy would
    // pass the checks above.
    EXPECT_EQ(run.out.find("SLOT3.COM"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Slot 3"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace morvane::cli::testing
