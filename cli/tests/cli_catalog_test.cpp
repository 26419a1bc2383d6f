// End-to-end tests of what the tool finds inside images and floppies:
// `inspect --files`, `inspect --json`, `extract`, and the warnings of `build`.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::MbrBytes;

// Builds card images from synthetic floppies through the command line, then checks what inspect
// reports and what extract gives back. The entry tables feed FloppyImage, and BuildCard keeps the
// resulting bytes in the fixture so that a test can compare an extracted floppy with its source.
// BuildCard has to run before a test uses card.hdd, boot_ or second_. The expected sizes follow
// from records of 128 bytes, blocks of 2 KiB and a directory of 4 KiB.
const std::vector<TEntryFields> kFirstFiles{
    {0, "MDOS", "SYS", 0, 0x80, {2, 3, 4, 5, 6, 7, 8, 9}, true, true, false},
    {0, "MDOS", "SYS", 1, 0x10, {10}, true, true, false},
    {3, "GAME", "COM", 0, 0x05, {11}},
    {0xE5, "GONE", "TXT", 0, 0x10, {12}},
};
const std::vector<TEntryFields> kSecondFiles{{1, "README", "", 0, 0x02, {2}, false, false, true}};

// An MBR source that names `diskettes` diskettes, 63 sectors per track.
Bytes Mbr(std::uint16_t diskettes) {
  // 1024 bytes fill the whole MBR area; build refuses a shorter source.
  return MbrBytes(PatternBytes(1024, 1), 63, diskettes);
}

class CatalogTest : public CliTest {
 protected:
  // Builds card.hdd from a boot floppy (also slot 1) and a second floppy of
  // 819200 bytes (slot 2).
  void BuildCard() {
    // The lengths differ on purpose: 839680 bytes are 82 cylinders and 819200 are 80, so
    // extraction has to restore two sizes from slots of one size.
    boot_ = FloppyImage(kFirstFiles, 839680, kRecord0100h8K);
    second_ = FloppyImage(kSecondFiles, 819200);
    TCliRun run = RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Make("mbr.img", Mbr(2)),
                                 "--boot", Make("boot.fdd", boot_), Make("boot.fdd", boot_),
                                 Make("second.fdd", second_)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The MBR's count of 2 matches the two floppies, so even a warning counts as a failure here.
    ASSERT_EQ(run.err, "");
  }

  // Both stay empty until BuildCard fills them.
  Bytes boot_;
  Bytes second_;
};

