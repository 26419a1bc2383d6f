// End to end: areas of an existing image as sources, written IMAGE@AREA.

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

// Builds card.hdd from sources whose bytes the test keeps, so that a second build can name parts
// of that card. The expected image is laid out from the kept bytes, not from the card, so a wrong
// area or slot shows as a difference.
class ImageSourcesTest : public CliTest {
 protected:
  // A card of `slots` floppies of distinct contents, with its list.
  void BuildCard(int slots) {
    mbr_ = Make("cf.img", PatternBytes(1024, 1));
    boot_ = BootFloppy(839680);
    Make("boot.fdd", boot_);
    std::vector<std::string> arguments{"build",        "-o",     Name("card.hdd"), "--mbr",
                                       Name("cf.img"), "--boot", Name("boot.fdd"), "--yes"};
    for (int k = 1; k <= slots; ++k) {
      // The seed follows the slot number, 11 for slot 1 and 18 for slot 8, to tell one slot from
      // another in the comparison.
      floppies_.push_back(PatternBytes(839680, 10 + static_cast<unsigned>(k)));
      arguments.push_back(Make("disk" + std::to_string(k) + ".fdd", floppies_.back()));
    }
    TCliRun run = RunMorvaneCli(arguments);
    // A failed ASSERT_EQ leaves only this helper; the calling test goes on.
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  std::string mbr_;
  Bytes boot_;
  // Slot k is at index k - 1. BuildCard appends without clearing, so this holds for one call per
  // test.
  std::vector<Bytes> floppies_;
};

TEST_F(ImageSourcesTest, ReplaceSlot7AndAppendTwoOverTheSameImage) {
  BuildCard(8);
  const Bytes fresh = PatternBytes(839680, 70);
  const Bytes extra1 = PatternBytes(819200, 71);
  const Bytes extra2 = PatternBytes(839680, 72);
  Make("new7.fdd", fresh);
  Make("extra1.fdd", extra1);
  Make("extra2.fdd", extra2);

  // Relative names, as a user types them in the card's directory.
  TCliRun run =
      RunMorvaneCli({"build", "-o", "card.hdd", "--mbr", "card.hdd@mbr", "--boot", "card.hdd@boot",
                     "card.hdd@1-6", "new7.fdd", "card.hdd@8", "extra1.fdd", "extra2.fdd"},
                    WorkingIn(dir_.Path().string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Indexes 0 to 5 are slots 1 to 6, floppies_[7] is slot 8, and the old slot 7, floppies_[6], is
  // left out: 6 + 4 = 10 slots.
  std::vector<Bytes> slots(floppies_.begin(), floppies_.begin() + 6);
  slots.insert(slots.end(), {fresh, floppies_[7], extra1, extra2});
  EXPECT_TRUE(Read("card.hdd") == ExpectedImage(PatternBytes(1024, 1), boot_, slots));
  // Rows from the image keep the names its list gave them.
  EXPECT_EQ(TextOf(Read("card.txt")),
            ListText({"card.hdd", "", "   MBR  cf.img", "  Boot  boot.fdd", "  1/01  disk1.fdd",
                      "  2/02  disk2.fdd", "  3/03  disk3.fdd", "  4/04  disk4.fdd",
                      "  5/05  disk5.fdd", "  6/06  disk6.fdd", "  7/07  new7.fdd",
                      "  8/08  disk8.fdd", "  9/09  extra1.fdd", " 10/0A  extra2.fdd"}));
}

// A well-formed area that the named file cannot supply gives exit code 1; text after @ that is no
// slot at all is a usage error, 2. The MBR and boot sources are good in each case, so the FDD
// argument alone causes the refusal.
TEST_F(ImageSourcesTest, MistakesAreNamed) {
  BuildCard(2);
  const struct {
    std::vector<std::string> fdds;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"card.hdd@3"}, 1, "card.hdd@3: card.hdd holds 2 slots (1 to 2)"},
      {{"card.hdd@1-3"}, 1, "card.hdd@1-3: card.hdd holds 2 slots (1 to 2)"},
      {{"disk1.fdd@1"}, 1, "disk1.fdd@1: disk1.fdd is not a hard-disk image"},
      {{"card.hdd@two"}, 2, "card.hdd@two: after @ comes a slot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fdds.front());
    std::vector<std::string> arguments{"build",        "-o",     "out.hdd",      "--mbr",
                                       "card.hdd@mbr", "--boot", "card.hdd@boot"};
    arguments.insert(arguments.end(), c.fdds.begin(), c.fdds.end());
    TCliRun run = RunMorvaneCli(arguments, WorkingIn(dir_.Path().string()));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(Contains(run.err, c.message));
    // The name out.hdd is new to the directory, so its absence shows that the refused build left
    // no output.
    EXPECT_FALSE(Exists("out.hdd"));
  }
}

}  // namespace
}  // namespace morvane::cli::testing
