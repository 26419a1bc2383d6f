// End-to-end tests of `morvane-cli build`: the built program runs on sources
// that each test makes in its own directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

// --- Byte-exact images ------------------------------------------------------

struct ImageCase {
  const char* name;
  // The name's extension matters: the rows expect .fdd, in either case, to be taken as a boot
  // floppy, .com to start at 0100h and .r0m at 0000h.
  const char* bootName;
  std::vector<std::string> options;
  // One floppy is made per entry, so the length of this list is also the number of slots expected
  // in the image.
  std::vector<std::size_t> fddSizes;
  const Bytes* record;  // the OS boot record, or nullptr for a floppy boot source
};

void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildImageTest : public CliTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(BuildImageTest, WritesTheImageByteForByte) {
  const ImageCase& c = GetParam();
  // Twice the 1024 bytes of the MBR area: a source longer than its area must be accepted.
  Bytes mbr = PatternBytes(2048, 1);
  // The expected record also selects the source: with one, an OS file of 8192 bytes, without one,
  // a bootable floppy of 819200.
  Bytes boot = c.record != nullptr ? PatternBytes(8192, 2) : BootFloppy(819200);
  std::vector<Bytes> fdds;
  std::vector<std::string> arguments{"build",
                                     "-o",
                                     Name("out.hdd"),
                                     "--mbr",
                                     Make("mbr.img", mbr),
                                     "--boot",
                                     Make(c.bootName, boot)};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  for (std::size_t i = 0; i < c.fddSizes.size(); ++i) {
    // Each floppy gets a number of its own, 10, 11, 12, apart from the 1 and 2 of the MBR and the
    // boot source, so that floppies put in the wrong order show in the comparison.
    fdds.push_back(
        PatternBytes(static_cast<std::int64_t>(c.fddSizes[i]), 10 + static_cast<unsigned>(i)));
    arguments.push_back(Make("disk" + std::to_string(i) + ".fdd", fdds.back()));
  }

  TCliRun run = RunMorvaneCli(arguments);

  ASSERT_EQ(run.exitCode, 0) << run.err;
  // An OS file reaches the card wrapped into a boot area with its record, so the expectation wraps
  // it likewise; a boot floppy is handed on as it is.
  Bytes bootArea = c.record != nullptr ? OsBootArea(*c.record, boot) : boot;
  Bytes image = Read("out.hdd");
  // Checked ahead of the contents, as a wrong size tells more in a failure message than a mere
  // difference does.
  ASSERT_EQ(image.size(), static_cast<std::size_t>(ImageSize(static_cast<int>(fdds.size()))));
  // Compared inside EXPECT_TRUE so that a failure prints the short text given here and not a dump
  // of bytes.
  EXPECT_TRUE(image == ExpectedImage(mbr, bootArea, fdds)) << "the image differs from its layout";
  EXPECT_EQ(run.out, "");
}

