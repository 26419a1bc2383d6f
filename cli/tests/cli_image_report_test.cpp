// End-to-end tests of `morvane-cli inspect` on images that the builder made.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/image_report.h"
#include "cli/tests/cli_fixture.h"
#include "testing/loop_device.h"

namespace morvane::cli::testing {
namespace {

struct InspectCase {
  const char* name;
  bool floppyBoot;
  std::vector<std::size_t> fddSizes;
  // Changes the built image before it is inspected (may do nothing).
  void (*change)(Bytes& image);
  std::vector<std::string> expected;  // lines or parts of lines of the report
};

void PrintTo(const InspectCase& c, std::ostream* os) {
  *os << c.name;
}

class InspectTest : public CliTest, public ::testing::WithParamInterface<InspectCase> {};

TEST_P(InspectTest, ReportsTheLayout) {
  const InspectCase& c = GetParam();
  std::vector<std::string> arguments{
      "build",
      "-o",
      Name("out.hdd"),
      "--yes",
      "--mbr",
      Make("mbr.img", PatternBytes(1024, 1)),
      "--boot",
      c.floppyBoot ? Make("boot.fdd", BootFloppy(819200)) : Make("os.com", PatternBytes(8192, 2))};
  for (std::size_t i = 0; i < c.fddSizes.size(); ++i) {
    arguments.push_back(Make("disk" + std::to_string(i) + ".fdd",
                             PatternBytes(static_cast<std::int64_t>(c.fddSizes[i]), 3)));
  }
  ASSERT_EQ(RunMorvaneCli(arguments).exitCode, 0);
  Bytes image = Read("out.hdd");
  c.change(image);
  Make("out.hdd", image);

  TCliRun run = RunMorvaneCli({"inspect", Name("out.hdd")});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& part : c.expected) EXPECT_TRUE(Contains(run.out, part));
}

void Unchanged(Bytes&) {}
void BreakChecksum(Bytes& image) {
  image[1024 + 31] ^= 0x01;
}
void AddTail(Bytes& image) {
  image.insert(image.end(), 1000, 0xE5);
}
void ChangeRecord(Bytes& image) {
  image[1024] = 0x11;
}

const InspectCase kInspectCases[] = {
    {"OsBootArea",
     false,
     {819200, 40960, 849920},
     Unchanged,
     {"Size: 2453504 bytes = 41984 + 3 * 803840: fits, 3 FDD slots\n",
      "MBR: ", "Boot area (bytes 1024 to 41983):\n",
      "  Boot record: matches the template, checksum F7h right\n", "  Load address: 0100h\n",
      "  KiB read: 9 KiB, the system gets 9088 bytes\n",
      "  Disk parameters: SPT 40, BSH 4, BLM 15, EXM 0, DSM 391, DRM 127, AL0 C0h, AL1 00h, "
      "CKS 32, OFF 8\n",
      "FDD slots: 3\n",
      // Pattern bytes are no directory; a slot of E5h is an empty one.
      "  1/01  not a МикроДос directory\n", "  2/02  0 files, 0 KiB used, 780 KiB free\n",
      "  3/03  not a МикроДос directory\n"}},
    {"WrongChecksum",
     false,
     {},
     BreakChecksum,
     {"  Boot record: matches the template, checksum F6h wrong (bytes 0 to 30 give F7h)\n",
      "FDD slots: 0\n"}},
    {"FloppySystemArea",
     true,
     {819200},
     Unchanged,
     {"  Boot record: matches the template, checksum F7h wrong (bytes 0 to 30 give B9h)\n",
      "  Load address: C300h\n", "  KiB read: 9 KiB, the system gets 9088 bytes\n"}},
    {"FloppyRecordDiffers",
     true,
     {},
     ChangeRecord,
     {"  Boot record: does not match the template, checksum F7h wrong (bytes 0 to 30 give CAh)\n"}},
    {"SizeThatFitsNoSlotCount",
     false,
     {819200},
     AddTail,
     {"Size: 846824 bytes: does not fit 41984 + N * 803840 (1 whole FDD slot and 1000 bytes more)",
      "  1000 bytes after the last whole slot\n"}},
};
INSTANTIATE_TEST_SUITE_P(Images, InspectTest, ::testing::ValuesIn(kInspectCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliTest, InspectRefusesWhatCannotBeAnImage) {
  Make("short.hdd", Bytes(41983, 0xE5));
  struct {
    std::string name;
    std::string expected;
  } cases[] = {{Name("short.hdd"), Name("short.hdd") + ": 41983 bytes, fewer than the 41984 bytes"},
               {Name("missing.hdd"), "opening " + Name("missing.hdd") + ": File not found."},
               {dir_.Path().string(), "opening " + dir_.Path().string() + ": Is a directory"}};
  for (const auto& c : cases) {
    TCliRun run = RunMorvaneCli({"inspect", c.name});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_TRUE(Contains(run.err, "error: " + c.expected));
    EXPECT_EQ(run.out, "");
  }
}

// A card-sized file is read no further than 255 slots, in text and in JSON,
// and the report says what lies beyond; it reads as much as an image of 255
// slots does.
TEST_F(CliTest, InspectOfAFileLargerThan255SlotsStopsAt255) {
  constexpr std::int64_t kSlots = 6677;  // about 5 GiB, all sparse
  const std::string card = Name("card.img");
  morvane::testing::MakeSizedFile(card, ImageSize(kSlots) + 4096);
  const std::string readLine =
      "morvane-cli: " + std::to_string(6 + 32 + 255 * 4096) + " bytes read\n";

  TCliRun text = RunMorvaneCli({"inspect", "--files", "--report-bytes-read", card});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.err, readLine);
  EXPECT_TRUE(Contains(text.out, "FDD slots: 6677\n"));
  EXPECT_TRUE(Contains(text.out, "\n  255/FF  not a МикроДос directory\n"));
  EXPECT_TRUE(Contains(text.out,
                       "  slots 256 to 6677 not read: an image holds at most 255\n"
                       "  4096 bytes after the last whole slot\n"));
  EXPECT_FALSE(Contains(text.out, "256/"));

  TCliRun json = RunMorvaneCli({"inspect", "--json", "--report-bytes-read", card});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.err, readLine);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["slot_count"], kSlots);
  EXPECT_EQ(report["slots_read"], 255);
  ASSERT_EQ(report["slots"].size(), 255u);
  EXPECT_EQ(report["slots"][254]["slot"], 255);
  EXPECT_EQ(report["slots"][254]["health"], "not a МикроДос directory");
}

