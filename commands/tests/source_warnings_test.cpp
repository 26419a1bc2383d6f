#include "model/source_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/source_warning_texts.h"
#include "model/source_table.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::BootRecordBytes;
using testing::FloppyImage;
using testing::MbrBytes;
using testing::TEntrySpec;
using testing::TTempDir;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// A warning as the command line words it.
struct TWordedWarning {
  int row = 0;
  std::string text;
  bool operator==(const TWordedWarning&) const = default;
};

// Names a warning in failure messages.
void PrintTo(const TWordedWarning& warning, std::ostream* os) {
  *os << warning.row << ": " << warning.text;
}

// A boot record that loads at `loadHigh` * 256 and reads `kib` KiB (byte 31
// zero).
Bytes Record(std::uint8_t loadHigh, std::uint8_t kib) {
  return BootRecordBytes(loadHigh, kib, 0);
}

// An MBR source with 16 heads, 498 cylinders and the sectors per track and
// diskette count as given.
Bytes Mbr(std::uint8_t sectorsPerTrack, std::uint16_t diskettes) {
  return MbrBytes(Bytes(1024, 0), sectorsPerTrack, 16, 498, diskettes);
}

const std::vector<TEntrySpec> kGoodDirectory{{0, "MDOS", "SYS", 0, 0x40, {2, 3, 4, 5}}};

// The entry, name and block a problem of a block names, as the command line
// words them; the words of each kind are cli's to test.
std::string BlockProblem(const TDirectoryProblem& problem) {
  return "entry " + std::to_string(problem.entry) + " " + problem.fileName + ": block " +
         std::to_string(problem.block) + " of entry " + std::to_string(problem.otherEntry);
}

class SourceWarningsTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir_.Name(name), bytes);
    return dir_.Name(name);
  }

  // A table of the MBR, a boot floppy that loads at 0100h and reads 9 KiB
  // (unless given), and the floppies.
  std::vector<TWordedWarning> Warnings(const Bytes& mbr, const std::vector<Bytes>& floppies,
                                       const Bytes& boot = FloppyImage({}, 839680, Record(1, 9)),
                                       const std::string& bootName = "boot.fdd") {
    TSourceTable table;
    table.SetMbrSource(Make("mbr.img", mbr));
    table.SetBootSource(Make(bootName, boot));
    if (!floppies.empty()) {
      table.OpenFddRows(table.ClosingRow(), static_cast<int>(floppies.size()));
      for (std::size_t i = 0; i < floppies.size(); ++i) {
        table.SetFddRow(kFirstFddRow + static_cast<int>(i),
                        Make("d" + std::to_string(i) + ".fdd", floppies[i]));
      }
    }
    std::vector<TWordedWarning> worded;
    for (const TSourceWarning& warning : SourceWarnings(table)) {
      worded.push_back({warning.row, SourceWarningText(warning, BlockProblem)});
    }
    return worded;
  }

  TTempDir dir_;
};

TEST_F(SourceWarningsTest, GoodSourcesGiveNone) {
  EXPECT_EQ(Warnings(Mbr(63, 3), {FloppyImage(kGoodDirectory), FloppyImage({}, 819200)}),
            std::vector<TWordedWarning>{});
}

