// End-to-end tests of the diskette count: `mbr` makes a new MBR area,
// `build --diskettes` sets the count of the image's, `inspect` tells what the
// geometry holds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::MakeSizedFile;
using morvane::testing::MbrBytes;

// A boot floppy that loads at 0100h from the card too: nothing to warn of.
Bytes CardBoot() {
  // The tests that compare standard error as a whole build with this boot, so a boot that drew a
  // warning of its own would fail them, whatever the count under test.
  Bytes boot = BootFloppy(819200);
  boot[1] = 0x01;
  return boot;
}

// The six bytes at 80h: sectors, heads, cylinders (low, high), count (low,
// high).
Bytes Fields(const Bytes& area) {
  // The end is exclusive: bytes 80h to 85h are taken and 86h is not. The area must hold at least
  // 86h bytes; a whole card image serves as well as a bare MBR area, since the MBR area comes
  // first in it.
  return {area.begin() + 0x80, area.begin() + 0x86};
}

// One successful `mbr` run. `fields` is in disk order, low byte first, so 667 diskettes (029Bh)
// are written 9B 02. `said` is the output line without the leading path and the line end.
struct NewMbrCase {
  const char* name;
  std::vector<std::string> options;
  Bytes fields;
  const char* said;
  std::string warned = {};  // on standard error
};

