#include "model/source_warnings.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "model/image_plan.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::BootRecordBytes;
using testing::FloppyImage;
using testing::MbrBytes;
using testing::TEntryFields;
using testing::TTempDir;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// A warning by the source it names, its kind and the two numbers that
// carry it: the diskette count and the FDD count, the sectors per track and
// those the boot ROM reads, the load address, the problems and the first
// faulty entry, the first and last byte lost.
struct TWordedWarning {
  TPlanPart part;
  TSourceWarningKind kind = TSourceWarningKind::kMbrNotPrepared;
  std::int64_t first = 0;
  std::int64_t second = 0;
  bool countGiven = false;
  bool operator==(const TWordedWarning&) const = default;
};

TWordedWarning Found(const TSourceWarning& warning) {
  TWordedWarning found{warning.part, warning.kind, 0, 0, warning.countGiven};
  switch (warning.kind) {
    case TSourceWarningKind::kMbrNotPrepared:
      found.first = warning.disketteCount;
      break;
    case TSourceWarningKind::kFewerDiskettesThanFdd:
      found.first = warning.disketteCount;
      found.second = warning.fddCount;
      break;
    case TSourceWarningKind::kBootBlockedAtCylinderZero:
      found.first = warning.sectorsPerTrack;
      found.second = warning.sectorsRead;
      break;
    case TSourceWarningKind::kBootLoadsElsewhere:
      found.first = warning.loadAddress;
      break;
    case TSourceWarningKind::kDamagedDirectory:
      found.first = static_cast<std::int64_t>(warning.problems.size());
      found.second = warning.problems.empty() ? -1 : warning.problems.front().entry;
      break;
    case TSourceWarningKind::kDataBeyondSlot:
      found.first = warning.firstByteLost;
      found.second = warning.lastByteLost;
      break;
    case TSourceWarningKind::kNotMicroDosDirectory:
      break;
  }
  return found;
}

// Names a warning in failure messages.
void PrintTo(const TWordedWarning& warning, std::ostream* os) {
  *os << static_cast<int>(warning.part.kind) << "/" << warning.part.floppy << ": kind "
      << static_cast<int>(warning.kind) << " " << warning.first << " " << warning.second
      << (warning.countGiven ? " given" : "");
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

const std::vector<TEntryFields> kGoodDirectory{{0, "MDOS", "SYS", 0, 0x40, {2, 3, 4, 5}}};

class SourceWarningsTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir_.Name(name), bytes);
    return dir_.Name(name);
  }

  // A plan of the MBR, a boot floppy that loads at 0100h and reads 9 KiB
  // (unless given), and the floppies.
  std::vector<TWordedWarning> Warnings(const Bytes& mbr, const std::vector<Bytes>& floppies,
                                       const Bytes& boot = FloppyImage({}, 839680, Record(1, 9)),
                                       const std::string& bootName = "boot.fdd") {
    TImagePlan plan;
    plan.disketteCount = planCount_;
    plan.mbr = {Make("mbr.img", mbr)};
    plan.boot = {Make(bootName, boot)};
    for (std::size_t i = 0; i < floppies.size(); ++i) {
      plan.floppies.push_back({Make("d" + std::to_string(i) + ".fdd", floppies[i])});
    }
    std::vector<TWordedWarning> found;
    for (const TSourceWarning& warning : SourceWarnings(plan)) found.push_back(Found(warning));
    return found;
  }

  std::optional<std::uint16_t> planCount_;  // the count given for the image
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
      {3, 4, {{MbrPart(), TSourceWarningKind::kFewerDiskettesThanFdd, 3, 4}}},
      {2, 4, {{MbrPart(), TSourceWarningKind::kFewerDiskettesThanFdd, 2, 4}}},
      {0, 0, {{MbrPart(), TSourceWarningKind::kMbrNotPrepared, 0, 0}}},
      {0xFFFF, 1, {{MbrPart(), TSourceWarningKind::kMbrNotPrepared, 0xFFFF, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Warnings(Mbr(63, c.diskettes), std::vector<Bytes>(c.floppies, floppy)), c.expected)
        << c.diskettes << " " << c.floppies;
  }
}

// A count the plan gives stands in for the MBR source's, and its warnings say
// it is the plan's.
TEST_F(SourceWarningsTest, ACountOfThePlanIsWarnedAboutAsGiven) {
  using K = TSourceWarningKind;
  const Bytes floppy = FloppyImage(kGoodDirectory);
  const struct {
    std::uint16_t sourceCount;
    std::uint16_t planCount;
    int floppies;
    std::vector<TWordedWarning> expected;
  } cases[] = {
      {3, 0xFFFF, 1, {{MbrPart(), K::kMbrNotPrepared, 0xFFFF, 0, true}}},
      {0, 2, 3, {{MbrPart(), K::kFewerDiskettesThanFdd, 2, 3, true}}},
      {0xFFFF, 5, 3, {}},
  };
  for (const auto& c : cases) {
    planCount_ = c.planCount;
    EXPECT_EQ(Warnings(Mbr(63, c.sourceCount), std::vector<Bytes>(c.floppies, floppy)), c.expected)
        << c.sourceCount << " " << c.planCount;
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
  EXPECT_EQ(warnings, (std::vector<TWordedWarning>{
                          {MbrPart(), TSourceWarningKind::kBootBlockedAtCylinderZero, 2, 34}}));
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
                {BootPart(), TSourceWarningKind::kBootLoadsElsewhere, 0x0000, 0}}));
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
  EXPECT_EQ(warnings, (std::vector<TWordedWarning>{
                          {FloppyPart(1), TSourceWarningKind::kDamagedDirectory, 1, 1},
                          {FloppyPart(2), TSourceWarningKind::kNotMicroDosDirectory, 0, 0}}));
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
  EXPECT_EQ(warnings, (std::vector<TWordedWarning>{
                          {FloppyPart(1), TSourceWarningKind::kDataBeyondSlot, 844800, 849919},
                          {FloppyPart(2), TSourceWarningKind::kDataBeyondSlot, 844800, 849919}}));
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

  TImagePlan plan;
  plan.mbr = {"cf.img", ImageMbrOrigin(card)};
  plan.boot = {"boot.fdd", ImageBootOrigin(card)};
  plan.floppies = {{"a.fdd", ImageSlotOrigin(card, 1)}, {"b.fdd", ImageSlotOrigin(card, 2)}};
  std::vector<TPlanPart> parts;
  for (const TSourceWarning& warning : SourceWarnings(plan)) parts.push_back(warning.part);
  // One diskette for two slots; a boot that loads at C300h; slot 2 empty.
  EXPECT_EQ(parts, (std::vector<TPlanPart>{MbrPart(), BootPart(), FloppyPart(1)}));
}

}  // namespace
}  // namespace morvane