// A card is read as a file of its size is: a loop device over a sparse file
// of 300 slots stands for it.
TEST_F(CliTest, InspectOfACardStopsAt255Slots) {
  if (std::string why = morvane::testing::TLoopDevice::WhyUnavailable(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  morvane::testing::MakeSizedFile(Name("card.img"), ImageSize(300));
  morvane::testing::TLoopDevice card(Name("card.img"));
  TCliRun run = RunMorvaneCli({"inspect", "--report-bytes-read", card.Node()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "morvane-cli: " + std::to_string(6 + 32 + 255 * 4096) + " bytes read\n");
  EXPECT_TRUE(Contains(
      run.out, "Image: " + card.Node() + "\nSize: " + std::to_string(ImageSize(300)) + " bytes"));
  EXPECT_TRUE(Contains(run.out, "  slots 256 to 300 not read: an image holds at most 255\n"));
}

// Past 255 slots a prepared MBR's diskette count says how far to read.
TEST_F(CliTest, InspectOfALargeFileStopsAtItsDisketteCount) {
  Bytes head = morvane::testing::MbrBytes(Bytes(1024, 0), 63, 16, 1000, 2);
  const std::string card = Make("card.img", head);
  std::filesystem::resize_file(card, static_cast<std::uintmax_t>(ImageSize(300)));
  TCliRun run = RunMorvaneCli({"inspect", card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out,
                       "  2/02  not a МикроДос directory\n"
                       "  slots 3 to 300 not read: beyond the diskette count\n"));
}

// A file of a floppy's size is a floppy whatever its name; one of an image's
// size is an image.
TEST_F(CliTest, InspectTellsAFloppyByItsSize) {
  const Bytes floppy = FloppyImage({{0, "GAME", "COM", 0, 0x05, {2}}}, 839680);
  for (const char* name : {"game.img", "game", "game.hdd"}) {
    SCOPED_TRACE(name);
    TCliRun run = RunMorvaneCli({"inspect", "--files", Make(name, floppy)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "Floppy: " + Name(name) +
                                      "\n"
                                      "Size: 839680 bytes: 390 data blocks (82 cylinders)\n"));
    EXPECT_TRUE(Contains(run.out, "GAME.COM"));
    EXPECT_FALSE(Contains(run.out, "cylinders:"));
  }
  Bytes image(static_cast<std::size_t>(ImageSize(1)), 0xE5);
  TCliRun run = RunMorvaneCli({"inspect", Make("one.img", image)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "Image: " + Name("one.img") + "\n"));
}

// МикроДос counts 392 blocks on every floppy: inspect says how many more
// than the floppy holds, and says nothing for a floppy that holds them.
TEST_F(CliTest, InspectSaysWhereTheSystemCountsMoreBlocksThanTheFloppyHolds) {
  const struct {
    std::int64_t size;
    const char* note;  // nullptr: none
  } cases[] = {
      {819200,
       "Note: МикроДос counts 392 blocks on every floppy, 12 more than the 380 this one "
       "holds: it shows 24 KiB more free than there is"},
      {839680,
       "Note: МикроДос counts 392 blocks on every floppy, 2 more than the 390 this one "
       "holds"},
      {849920, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const TCliRun run = RunMorvaneCli(
        {"inspect", Make("disk.fdd", FloppyImage({}, static_cast<std::size_t>(c.size)))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (c.note != nullptr) {
      EXPECT_TRUE(Contains(run.out, c.note)) << run.out;
    } else {
      EXPECT_FALSE(Contains(run.out, "Note: ")) << run.out;
    }
  }
}

// A name's control characters are shown escaped, so that the name cannot
// break the report's lines.
TEST_F(CliTest, InspectEscapesControlCharactersOfTheName) {
  const Bytes floppy = FloppyImage({}, 819200);
  TCliRun run = RunMorvaneCli({"inspect", Make("a\nb\tc\x1b.fdd", floppy)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "Floppy: " + Name("a\\nb\\tc\\x1B.fdd") + "\n"));
  EXPECT_EQ(run.out.find('\t'), std::string::npos);
}

// The size column is wider than its largest size: a name of 12 characters
// and a size of 6 digits or more stay apart, and the header stays above it.
TEST(ImageReportTest, TheSizeColumnHoldsLargeSizes) {
  TImageCatalog catalog;
  catalog.size = ImageSize(1);
  catalog.slotCount = 1;
  catalog.slotsRead = 1;
  TDirectory directory;
  TCatalogFile small;
  small.name = "A";
  small.size = 128;
  TCatalogFile large;
  large.name = "LONGNAME";
  large.type = "TXT";
  large.size = 133709824;
  TCatalogFile full;
  full.name = "FULLNAME";
  full.type = "DAT";
  full.size = 802816;
  directory.files = {small, large, full};
  catalog.slots = {directory};
  const std::string report = FormatImageCatalog("x.hdd", catalog, true);
  EXPECT_TRUE(Contains(report, "user  name              size  attributes\n"));
  EXPECT_TRUE(Contains(report, "   0  A                  128  ---\n"));
  EXPECT_TRUE(Contains(report, "   0  LONGNAME.TXT 133709824  ---\n"));
  EXPECT_TRUE(Contains(report, "   0  FULLNAME.DAT    802816  ---\n"));
}

}  // namespace
}  // namespace morvane::cli::testing