// 40960 bytes is a floppy's system area and nothing more. That is no standard size, hence the
// --yes in the last row, and the floppy still takes up a slot: two floppies, two slots. The second
// row shows that a start address has no effect on a boot floppy.
const ImageCase kImageCases[] = {
    {"FloppyBootThreeStandardSizes", "boot.FDD", {}, {819200, 839680, 849920}, nullptr},
    {"FloppyBootIgnoresStartAddress", "boot.fdd", {"--start-address", "0000h"}, {819200}, nullptr},
    {"ComFileStartsAt0100h", "os.com", {}, {819200}, &kRecord0100h8K},
    {"R0mFileStartsAt0000hNoFdd", "os.r0m", {}, {}, &kRecord0000h8K},
    {"OtherOsFileStartsAt0100h", "os.bin", {}, {839680}, &kRecord0100h8K},
    {"StartAddressReplaced", "os.c0m", {"--start-address", "0100h"}, {}, &kRecord0100h8K},
    {"SystemAreaOnlyGivesEmptySlot", "os", {"--yes"}, {40960, 819200}, &kRecord0100h8K},
};
INSTANTIATE_TEST_SUITE_P(Images, BuildImageTest, ::testing::ValuesIn(kImageCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The floppy holds a МикроДос directory: one of pattern bytes would be warned
// about.
TEST_F(CliTest, QuietOnSuccessWhenStandardErrorIsNoTerminal) {
  // The sources raise no doubt: the MBR has its full 1024 bytes, the OS file is small and the
  // floppy has a standard size. Whatever appeared on standard error would thus be needless output.
  TCliRun run = RunMorvaneCli(
      {"build", "-o", Name("out.hdd"), "--mbr", Make("mbr.img", PatternBytes(1024, 1)), "--boot",
       Make("os.com", PatternBytes(100, 2)), Make("a.fdd", FloppyImage({}, 819200))});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
}

// --- The list file ----------------------------------------------------------

struct ListCase {
  // The cases cross two independent choices, how the sources are named and how the list shows
  // them, to prove that the second does not depend on the first.
  const char* name;
  std::vector<std::string> options;
  bool relativeNames;  // sources given relative to the working directory
  bool fullNames;      // expected lines with directories
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildListTest : public CliTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(BuildListTest, WritesTheListAsAsked) {
  const ListCase& c = GetParam();
  Make("mbr.img", PatternBytes(1024, 1));
  Make("os.com", PatternBytes(300, 2));
  Make("a.fdd", PatternBytes(819200, 3));
  Make("b.fdd", PatternBytes(819200, 4));
  // Bare names work because the program is started in the test's directory; the files are made
  // there either way.
  auto source = [&](const char* name) { return c.relativeNames ? std::string(name) : Name(name); };
  std::vector<std::string> arguments{"build",           "-o",     source("work.hdd"), "--mbr",
                                     source("mbr.img"), "--boot", source("os.com")};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(source("a.fdd"));
  arguments.push_back(source("b.fdd"));

  TCliRun run = RunMorvaneCli(arguments, WorkingIn(dir_.Path().string()));

  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The directory is put straight before the file name, so it has to end with a separator. It is
  // expected for relative sources too, which means the program must complete their names itself.
  const std::string dir = c.fullNames ? dir_.DirectoryName() : "";
  // The list's name is the image's with the extension replaced: work.hdd gives work.txt. Its first
  // line shows the image without a directory even under --full-names.
  EXPECT_EQ(TextOf(Read("work.txt")),
            ListText({"work.hdd", "", "   MBR  " + dir + "mbr.img", "  Boot  " + dir + "os.com",
                      "  1/01  " + dir + "a.fdd", "  2/02  " + dir + "b.fdd"}));
}

const ListCase kListCases[] = {
    {"NamesOnlyByDefault", {}, false, false},
    {"FullNames", {"--full-names"}, false, true},
    {"FullNamesOfRelativeSources", {"--full-names"}, true, true},
    {"NamesOnlyOfRelativeSources", {}, true, false},
};
INSTANTIATE_TEST_SUITE_P(Lists, BuildListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The file stands exactly where the list would go, so an ignored --no-list would overwrite it and
// show at the last check.
TEST_F(CliTest, NoListLeavesAFileOfTheListsNameAlone) {
  Bytes earlier = PatternBytes(50, 9);
  Make("work.txt", earlier);
  TCliRun run = RunMorvaneCli({"build", "-o", Name("work.hdd"), "--no-list", "--mbr",
                               Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Exists("work.hdd"));
  EXPECT_EQ(Read("work.txt"), earlier);
}

// For image.txt the list's name comes out as image.txt again. The image takes precedence: the
// build succeeds and just the list is dropped.
TEST_F(CliTest, ListThatWouldReplaceTheImageIsAWarning) {
  TCliRun run = RunMorvaneCli({"build", "-o", Name("image.txt"), "--mbr",
                               Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(run.err, "warning: the list is not written: its name " + Name("image.txt") +
                                    " is the image's own"));
  // A list written over the image would leave a file of a few lines; the full size of a card
  // without floppies shows that the image survived.
  EXPECT_EQ(Read("image.txt").size(), static_cast<std::size_t>(ImageSize(0)));
}

// A directory in the list's place stops the writing even for root, whom file permissions would not
// stop. Unlike a clash of names, this fails the build, and it has to be found out before the
// earlier image is replaced.
TEST_F(CliTest, ListThatCannotBeWrittenRefusesTheBuildAndKeepsTheEarlierImage) {
  std::filesystem::create_directory(Name("work.txt"));
  const Bytes earlier = PatternBytes(300, 9);
  Make("work.hdd", earlier);
  TCliRun run = RunMorvaneCli({"build", "-o", Name("work.hdd"), "--mbr",
                               Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: the image is not written: the list " + Name("work.txt") +
                                    " cannot be written (Is a directory"));
  EXPECT_EQ(Read("work.hdd"), earlier);
}

// --- Doubtful sources: refused, or taken with --yes --------------------------

struct DoubtCase {
  const char* name;
  std::size_t mbrSize;
  const char* bootName;
  Bytes boot;
  std::vector<std::size_t> fddSizes;
  // A bare name, completed by the tests with Name(). It must match what Build makes: "disk1.fdd"
  // is the second entry of fddSizes, as the count starts at 0.
  const char* doubtfulFile;
  // Kept free of "refused" and "taken", since the same words must appear in the error without
  // --yes and in the warning with it.
  const char* doubt;  // the words of the doubt, after the file's name
};

void PrintTo(const DoubtCase& c, std::ostream* os) {
  *os << c.name;
}

// One changed byte at the start is enough to make the boot record differ, while the size stays
// standard, so that no other doubt is raised.
Bytes RecordDiffers() {
  Bytes floppy = BootFloppy(819200);
  floppy[0] = 0xC3;
  return floppy;
}

// Every source here is long enough for its area and so can make an image: 500000 bytes is odd for
// a floppy but well over 40960, and 819201 is one byte off a standard size.
const DoubtCase kDoubtCases[] = {
    {"FddOfOddSize",
     1024,
     "os.com",
     PatternBytes(300, 2),
     {819200, 819201},
     "disk1.fdd",
     "not the size of a floppy image (819200, 839680 or 849920 bytes)"},
    {"BootFloppyOfOddSize",
     1024,
     "boot.fdd",
     BootFloppy(500000),
     {},
     "boot.fdd",
     "perhaps no boot source for a card: a floppy of an unusual size"},
    {"BootFloppyRecordDiffers",
     1024,
     "boot.fdd",
     RecordDiffers(),
     {},
     "boot.fdd",
     "the floppy's boot record differs from the template"},
};

class DoubtfulSourceTest : public CliTest, public ::testing::WithParamInterface<DoubtCase> {
 protected:
  // Makes the sources of the case and runs the build on them. Both tests go through here, so --yes
  // is the one difference between their command lines.
  TCliRun Build(bool yes) {
    const DoubtCase& c = GetParam();
    std::vector<std::string> arguments{
        "build",
        "-o",
        Name("out.hdd"),
        "--mbr",
        Make("mbr.img", PatternBytes(static_cast<std::int64_t>(c.mbrSize), 1)),
        "--boot",
        Make(c.bootName, c.boot)};
    if (yes) arguments.push_back("--yes");
    for (std::size_t i = 0; i < c.fddSizes.size(); ++i) {
      arguments.push_back(Make("disk" + std::to_string(i) + ".fdd",
                               PatternBytes(static_cast<std::int64_t>(c.fddSizes[i]), 5)));
    }
    return RunMorvaneCli(arguments);
  }
};

// The earlier output proves two things at once: the refusal comes before the image is replaced,
// and it does not remove what was there. No list may appear either.
TEST_P(DoubtfulSourceTest, RefusedWithoutYesLeavingTheOutputAsItWas) {
  Bytes earlier = PatternBytes(3000, 8);
  Make("out.hdd", earlier);
  TCliRun run = Build(false);
  EXPECT_EQ(run.exitCode, 1);
  // The message must name the way out, --yes, as the doubt is one that the user may overrule.
  EXPECT_TRUE(Contains(run.err, "error: " + Name(GetParam().doubtfulFile) +
                                    ": refused: " + GetParam().doubt + " (--yes takes it)\n"));
  EXPECT_EQ(Read("out.hdd"), earlier);
  EXPECT_FALSE(Exists("out.txt"));
}

// Consent does not silence the doubt: the warning must still name the file and the reason.
TEST_P(DoubtfulSourceTest, TakenWithYesAndNamedInAWarning) {
  const DoubtCase& c = GetParam();
  TCliRun run = Build(true);
  EXPECT_TRUE(Contains(run.err,
                       "warning: " + Name(c.doubtfulFile) + ": taken by --yes: " + c.doubt + "\n"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Depends on the number of floppies alone: the floppy of 819201 bytes takes one slot like its
  // neighbour.
  EXPECT_EQ(Read("out.hdd").size(),
            static_cast<std::size_t>(ImageSize(static_cast<int>(c.fddSizes.size()))));
  EXPECT_TRUE(Exists("out.txt"));
}

INSTANTIATE_TEST_SUITE_P(Doubts, DoubtfulSourceTest, ::testing::ValuesIn(kDoubtCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- Sources and saves refused whatever --yes says ------------------------

// An MBR under 1024 bytes and floppies under their 40960-byte system area
// cannot make an image: refused before anything is created, each named with
// its size, --yes or not.
TEST_F(CliTest, SourcesShorterThanTheirAreasAreRefusedEvenWithYes) {
  // Both runs must end alike, since --yes settles doubts but cannot supply bytes that a source
  // does not have.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "--yes" : "without --yes");
    // Three sources are too short, so one run must report them all and not stop at the first. The
    // last two floppies stand on either side of the limit: 40959 bytes is refused as too short,
    // 40960 is not.
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       Name("out.hdd"),
                                       "--mbr",
                                       Make("mbr.txt", PatternBytes(512, 1)),
                                       "--boot",
                                       Make("os.com", PatternBytes(300, 2)),
                                       Make("empty.fdd", {}),
                                       Make("a.fdd", PatternBytes(819200, 3)),
                                       Make("short.fdd", PatternBytes(40959, 4)),
                                       Make("sys.fdd", PatternBytes(40960, 5))};
    if (yes) arguments.push_back("--yes");
    // Taken after the sources are made, so the comparison at the end sees just what the run itself
    // left behind, a temporary file included.
    const std::vector<std::string> before = dir_.Listing();
    const TCliRun run = RunMorvaneCli(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "error: " + Name("mbr.txt") +
                                      ": 512 bytes, shorter than the 1024 bytes of the MBR area\n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "error: " + Name("empty.fdd") +
                                      ": 0 bytes, shorter than the 40960 bytes of a floppy's "
                                      "system area\n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, Name("short.fdd") + ": 40959 bytes, shorter than"));
    EXPECT_FALSE(Contains(run.err, "sys.fdd: 40960 bytes"))
        << "a floppy of its system area alone is whole";
    // Such a text would mean that the shortage came to light only while reading, instead of in the
    // check made beforehand.
    EXPECT_FALSE(Contains(run.err, "Read beyond end of file"));
    EXPECT_EQ(dir_.Listing(), before);
  }
}

struct RefusalCase {
  const char* name;
  const char* bootName;
  Bytes boot;
  std::vector<std::string> options;
  int fddCount;  // copies of one standard floppy
  // A part of the message, starting in most rows with the file's bare name, as the directory
  // before it changes from run to run.
  const char* expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// The sizes and the count lie one past their limits: 40959 under 40960, 32769 over 32 * 1024, 256
// over 255 and 40833 over 40832. The limit for an OS file depends on its name: .com and .r0m files
// stop at 32 KiB, while a .bin may grow to 40832 bytes, 128 less than the boot area.
const RefusalCase kRefusalCases[] = {
    {"BootFloppyUnder40960Bytes",
     "boot.fdd",
     BootFloppy(40959),
     {},
     0,
     "boot.fdd: shorter than the 40960 bytes of a boot area"},
    {"ComFileOver32KiB",
     "os.com",
     PatternBytes(32769, 2),
     {},
     0,
     "os.com: an OS file larger than 32 KiB"},
    {"R0mFileOver32KiB",
     "os.R0M",
     PatternBytes(32769, 2),
     {},
     0,
     "os.R0M: an OS file larger than 32 KiB"},
    {"MoreThan255Floppies",
     "os.com",
     PatternBytes(300, 2),
     {},
     256,
     "256 FDD images: a card holds at most 255 FDD images"},
    {"OsFileOver40832Bytes",
     "os.bin",
     PatternBytes(40833, 2),
     {},
     1,
     "os.bin: an OS file over 40832 bytes does not fit into the boot area"},
    {"StartAddressNotHexadecimal",
     "os.bin",
     PatternBytes(300, 2),
     {"--start-address", "ZZ00h"},
     1,
     "start address \"ZZ00h\" is not valid"},
};

class RefusalTest : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

// --yes is given in every case, so a refusal here cannot be one that consent would have lifted.
TEST_P(RefusalTest, RefusedEvenWithYesBeforeAnythingIsCreated) {
  const RefusalCase& c = GetParam();
  std::vector<std::string> arguments{"build",         "-o",
                                     Name("out.hdd"), "--yes",
                                     "--mbr",         Make("mbr.img", PatternBytes(1024, 1)),
                                     "--boot",        Make(c.bootName, c.boot)};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  std::string floppy = Make("a.fdd", PatternBytes(819200, 3));
  // Repeats one path, since the same file may fill several slots; 256 floppies need just one file
  // on disk.
  arguments.insert(arguments.end(), static_cast<std::size_t>(c.fddCount), floppy);
  std::vector<std::string> before = dir_.Listing();

  TCliRun run = RunMorvaneCli(arguments);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, c.expected));
  EXPECT_EQ(dir_.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Above 40 floppies the build warns and goes on, up to the full 255: the
// last floppy, a floppy of its own, lands in the last slot and on the list's
// last line.
TEST_F(CliTest, MoreThan40FloppiesWarnAndBuildUpTo255) {
  // All floppies but the last share this file, which keeps the sources small while the image grows
  // to 255 slots.
  const std::string floppy = Make("a.fdd", PatternBytes(819200, 3));
  const Bytes lastFloppy = PatternBytes(839680, 4);
  const std::string last = Make("last.fdd", lastFloppy);
  // An MBR whose diskette count says nothing.
  Bytes mbr = PatternBytes(1024, 1);
  // These two bytes hold the diskette count, low byte first. The pattern would leave some number
  // in them, and the warning depends on there being none.
  mbr[0x84] = mbr[0x85] = 0;
  // 41 is the first count past the 40 of the warning, 255 the most that a card holds.
  for (int count : {41, 255}) {
    SCOPED_TRACE(count);
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       Name("out.hdd"),
                                       "--mbr",
                                       Make("mbr.img", mbr),
                                       "--boot",
                                       Make("os.com", PatternBytes(300, 2))};
    arguments.insert(arguments.end(), static_cast<std::size_t>(count - 1), floppy);
    arguments.push_back(last);
    TCliRun run = RunMorvaneCli(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "warning: " + std::to_string(count) + " FDD images"));
    EXPECT_TRUE(Contains(run.err,
                         ": МикроДос handles at most 40 floppies where the MBR gives no diskette "
                         "count (building all the same)"));
    // Asks for the size and does not read the file, as an image of 255 slots is large.
    ASSERT_EQ(std::filesystem::file_size(Name("out.hdd")),
              static_cast<std::uintmax_t>(ImageSize(count)));

    Bytes lastSlot(kSlot);
    std::ifstream image(Name("out.hdd"), std::ios::binary);
    // An image with one floppy fewer ends where the last slot begins, so ImageSize(count - 1) is
    // that slot's offset.
    image.seekg(ImageSize(count - 1));
    image.read(reinterpret_cast<char*>(lastSlot.data()), static_cast<std::streamsize>(kSlot));
    // A short read sets the stream's fail bit, so an image that ends within the slot is caught
    // here and not compared half filled.
    ASSERT_TRUE(image) << "reading the last slot";
    // A slot leaves out the floppy's system area: of 839680 bytes, 839680 - 40960 = 798720 are
    // kept, and the rest of the slot is filled with kFill.
    Bytes expectedSlot(lastFloppy.begin() + kSystemArea, lastFloppy.end());
    expectedSlot.resize(kSlot, kFill);
    EXPECT_TRUE(lastSlot == expectedSlot) << "the last slot holds the last floppy";

    const std::string list = TextOf(Read("out.txt"));
    // The slot stands in decimal, right-aligned to three places, then in hexadecimal: 41 is 2 * 16
    // + 9, hence 29, and 255 is FF. Lines end with CR LF.
    const std::string lastLine =
        std::string(count == 255 ? "255/FF  " : " 41/29  ") + "last.fdd\r\n";
    EXPECT_TRUE(list.ends_with(lastLine)) << list.substr(list.size() > 200 ? list.size() - 200 : 0);
    // Four lines come before the floppies (the image's name, a blank one, the MBR and the boot
    // source), then one for each: 45 lines for 41 floppies.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 4 + count);
  }
}

// An MBR whose diskette count reaches every floppy (or --diskettes) brings
// no warning of 40 floppies: МикроДос reaches every slot up to the count.
TEST_F(CliTest, NoWarningOf40FloppiesWhereTheDisketteCountReachesThem) {
  Bytes mbr = PatternBytes(1024, 1);
  // Clears the pattern's values ahead of the count as well, so that the bytes from 80h to 85h hold
  // nothing but what the test sets.
  mbr[0x80] = mbr[0x81] = mbr[0x82] = mbr[0x83] = 0;
  mbr[0x84] = 60;
  mbr[0x85] = 0;
  const std::string floppy = Make("a.fdd", PatternBytes(819200, 3));
  // The middle case is the control: with the same 60 floppies and no count the warning must come,
  // so its absence in the others is due to the count or the option.
  struct {
    const char* label;
    std::uint8_t count;
    std::vector<std::string> options;
    bool warned;
  } cases[] = {{"count 60", 60, {}, false},
               {"count 0", 0, {}, true},
               {"count 0 and --diskettes fit", 0, {"--diskettes", "fit"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case rewrites the count in the same MBR, and Make then writes the file again for its
    // run.
    mbr[0x84] = c.count;
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       Name("out.hdd"),
                                       "--mbr",
                                       Make("mbr.img", mbr),
                                       "--boot",
                                       Make("os.com", PatternBytes(300, 2))};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), 60, floppy);
    const TCliRun run = RunMorvaneCli(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Comparing with the expected flag checks both directions, a warning that is lacking and one
    // that should not be there.
    EXPECT_EQ(Contains(run.err, "handles at most 40 floppies"), c.warned) << run.err;
  }
}

// --- Missing sources and file failures --------------------------------------

struct MissingCase {
  const char* name;
  // Must equal one of the names in the test's list of sources; with a misspelt one every source
  // would exist and the build would succeed.
  const char* missing;  // the one source not made
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

class MissingSourceTest : public CliTest, public ::testing::WithParamInterface<MissingCase> {};

// The command line names all four sources whichever is lacking, so the cases differ in nothing but
// the files on disk.
TEST_P(MissingSourceTest, NamedWithTheProgramsText) {
  const MissingCase& c = GetParam();
  std::vector<std::pair<std::string, Bytes>> sources{{"mbr.img", PatternBytes(1024, 1)},
                                                     {"os.com", PatternBytes(300, 2)},
                                                     {"a.fdd", PatternBytes(819200, 3)},
                                                     {"b.fdd", PatternBytes(819200, 4)}};
  for (const auto& [name, bytes] : sources) {
    if (name != c.missing) Make(name, bytes);
  }
  std::vector<std::string> before = dir_.Listing();
  TCliRun run = RunMorvaneCli({"build", "-o", Name("out.hdd"), "--mbr", Name("mbr.img"), "--boot",
                               Name("os.com"), Name("a.fdd"), Name("b.fdd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, Name(c.missing) + ": File not found."));
  // Holds for the second floppy too, which comes last on the command line: a source found missing
  // that late must still leave no partial image.
  EXPECT_EQ(dir_.Listing(), before);
}

// The first floppy is left out of the table; the second covers the harder case, where a good
// floppy comes before the missing one.
const MissingCase kMissingCases[] = {
    {"Mbr", "mbr.img"}, {"Boot", "os.com"}, {"SecondFdd", "b.fdd"}};
INSTANTIATE_TEST_SUITE_P(Missing, MissingSourceTest, ::testing::ValuesIn(kMissingCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliTest, ExistingOutputIsReplacedOnSuccess) {
  // Far longer than the new image of 1024 + 40960 = 41984 bytes, so an old tail left after writing
  // in place would show.
  Make("out.hdd", Bytes(2'000'000, 0x11));
  Bytes mbr = PatternBytes(1024, 1);
  Bytes os = PatternBytes(8192, 2);
  TCliRun run = RunMorvaneCli({"build", "-o", Name("out.hdd"), "--mbr", Make("mbr.img", mbr),
                               "--boot", Make("os.com", os)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Read("out.hdd") == ExpectedImage(mbr, OsBootArea(kRecord0100h8K, os), {}));
}

// The MBR is read from the very file that the image replaces. This works only if the earlier file
// stays whole until its bytes have been taken, so writing straight into the output would break it.
TEST_F(CliTest, OutputMayNameASource) {
  Bytes earlier = PatternBytes(5000, 6);
  Make("out.hdd", earlier);
  Bytes os = PatternBytes(8192, 2);
  TCliRun run = RunMorvaneCli(
      {"build", "-o", Name("out.hdd"), "--mbr", Name("out.hdd"), "--boot", Make("os.com", os)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Read("out.hdd") == ExpectedImage(earlier, OsBootArea(kRecord0100h8K, os), {}));
}

// The new image must be built aside and put in place only when complete; the earlier output can
// then survive a failure in the middle of the write.
TEST_F(CliTest, FailurePartWayLeavesTheEarlierOutputAndNoTrace) {
  Bytes earlier = PatternBytes(4000, 7);
  Make("out.hdd", earlier);
  std::vector<std::string> arguments{"build",
                                     "-o",
                                     Name("out.hdd"),
                                     "--yes",
                                     "--mbr",
                                     Make("mbr.img", PatternBytes(1024, 1)),
                                     "--boot",
                                     Make("os.com", PatternBytes(300, 2)),
                                     Make("a.fdd", PatternBytes(819200, 3)),
                                     Make("b.fdd", PatternBytes(819200, 4)),
                                     Make("c.fdd", PatternBytes(819200, 5))};
  std::vector<std::string> before = dir_.Listing();

  // The file-size limit stops the write in the second slot.
  TCliRun run = RunMorvaneCli(arguments, WithFileSizeLimit(1000000));

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "File too large"));
  // The user is told what became of the output, not only that the write failed; the text differs
  // where no output existed before.
  EXPECT_TRUE(Contains(run.err, Name("out.hdd") + " is left as it was"));
  EXPECT_EQ(Read("out.hdd"), earlier);
  EXPECT_EQ(dir_.Listing(), before);
}

TEST_F(CliTest, FailurePartWayWithoutEarlierOutputCreatesNothing) {
  std::vector<std::string> arguments{"build",
                                     "-o",
                                     Name("out.hdd"),
                                     "--yes",
                                     "--mbr",
                                     Make("mbr.img", PatternBytes(1024, 1)),
                                     "--boot",
                                     Make("os.com", PatternBytes(300, 2)),
                                     Make("a.fdd", PatternBytes(819200, 3))};
  std::vector<std::string> before = dir_.Listing();
  // The MBR and boot areas end at 41984 bytes, so a limit of 100000 lets them through and stops
  // the write in the first floppy's slot.
  TCliRun run = RunMorvaneCli(arguments, WithFileSizeLimit(100000));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "File too large"));
  EXPECT_TRUE(Contains(run.err, "no file " + Name("out.hdd") + " was created"));
  EXPECT_EQ(dir_.Listing(), before);
}

// The temporary file is made in the output's own directory, so a missing directory already fails
// there, and the message names the directory rather than the image.
TEST_F(CliTest, OutputInAMissingDirectoryFails) {
  TCliRun run = RunMorvaneCli({"build", "-o", Name("no-such-dir/out.hdd"), "--mbr",
                               Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: creating the temporary file in " + Name("no-such-dir/") +
                                    ": File not found."));
}

// Replacing the output must not remove a directory that has its name: the build fails and the
// directory is still there.
TEST_F(CliTest, OutputThatIsADirectoryIsRefused) {
  std::filesystem::create_directory(Name("out.hdd"));
  TCliRun run = RunMorvaneCli({"build", "-o", Name("out.hdd"), "--mbr",
                               Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "writing " + Name("out.hdd") + ": Is a directory"));
  EXPECT_TRUE(std::filesystem::is_directory(Name("out.hdd")));
}

// --- Usage, help and version ------------------------------------------------

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  // The command whose usage follows the error, "" for the program's.
  const char* command;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

class UsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

// The error, the usage of the command given alone (not every command's) and
// how to get its help; without a command, the program's short usage.
TEST_P(UsageTest, ExitsWith2AndTheCommandsUsage) {
  std::vector<std::string> before = dir_.Listing();
  // Runs in the test's directory because the cases use relative names such as x.hdd; a file
  // created by mistake would land there and show in the listing.
  TCliRun run = RunMorvaneCli(GetParam().arguments, WorkingIn(dir_.Path().string()));
  // Status 2 sets a wrong command line apart from a failed run, which exits with 1.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir_.Listing(), before);
  const std::string command = GetParam().command;
  const std::string& err = run.err;
  // The newline in the search text ties the usage to the start of a line. Its position must also
  // be that of the first newline, which proves that the error took a single line.
  const std::size_t usage = err.find("\nUsage: morvane-cli ");
  ASSERT_NE(usage, std::string::npos) << err;
  EXPECT_TRUE(err.starts_with("morvane-cli: error: ")) << err;
  EXPECT_EQ(err.find('\n'), usage) << "one error line first:\n" << err;
  const std::string hint = command.empty() ? "Try 'morvane-cli --help'.\n"
                                           : "Try 'morvane-cli " + command + " --help'.\n";
  EXPECT_TRUE(err.ends_with("\n" + hint)) << err;
  // One error line, at most four of usage and the hint make six.
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 6) << err;
  // Written out by hand, independently of the program's own table, so a new command has to be
  // added here to be looked for.
  const char* const commands[] = {"build", "inspect", "extract", "write", "put",
                                  "get",   "rm",      "format",  "mbr"};
  for (const std::string other : commands) {
    // The program's name before and the space after keep a command's name inside some other word
    // from counting as its usage.
    const bool usageOfOther = Contains(err, "morvane-cli " + other + " ");
    if (command.empty()) {
      // The short usage lists the commands by name, without their options.
      EXPECT_FALSE(usageOfOther) << other << ":\n" << err;
      EXPECT_TRUE(Contains(err, other)) << other << ":\n" << err;
    } else {
      // Demands the usage of the command concerned and forbids that of the others in one
      // comparison.
      EXPECT_EQ(usageOfOther, other == command) << other << ":\n" << err;
    }
  }
}

// The files named do not exist. A missing source would give status 1, so the expected 2 also shows
// that the command line is judged before a file is opened.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}, ""},
    {"UnknownCommand", {"make"}, ""},
    {"UnknownOption", {"build", "-o", "x.hdd", "--mbr", "m", "--boot", "b", "--force"}, "build"},
    {"NoOutput", {"build", "--mbr", "m", "--boot", "b"}, "build"},
    {"NoMbr", {"build", "-o", "x.hdd", "--boot", "b"}, "build"},
    {"NoBoot", {"build", "-o", "x.hdd", "--mbr", "m"}, "build"},
    {"OutputWithoutValue", {"build", "--mbr", "m", "--boot", "b", "-o"}, "build"},
    {"MbrTwice", {"build", "-o", "x.hdd", "--mbr", "m", "--mbr", "n", "--boot", "b"}, "build"},
    {"FlagWithValue", {"build", "-o", "x.hdd", "--mbr", "m", "--boot", "b", "--yes=no"}, "build"},
    {"InspectWithoutImage", {"inspect"}, "inspect"},
    {"InspectTwoImages", {"inspect", "a.hdd", "b.hdd"}, "inspect"},
    {"ExtractWithoutSlot", {"extract", "c.hdd", "-o", "x.fdd"}, "extract"},
    {"WriteWithoutDevice", {"write", "c.hdd"}, "write"},
    {"PutWithoutFiles", {"put", "f.fdd"}, "put"},
    {"GetUserOutOfRange", {"get", "f.fdd", "--user", "16"}, "get"},
    {"RemoveWithoutPatterns", {"rm", "f.fdd"}, "rm"},
    {"FormatTwoFloppies", {"format", "a.fdd", "b.fdd"}, "format"},
    // A check that only the command makes, once it runs.
    {"MbrWithoutSize", {"mbr", "-o", "m.img", "--diskettes", "2"}, "mbr"},
    {"HelpOfAnUnknownCommand", {"help", "make"}, ""},
};
INSTANTIATE_TEST_SUITE_P(Usage, UsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Needs no directory of its own, as these runs are given no file names.
TEST(CliInfoTest, HelpAndVersionGoToStandardOutput) {
  struct {
    std::vector<std::string> arguments;
    // A fragment is enough for the help, whose wording may grow. "build --help" and "help build"
    // are held to the same one. The version's text has to follow each change of the program's
    // version.
    const char* expected;
  } cases[] = {{{"--help"}, "Exit status: 0 done"},
               {{"build", "--help"}, "--start-address TEXT"},
               {{"help", "build"}, "--start-address TEXT"},
               {{"--version"}, "morvane-cli 0.4\n"}};
  for (const auto& c : cases) {
    TCliRun run = RunMorvaneCli(c.arguments);
    EXPECT_EQ(run.exitCode, 0) << c.arguments.front();
    EXPECT_TRUE(Contains(run.out, c.expected));
    // Help that was asked for is no error, so nothing may go to standard error and the status is
    // 0.
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace morvane::cli::testing