TEST_F(CatalogTest, InspectFilesListsEveryFileOfEverySlot) {
  BuildCard();
  TCliRun run = RunMorvaneCli({"inspect", "--files", Name("card.hdd"), "--report-bytes-read"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // MDOS.SYS has 80h + 10h = 144 records, or 18432 bytes, over nine blocks; GAME.COM adds a tenth,
  // hence 20 KiB used. A slot takes (1649664 - 41984) / 2 = 803840 bytes, which is 392 whole
  // blocks or 784 KiB. Less the directory's 4 KiB and the 20 KiB used, 760 KiB are free.
  for (const char* part :
       {"  Diskettes: 2 diskettes, reached by an image of 1649664 bytes\n",
        "  1/01  2 files, 20 KiB used, 760 KiB free\n", "           0  MDOS.SYS     18432  RS-\n",
        "           3  GAME.COM       640  ---\n", "  2/02  1 file, 2 KiB used, 778 KiB free\n",
        "           1  README         256  --A\n"}) {
    EXPECT_TRUE(Contains(run.out, part));
  }
  // User byte E5h marks an erased entry. It must not be listed, and its block 12 is not in the 20
  // KiB used.
  EXPECT_FALSE(Contains(run.out, "GONE"));
  // The MBR's six bytes, the boot record and two directories.
  EXPECT_EQ(run.err, "morvane-cli: " + std::to_string(6 + 32 + 2 * 4096) + " bytes read\n");
}

TEST_F(CatalogTest, InspectJsonOfAnImageAndOfAFloppy) {
  BuildCard();
  TCliRun run = RunMorvaneCli({"inspect", "--json", Name("card.hdd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json image = nlohmann::json::parse(run.out);
  ASSERT_EQ(image["slots"].size(), 2u);
  EXPECT_EQ(image["slots"][0]["slot"], 1);
  EXPECT_EQ(image["slots"][1]["slot"], 2);
  const nlohmann::json& files = image["slots"][0]["files"];
  // Three live entries give two files, since extents 0 and 1 of MDOS.SYS are joined into one.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]["user"], 0);
  EXPECT_EQ(files[0]["name"], "MDOS.SYS");
  EXPECT_EQ(files[0]["size"], 18432);
  EXPECT_EQ(files[1]["user"], 3);
  EXPECT_EQ(files[1]["name"], "GAME.COM");
  EXPECT_EQ(image["slots"][1]["files"][0]["name"], "README");
  EXPECT_EQ(image["mbr"]["diskettes"], 2);
  EXPECT_EQ(image["boot"]["kib_read"], 9);

  // A bare floppy has no slots, so its files stand at the top level of the JSON.
  run = RunMorvaneCli({"inspect", "--json", Make("second.fdd", second_)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json floppy = nlohmann::json::parse(run.out);
  ASSERT_EQ(floppy["files"].size(), 1u);
  EXPECT_EQ(floppy["files"][0]["user"], 1);
  EXPECT_EQ(floppy["files"][0]["name"], "README");
  EXPECT_EQ(floppy["files"][0]["size"], 256);
  // (819200 - 40960) / 2048 = 380: the system area is not counted, the directory's blocks are.
  EXPECT_EQ(floppy["data_blocks"], 380);
}

TEST_F(CatalogTest, InspectFloppyReportsItsSystemAreaAndDirectory) {
  Bytes floppy = FloppyImage(kFirstFiles, 839680, kRecord0100h8K);
  // Byte 1 is the high byte of the load address, so clearing it turns 0100h into 0000h.
  floppy[1] = 0x00;  // made for a floppy: loads at 0000h from the card
  TCliRun run = RunMorvaneCli({"inspect", Make("sys.FDD", floppy)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 390 blocks are 780 KiB; less 4 KiB of directory and 20 KiB of files, 756 KiB are free. The
  // same files in a card slot leave 760 KiB, as the slot is two whole blocks longer.
  for (const char* part :
       {"Size: 839680 bytes: 390 data blocks (82 cylinders)\n", "System area (bytes 0 to 40959):\n",
        "  Load address: 0000h (from the card; from a floppy the ROM loads at 0100h)\n",
        "Directory: 2 files, 20 KiB used, 756 KiB free\n"}) {
    EXPECT_TRUE(Contains(run.out, part));
  }
}

// Build, extract: the floppy comes back whole.
TEST_F(CatalogTest, ExtractRoundTrips) {
  BuildCard();
  // No length is given here, and the result must still have the 82 cylinders of boot_, system area
  // included.
  TCliRun run =
      RunMorvaneCli({"extract", Name("card.hdd"), "--slot", "1", "-o", Name("back1.fdd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Read("back1.fdd") == boot_);
  // A slot holds no system area, so --system supplies that of the second floppy, and --cylinders
  // 80 cuts the result back to 819200 bytes.
  run = RunMorvaneCli({"extract", Name("card.hdd"), "--slot", "2", "--cylinders", "80", "--system",
                       Name("second.fdd"), "-o", Name("back2.fdd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Read("back2.fdd") == second_);
  EXPECT_EQ(run.out + run.err, "");
}

TEST_F(CatalogTest, ExtractRefusesFilesThatDoNotFitAndLeavesTheOutput) {
  // Block 385 exists on 82 cylinders (blocks 0 to 389) but not on 80 (0 to 379), so the build
  // succeeds and only the shorter extraction is refused.
  Bytes big = FloppyImage({{0, "BIG", "DAT", 0, 0x80, {2, 385}}}, 839680, kRecord0100h8K);
  ASSERT_EQ(RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Make("mbr.img", Mbr(1)),
                           "--boot", Make("big.fdd", big), Name("big.fdd")})
                .exitCode,
            0);
  // Three known bytes stand in the output beforehand: a refusal must neither truncate nor replace
  // them.
  Make("out.fdd", {1, 2, 3});
  TCliRun run = RunMorvaneCli(
      {"extract", Name("card.hdd"), "--slot", "1", "--cylinders", "80", "-o", Name("out.fdd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: user 0 BIG.DAT: block 385 lies beyond the 380 blocks"));
  EXPECT_EQ(Read("out.fdd"), (Bytes{1, 2, 3}));

  // The card was built from one floppy, so slot 2 is the first number out of range.
  run = RunMorvaneCli({"extract", Name("card.hdd"), "--slot", "2", "-o", Name("out.fdd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "card.hdd: holds 1 FDD slot, no slot 2"));
  run = RunMorvaneCli({"extract", Name("missing.hdd"), "--slot", "1", "-o", Name("out.fdd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "missing.hdd: File not found."));
  EXPECT_EQ(Read("out.fdd"), (Bytes{1, 2, 3}));
}

// The MBR names N diskettes: N images build quietly, N + 1 with a warning.
TEST_F(CliTest, BuildWarnsOfSlotsBeyondTheDisketteCount) {
  const Bytes floppy = FloppyImage({}, 819200);
  // 2 is the last quiet count and 3 the first that warns; both must exit with 0.
  for (int count : {2, 3}) {
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       Name("out.hdd"),
                                       "--mbr",
                                       Make("mbr.img", Mbr(2)),
                                       "--boot",
                                       Make("os.com", PatternBytes(300, 2))};
    // One path given several times fills several slots.
    for (int i = 0; i < count; ++i) arguments.push_back(Make("f.fdd", floppy));
    TCliRun run = RunMorvaneCli(arguments);
    EXPECT_EQ(run.exitCode, 0);
    // The image grows with the floppies given, not with the MBR's count: with three, slot 3 is
    // written although it cannot be reached.
    EXPECT_EQ(Read("out.hdd").size(), static_cast<std::size_t>(ImageSize(count)));
    EXPECT_EQ(run.err, count == 2 ? std::string()
                                  : "morvane-cli: warning: " + Name("mbr.img") +
                                        ": its diskette count is 2, fewer than the 3 FDD images: "
                                        "МикроДос cannot reach slot 3\n");
  }
}

}  // namespace
}  // namespace morvane::cli::testing