// The MBR names N diskettes: N - 1 and N images are reached, N + 1 not.
TEST_F(SourceWarningsTest, MoreFloppiesThanTheDisketteCount) {
  const Bytes floppy = FloppyImage(kGoodDirectory);
  const struct {
    std::uint16_t diskettes;
    int floppies;
    std::vector<TWordedWarning> expected;
  } cases[] = {
      {3, 2, {}},
      {3, 3, {}},
      {3,
       4,
       {{kMbrRow,
         "its diskette count is 3, fewer than the 4 FDD images: МикроДос cannot reach slot 4"}}},
      {2,
       4,
       {{kMbrRow,
         "its diskette count is 2, fewer than the 4 FDD images: МикроДос cannot reach "
         "slots 3 to 4"}}},
      {0,
       0,
       {{kMbrRow,
         "its diskette count (bytes 84h and 85h) is 0000h: it does not look like a prepared "
         "card"}}},
      {0xFFFF,
       1,
       {{kMbrRow,
         "its diskette count (bytes 84h and 85h) is FFFFh: it does not look like a prepared "
         "card"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Warnings(Mbr(63, c.diskettes), std::vector<Bytes>(c.floppies, floppy)), c.expected)
        << c.diskettes << " " << c.floppies;
  }
}

// The boot ROM reads 2 * (byte 4 + 1) sectors from the first 16 heads of
// cylinder 0; byte 80h of 0 is no geometry and gives no warning.
TEST_F(SourceWarningsTest, SectorsPerTrackTooFewForTheBoot) {
  const struct {
    std::uint8_t sectorsPerTrack;
    std::uint8_t kib;
    bool warns;
  } cases[] = {{2, 15, false}, {2, 16, true}, {1, 8, true}, {0, 40, false}, {5, 39, false}};
  for (const auto& c : cases) {
    std::vector<TWordedWarning> warnings =
        Warnings(Mbr(c.sectorsPerTrack, 1), {}, FloppyImage({}, 839680, Record(1, c.kib)));
    EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << int{c.sectorsPerTrack} << " " << int{c.kib};
  }
  std::vector<TWordedWarning> warnings =
      Warnings(Mbr(2, 1), {}, FloppyImage({}, 839680, Record(1, 16)));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "its 2 sectors per track (byte 80h) give cylinder 0 32 sectors, fewer than the 34 the "
            "boot ROM reads: the system will not boot from the card");
}

// For an OS file the boot ROM reads (S + 128) / 1024 KiB, rounded up.
TEST_F(SourceWarningsTest, OsFileSizeSetsTheSectorsRead) {
  // 15 KiB = 32 sectors fit 2 sectors per track; 16 KiB do not.
  EXPECT_TRUE(Warnings(Mbr(2, 1), {}, Bytes(15 * 1024 - 128, 0), "os.com").empty());
  EXPECT_EQ(Warnings(Mbr(2, 1), {}, Bytes(15 * 1024 - 127, 0), "os.com").size(), 1u);
}

TEST_F(SourceWarningsTest, FloppyBootThatDoesNotLoadAt0100h) {
  EXPECT_EQ(Warnings(Mbr(63, 1), {}, FloppyImage({}, 839680, Record(0, 9))),
            (std::vector<TWordedWarning>{
                {kBootRow,
                 "its bytes 0 and 1 hold 0000h, not 0100h: it boots from a floppy, where the boot "
                 "ROM loads at 0100h, but from the card it loads at 0000h (copied unchanged)"}}));
  // An OS file's generated record always loads where the start address says.
  EXPECT_TRUE(Warnings(Mbr(63, 1), {}, Bytes(100, 0), "os.r0m").empty());
}

TEST_F(SourceWarningsTest, FloppiesWhoseDirectoryIsNotWhole) {
  Bytes zeroed(839680, 0);
  std::vector<TWordedWarning> warnings = Warnings(
      Mbr(63, 3),
      {FloppyImage(kGoodDirectory),
       FloppyImage(
           {{0, "A", "COM", 0, 8, {2}}, {0, "B", "COM", 0, 8, {2}}, {0, "C", "COM", 0, 8, {3}}}),
       zeroed});
  EXPECT_EQ(warnings,
            (std::vector<TWordedWarning>{
                {kFirstFddRow + 1,
                 "the directory is damaged (taken all the same): entry 1 B.COM: block 2 of "
                 "entry 0"},
                {kFirstFddRow + 2, "not a МикроДос directory (taken all the same)"}}));
}

TEST_F(SourceWarningsTest, LongFloppyWhoseCutPartHoldsData) {
  Bytes clean = FloppyImage(kGoodDirectory, 849920);
  Bytes lastByte = clean;
  lastByte[849919] = 0x00;
  Bytes firstCutByte = clean;
  firstCutByte[844800] = 0x00;
  Bytes keptByte = clean;
  keptByte[844799] = 0x00;
  std::vector<TWordedWarning> warnings =
      Warnings(Mbr(63, 4), {clean, lastByte, firstCutByte, keptByte});
  const std::string text =
      "bytes 844800 to 849919 lie beyond the slot and hold data that the "
      "image loses";
  EXPECT_EQ(warnings,
            (std::vector<TWordedWarning>{{kFirstFddRow + 1, text}, {kFirstFddRow + 2, text}}));
}

// Areas of an image are looked at where they lie: the MBR at its start, the
// boot record at 1024, each slot's directory at the slot; a slot has no cut
// part.
TEST_F(SourceWarningsTest, ImageAreasAreReadWhereTheyLie) {
  const Bytes boot = FloppyImage({}, 839680, Record(0xC3, 9));
  const Bytes good = FloppyImage(kGoodDirectory);
  Bytes image = Mbr(63, 1);
  image.insert(image.end(), boot.begin(), boot.begin() + 40960);
  image.insert(image.end(), good.begin() + 40960, good.end());
  image.resize(41984 + 803840, 0xE5);
  image.resize(41984 + 2 * 803840, 0x00);  // slot 2: no directory
  const std::string card = Make("card.hdd", image);

  TSourceTable table;
  table.SetMbrSource("cf.img", ImageMbrOrigin(card));
  table.SetBootSource("boot.fdd", ImageBootOrigin(card));
  table.OpenFddRows(table.ClosingRow(), 2);
  table.SetFddRow(kFirstFddRow, "a.fdd", ImageSlotOrigin(card, 1));
  table.SetFddRow(kFirstFddRow + 1, "b.fdd", ImageSlotOrigin(card, 2));
  std::vector<int> rows;
  for (const TSourceWarning& warning : SourceWarnings(table)) rows.push_back(warning.row);
  // One diskette for two slots; a boot that loads at C300h; slot 2 empty.
  EXPECT_EQ(rows, (std::vector<int>{kMbrRow, kBootRow, kFirstFddRow + 1}));
}

}  // namespace
}  // namespace morvane