// GoogleTest finds this by argument lookup and prints the case's name for a parameter; otherwise
// it would dump the struct's raw bytes.
void PrintTo(const NewMbrCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one that CliTest already has.
class NewMbrTest : public CliTest, public ::testing::WithParamInterface<NewMbrCase> {};

TEST_P(NewMbrTest, WritesTheFieldsAndZerosElsewhere) {
  const NewMbrCase& c = GetParam();
  // A card of 512 MiB for --size-of, sparse.
  MakeSizedFile(Name("card512.img"), std::int64_t{512} << 20);
  std::vector<std::string> arguments{"mbr", "-o", Name("new.mbr")};
  for (const std::string& option : c.options) {
    // CARD is a placeholder in the table: the path of the sparse file lies in the test's own
    // directory, which is known only at run time.
    arguments.push_back(option == "CARD" ? Name("card512.img") : option);
  }
  TCliRun run = RunMorvaneCli(arguments);
  // An ASSERT, because after a failed run there is no new.mbr to read and the checks below would
  // only hide the message.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes area = Read("new.mbr");
  ASSERT_EQ(area.size(), 1024u);
  EXPECT_EQ(Fields(area), c.fields);
  // The six bytes have been compared already. Clearing them in a copy lets one comparison with
  // 1024 zeros cover the rest of the area.
  Bytes rest = area;
  std::fill(rest.begin() + 0x80, rest.begin() + 0x86, 0);
  EXPECT_EQ(rest, Bytes(1024, 0));
  EXPECT_EQ(run.out, Name("new.mbr") + ": " + c.said + "\n");
  // Compared whole, so a case without `warned` also demands silence. 17179869183 bytes exceed
  // 65535 cylinders by 262143, one byte less than a cylinder of 16 * 32 * 512 = 262144, and must
  // bring no warning.
  EXPECT_EQ(run.err, c.warned);
}

// 2G: 8192 cylinders of 16 * 32 sectors; 4194304 sectors hold
// (4194304 - 82) / 1570 = 2671 diskettes. 512M: 2048 cylinders, 667.
// 1024/16/63: 1032192 sectors, 657.
const NewMbrCase kNewMbrCases[] = {
    // 65535 cylinders are the most: a card of more whole cylinders is
    // described in part, and the program says so; less than a cylinder
    // more is no more than a card's usual rest.
    {"SizeOverTheMostCylinders",
     {"--diskettes", "2", "--size", "1T"},
     {0x20, 0x10, 0xFF, 0xFF, 0x02, 0x00},
     "32 sectors per track, 16 heads, 65535 cylinders: 17179607040 bytes; 2 diskettes of the "
     "21371 it holds",
     "morvane-cli: warning: the card's 1099511627776 bytes are more than an MBR describes: it "
     "describes the first 17179607040 bytes (65535 cylinders), and the rest of the card is not "
     "used\n"},
    {"SizeOfTheMostCylindersAndAPart",
     {"--diskettes", "2", "--size", "17179869183"},
     {0x20, 0x10, 0xFF, 0xFF, 0x02, 0x00},
     "32 sectors per track, 16 heads, 65535 cylinders: 17179607040 bytes; 2 diskettes of the "
     "21371 it holds"},
    {"SizeInGiB",
     {"--diskettes", "255", "--size", "2G"},
     {0x20, 0x10, 0x00, 0x20, 0xFF, 0x00},
     "32 sectors per track, 16 heads, 8192 cylinders: 2147483648 bytes; 255 diskettes of the "
     "2671 it holds"},
    {"SizeInBytesWithPartCylinder",
     {"--diskettes", "1", "--size", "536871000"},
     {0x20, 0x10, 0x00, 0x08, 0x01, 0x00},
     "32 sectors per track, 16 heads, 2048 cylinders: 536870912 bytes; 1 diskette of the 667 it "
     "holds"},
    {"SizeOfADevice",
     {"--diskettes", "667", "--size-of", "CARD"},
     {0x20, 0x10, 0x00, 0x08, 0x9B, 0x02},
     "32 sectors per track, 16 heads, 2048 cylinders: 536870912 bytes; 667 diskettes of the 667 "
     "it holds"},
    {"Geometry",
     {"--geometry", "1024/16/63", "--diskettes", "40"},
     {0x3F, 0x10, 0x00, 0x04, 0x28, 0x00},
     "63 sectors per track, 16 heads, 1024 cylinders: 528482304 bytes; 40 diskettes of the 657 "
     "it holds"},
};
// The case names become part of the test names, so they must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NewMbr, NewMbrTest, ::testing::ValuesIn(kNewMbrCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One refused `mbr` run. Exit code 2 stands for a command line that is wrong in itself, 1 for a
// well-formed one whose card or device cannot serve. `message` is only a part of standard error.
struct MbrRefusalCase {
  const char* name;
  std::vector<std::string> options;
  int exitCode;
  const char* message;
};

void PrintTo(const MbrRefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class MbrRefusalTest : public CliTest, public ::testing::WithParamInterface<MbrRefusalCase> {};

TEST_P(MbrRefusalTest, RefusedWithoutWritingAnything) {
  const MbrRefusalCase& c = GetParam();
  // An earlier file with known contents stands at the output path, so a refusal that came after
  // the file was truncated or replaced would show.
  const Bytes earlier = PatternBytes(1024, 9);
  Make("new.mbr", earlier);
  std::vector<std::string> arguments{"mbr", "-o", Name("new.mbr")};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  TCliRun run = RunMorvaneCli(arguments);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(Contains(run.err, c.message));
  EXPECT_EQ(Read("new.mbr"), earlier);
  // The listing also catches a temporary file left beside the output by a run that gave up
  // halfway.
  EXPECT_EQ(dir_.Listing(), std::vector<std::string>{"new.mbr"});
}

// Each case should fail for one reason only. At 2000/16/5 there are 160000 sectors, room for
// (160000 - 82) / 1570 = 101 diskettes, so only the 5 sectors per track can be refused. 100K is
// less than one cylinder of 262144 bytes, which leaves no whole cylinder.
const MbrRefusalCase kMbrRefusalCases[] = {
    // 100 cylinders of 16 * 32 sectors: (51200 - 82) / 1570 = 32.
    {"TooManyDiskettes",
     {"--diskettes", "33", "--geometry", "100/16/32"},
     1,
     "the card this geometry describes holds at most 32 diskettes, fewer than 33"},
    {"TooFewSectorsForTheBoot",
     {"--diskettes", "1", "--geometry", "2000/16/5"},
     1,
     "at 5 sectors per track the boot ROM cannot read a whole boot area"},
    {"TooSmallACard", {"--diskettes", "1", "--size", "100K"}, 1, "the geometry describes no card"},
    {"NoSize", {"--diskettes", "1"}, 2, "mbr needs exactly one of --size"},
    {"TwoSizes",
     {"--diskettes", "1", "--size", "2G", "--geometry", "1/1/1"},
     2,
     "mbr needs exactly one of --size"},
    {"CountZero",
     {"--diskettes", "0", "--size", "2G"},
     2,
     "option --diskettes takes a number from 1 to 65535, not \"0\""},
    {"CountFit", {"--diskettes", "fit", "--size", "2G"}, 2, "option --diskettes takes a number"},
    {"NoCount", {"--size", "2G"}, 2, "mbr needs the diskette count: --diskettes N"},
    {"BadSize", {"--diskettes", "1", "--size", "2X"}, 2, "option --size takes bytes"},
    {"BadGeometry", {"--diskettes", "1", "--geometry", "1/1"}, 2, "option --geometry takes C/H/S"},
    {"MissingDevice", {"--diskettes", "1", "--size-of", "/nonexistent/sdx"}, 1, "sdx"},
};
INSTANTIATE_TEST_SUITE_P(Refusals, MbrRefusalTest, ::testing::ValuesIn(kMbrRefusalCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- build --diskettes -------------------------------------------------------

class DisketteCountTest : public CliTest {
 protected:
  // Builds out.hdd from an MBR of 32 sectors, 16 heads, 100 cylinders (32
  // diskettes) and a count of 2, a floppy boot and `fddCount` floppies.
  TCliRun Build(int fddCount, const std::vector<std::string>& options) {
    // Pattern bytes surround the fields, so a build that disturbed another byte of the MBR area
    // would differ from the expected image. The inputs are kept in members for the tests to
    // compute that image from.
    mbr_ = MbrBytes(PatternBytes(1024, 3), 32, 16, 100, 2);
    boot_ = CardBoot();
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       Name("out.hdd"),
                                       "--mbr",
                                       Make("mbr.img", mbr_),
                                       "--boot",
                                       Make("boot.fdd", boot_)};
    // The options go in before the floppies, and the floppies keep the order of `fdds_`, which is
    // the order of slots that ExpectedImage is given.
    arguments.insert(arguments.end(), options.begin(), options.end());
    // A test may call Build several times, as the bad counts do; without this the floppies of
    // earlier calls would stay in the expected image.
    fdds_.clear();
    for (int i = 0; i < fddCount; ++i) {
      fdds_.push_back(FloppyImage({}, 819200));
      arguments.push_back(Make("d" + std::to_string(i) + ".fdd", fdds_.back()));
    }
    return RunMorvaneCli(arguments);
  }

  // The inputs of the latest Build, `mbr_` still with its count of 2. A test that expects another
  // count changes a copy.
  Bytes mbr_;
  Bytes boot_;
  std::vector<Bytes> fdds_;
};

// `option` is the text given on the command line and `count` the number the image must then hold:
// "fit" with 3 floppies gives 3.
struct CountCase {
  const char* name;
  int fddCount;
  const char* option;
  std::uint16_t count;
};

class DisketteCountSetTest : public DisketteCountTest,
                             public ::testing::WithParamInterface<CountCase> {};

TEST_P(DisketteCountSetTest, OnlyBytes84And85Change) {
  const CountCase& c = GetParam();
  TCliRun run = Build(c.fddCount, {"--diskettes", c.option});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Silence is part of the rule: a count equal to or above the number of floppies, such as 5 for
  // 3, is no reason to warn.
  EXPECT_EQ(run.err, "");
  Bytes mbr = mbr_;
  // The count is stored low byte first: 32 becomes 20h at 84h and 00h at 85h. The whole image is
  // then compared, so a change anywhere else fails too.
  mbr[0x84] = static_cast<std::uint8_t>(c.count & 0xFF);
  mbr[0x85] = static_cast<std::uint8_t>(c.count >> 8);
  EXPECT_TRUE(Read("out.hdd") == ExpectedImage(mbr, boot_, fdds_));
}

// 32 is the most that Build's geometry holds: (100 * 16 * 32 - 82) / 1570 = 32. The refusal test
// further down asks for 33, so the two pin the limit from both sides.
const CountCase kCountCases[] = {
    {"Number", 3, "5", 5},
    {"Fit", 3, "fit", 3},
    {"TheWholeCard", 1, "32", 32},
    {"LeadingZeros", 1, "0007", 7},
};
INSTANTIATE_TEST_SUITE_P(Counts, DisketteCountSetTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The mismatch is a warning and not a refusal: the exit code is 0 and the image carries the MBR
// with its count of 2 as given.
TEST_F(DisketteCountTest, WithoutTheOptionTheCountStaysAndIsWarnedAbout) {
  TCliRun run = Build(3, {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "its diskette count is 2, fewer than the 3 FDD images"));
  EXPECT_TRUE(Read("out.hdd") == ExpectedImage(mbr_, boot_, fdds_));
}

// A count given with --diskettes is warned about as the option's, never as
// the MBR source's count.
TEST_F(DisketteCountTest, ACountBelowTheFloppiesIsWarnedAboutWithTheNewCount) {
  TCliRun run = Build(3, {"--diskettes", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.err,
                       "morvane-cli: warning: --diskettes 1 is fewer than the 3 FDD images: "
                       "МикроДос cannot reach slots 2 to 3\n"));
  // This is the wording used when the count comes from the MBR source, as in the test above. Here
  // it would blame the source's 2 for a count that the option set.
  EXPECT_EQ(run.err.find("its diskette count"), std::string::npos) << run.err;
}

// FFFFh is the count of a card never prepared: given for an MBR without a
// geometry (which no count can exceed), it is written and warned about as
// the option's.
TEST_F(DisketteCountTest, ACountOfFFFFhIsWarnedAboutAsTheOptions) {
  // Zero sectors, heads and cylinders describe no card, so there is no capacity to check against.
  // Build's MBR would not do here: its limit of 32 would have 65535 refused before any warning.
  Bytes mbr = MbrBytes(PatternBytes(1024, 3), 0, 0, 0, 2);
  const Bytes boot = CardBoot();
  const Bytes fdd = FloppyImage({}, 819200);
  TCliRun run =
      RunMorvaneCli({"build", "-o", Name("out.hdd"), "--mbr", Make("mbr.img", mbr), "--boot",
                     Make("boot.fdd", boot), "--diskettes", "65535", Make("d.fdd", fdd)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err,
            "morvane-cli: warning: --diskettes 65535 writes FFFFh into bytes 84h and 85h, the "
            "count of a card that was never prepared: the image's MBR area will not look like a "
            "prepared card (a count from 1 to 65534 does)\n");
  mbr[0x84] = 0xFF;
  mbr[0x85] = 0xFF;
  EXPECT_TRUE(Read("out.hdd") == ExpectedImage(mbr, boot, {fdd}));
}

TEST_F(DisketteCountTest, ACountTheGeometryCannotHoldIsRefused) {
  TCliRun run = Build(1, {"--diskettes", "33"});
  EXPECT_EQ(run.exitCode, 1);
  // The message names the MBR source, whose geometry sets the limit, and the option that asked for
  // more.
  EXPECT_TRUE(Contains(run.err, Name("mbr.img") +
                                    ": the card this MBR describes holds at most 32 diskettes, "
                                    "fewer than the 33 --diskettes asks for"));
  EXPECT_FALSE(Exists("out.hdd"));
}

TEST_F(DisketteCountTest, BadCountsAreUsageErrors) {
  // 0 and 65536 lie just outside the range that two bytes can hold as a count, and "fits" shows
  // that the word fit must match in full.
  for (const char* option : {"0", "65536", "-1", "x", "fits"}) {
    TCliRun run = Build(1, {"--diskettes", option});
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_TRUE(Contains(run.err, "option --diskettes takes a number from 1 to 65535 or fit"))
        << option;
    EXPECT_FALSE(Exists("out.hdd")) << option;
  }
  // Here the option is well formed and the inputs are what is lacking, hence exit code 1 and not
  // the 2 of the bad counts above.
  TCliRun run = Build(0, {"--diskettes", "fit"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "--diskettes fit: there are no FDD images to count"));
}

// A card from nothing: a new MBR, a card of one floppy, then the card grown
// by two floppies with --diskettes fit; every slot is reachable.
TEST_F(DisketteCountTest, CardFromANewMbrGrowsWithFit) {
  TCliRun run = RunMorvaneCli({"mbr", "-o", Name("new.mbr"), "--diskettes", "1", "--size", "64M"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Bytes boot = CardBoot();
  const Bytes first = FloppyImage({}, 819200);
  run = RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Name("new.mbr"), "--boot",
                       Make("boot.fdd", boot), Make("first.fdd", first)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The new MBR's count of 1 equals the one floppy, so this build needs no --diskettes and has
  // nothing to warn of.
  EXPECT_EQ(run.err, "");

  // The card is both source and output: its MBR, boot area and slot 1 must be read before the new
  // image takes its place. fit counts the copied slot with the two new floppies and so raises the
  // count from 1 to 3.
  run =
      RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Name("card.hdd") + "@mbr", "--boot",
                     Name("card.hdd") + "@boot", "--diskettes", "fit", Name("card.hdd") + "@1",
                     Make("second.fdd", first), Make("third.fdd", first)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Bytes card = Read("card.hdd");
  ASSERT_EQ(card.size(), static_cast<std::size_t>(ImageSize(3)));
  // 64M: 256 cylinders of 16 * 32 sectors, 3 diskettes.
  EXPECT_EQ(Fields(card), (Bytes{0x20, 0x10, 0x00, 0x01, 0x03, 0x00}));

  // The size expected below is 82 sectors before the first slot and 1570 for each of 3 diskettes:
  // (82 + 3 * 1570) * 512 = 2453504 bytes.
  run = RunMorvaneCli({"inspect", Name("card.hdd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // (131072 - 82) / 1570 = 83.
  EXPECT_TRUE(Contains(run.out,
                       "  Diskettes: 3 diskettes, reached by an image of 2453504 bytes\n"
                       "  Capacity: 83 diskettes by the geometry\n"));
  EXPECT_FALSE(Contains(run.out, "cannot reach"));
}

TEST_F(CliTest, InspectSaysAnMbrWithoutGeometryGivesNoCapacity) {
  // Only the heads are zero. One zero factor is enough to leave the card without a size, though
  // sectors and cylinders are set.
  const Bytes mbr = MbrBytes(PatternBytes(1024, 3), 32, 0, 100, 1);
  TCliRun run = RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Make("mbr.img", mbr),
                               "--boot", Make("boot.fdd", CardBoot())});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunMorvaneCli({"inspect", "--json", Name("card.hdd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(nlohmann::json::parse(run.out)["mbr"]["diskettes_geometry_holds"].is_null());
  run = RunMorvaneCli({"inspect", Name("card.hdd")});
  EXPECT_TRUE(
      Contains(run.out, "  Capacity: unknown: a zero among bytes 80h-83h gives no card size\n"));
}

}  // namespace
}  // namespace morvane::cli::testing
