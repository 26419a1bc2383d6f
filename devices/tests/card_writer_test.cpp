// The card writer on cards that are the tests' own files (and one loop
// device): what it writes, what it counts, where it stops.

#include "devices/card_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_file.h"
#include "disk/disk_layout.h"
#include "platform/file_lock.h"
#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TLoopDevice;
using testing::TTempDir;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kBlock = kCardBlockSize;

// Records the stages in order and asks to stop when told to.
class RecordingCardSink : public TCardWriteSink {
 public:
  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
    last = counts;
    if (onProgress) onProgress(stage, counts);
  }
  bool StopRequested() override { return stopWhen && stopWhen(last); }

  std::vector<TCardWriteStage> stages;
  TCardWriteCounts last;
  std::function<bool(const TCardWriteCounts&)> stopWhen;
  std::function<void(TCardWriteStage, const TCardWriteCounts&)> onProgress;
};

// An image of 255 slots' layout in small: the size of a 6-slot image, not a
// whole number of blocks.
const std::int64_t kImageSize = HddImageSize(6);

Bytes WithSlotChanged(Bytes image, int slot, unsigned seed) {
  const Bytes changed = PatternBytes(kSlotSize, seed);
  std::copy(changed.begin(), changed.end(),
            image.begin() + kFirstSlotOffset + (slot - 1) * kSlotSize);
  return image;
}

struct CardCase {
  const char* name;
  // The card's bytes before the write, made from the image.
  std::function<Bytes(const Bytes& image)> card;
  std::int64_t written;  // bytes the write must take
};

void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.name;
}

class CardWriteTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardWriteTest, WritesTheDifferingBlocksOnly) {
  TTempDir dir;
  const Bytes image = PatternBytes(kImageSize, 1);
  Bytes card = GetParam().card(image);
  WriteBytes(dir.Name("image.hdd"), image);
  WriteBytes(dir.Name("card.img"), card);

  RecordingCardSink sink;
  TDeviceFile imageFile(dir.Name("image.hdd"), TDeviceAccess::kRead);
  TDeviceFile cardFile(dir.Name("card.img"), TDeviceAccess::kWriteExclusive);
  const TCardWriteResult result = WriteCard(imageFile, kImageSize, cardFile, sink);
  cardFile.Close();

  EXPECT_FALSE(result.Stopped());
  EXPECT_EQ(result.counts,
            (TCardWriteCounts{kImageSize, kImageSize, GetParam().written, GetParam().written}));
  EXPECT_EQ(sink.last, result.counts);
  EXPECT_EQ(sink.stages, (std::vector{TCardWriteStage::kComparing, TCardWriteStage::kFlushing,
                                      TCardWriteStage::kVerifying, TCardWriteStage::kDone}));
  // The image in front, the card's old bytes after it.
  std::copy(image.begin(), image.end(), card.begin());
  EXPECT_TRUE(ReadBytes(dir.Name("card.img")) == card) << "the card holds other bytes";
}

const std::int64_t kLastPage = kImageSize % kCardPageSize;  // the short page at the end

const CardCase kCardCases[] = {
    {"FullWriteOverOtherBytes",
     [](const Bytes&) { return PatternBytes(kImageSize + 3 * kBlock + 5, 2); }, kImageSize},
    {"SameImageAgainWritesNothing",
     [](const Bytes& image) {
       Bytes card = image;
       card.resize(image.size() + kBlock, 0x5A);
       return card;
     },
     0},
    // Slot 3 runs from byte 1649664 to 2453504, over blocks 1 and 2; its
    // pages from 1646592 on.
    {"OneSlotChangedWritesItsPages",
     [](const Bytes& image) { return WithSlotChanged(image, 3, 9); }, 2453504 - 1646592},
    {"OneByteInTheShortLastBlock",
     [](const Bytes& image) {
       Bytes card = image;
       card.at(card.size() - 1) ^= 0xFF;
       return card;
     },
     kLastPage},
    {"FirstAndLastByte",
     [](const Bytes& image) {
       Bytes card = image;
       card.push_back(0);
       card.front() ^= 1;
       // The image's last byte, by its index: GCC 12 takes back() of the
       // fresh copy for a write before its start.
       card[image.size() - 1] ^= 1;
       return card;
     },
     kCardPageSize + kLastPage},
};
INSTANTIATE_TEST_SUITE_P(Cards, CardWriteTest, ::testing::ValuesIn(kCardCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CardWriterTest, OneChangedSlotTakesAtMostTheSlotAndTwoPages) {
  for (int slot = 1; slot <= 6; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    TTempDir dir;
    const Bytes image = PatternBytes(kImageSize, 1);
    WriteBytes(dir.Name("image.hdd"), WithSlotChanged(image, slot, 4));
    WriteBytes(dir.Name("card.img"), image);
    RecordingCardSink sink;
    TDeviceFile imageFile(dir.Name("image.hdd"), TDeviceAccess::kRead);
    TDeviceFile cardFile(dir.Name("card.img"), TDeviceAccess::kWriteExclusive);
    const TCardWriteResult result = WriteCard(imageFile, kImageSize, cardFile, sink);
    EXPECT_GT(result.counts.written, 0);
    EXPECT_LE(result.counts.written, kSlotSize + 2 * kCardPageSize);
    EXPECT_EQ(result.counts.verified, result.counts.written);
  }
}

class CardStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.Name("image.hdd"), image_);
    WriteBytes(dir_.Name("card.img"), oldCard_);
  }
  TCardWriteResult Write() {
    TDeviceFile imageFile(dir_.Name("image.hdd"), TDeviceAccess::kRead);
    TDeviceFile cardFile(dir_.Name("card.img"), TDeviceAccess::kWriteExclusive);
    return WriteCard(imageFile, kImageSize, cardFile, sink_);
  }

  TTempDir dir_;
  const Bytes image_ = PatternBytes(kImageSize, 1);
  const Bytes oldCard_ = PatternBytes(kImageSize, 2);
  RecordingCardSink sink_;
};

TEST_F(CardStopTest, AStopWhileComparingLeavesTheNewImageBeforeItAndTheOldAfter) {
  sink_.stopWhen = [](const TCardWriteCounts& counts) { return counts.compared >= 2 * kBlock; };
  const TCardWriteResult result = Write();
  EXPECT_EQ(result.stoppedIn, TCardWriteStage::kComparing);
  EXPECT_EQ(result.counts, (TCardWriteCounts{kImageSize, 2 * kBlock, 2 * kBlock, 0}));
  EXPECT_EQ(sink_.stages, (std::vector{TCardWriteStage::kComparing, TCardWriteStage::kFlushing}));
  Bytes mix = oldCard_;
  std::copy(image_.begin(), image_.begin() + 2 * kBlock, mix.begin());
  EXPECT_TRUE(ReadBytes(dir_.Name("card.img")) == mix);
}

TEST_F(CardStopTest, AStopWhileVerifyingComesAfterTheWholeWrite) {
  sink_.stopWhen = [](const TCardWriteCounts& counts) { return counts.verified >= kBlock; };
  const TCardWriteResult result = Write();
  EXPECT_EQ(result.stoppedIn, TCardWriteStage::kVerifying);
  EXPECT_EQ(result.counts, (TCardWriteCounts{kImageSize, kImageSize, kImageSize, kBlock}));
  EXPECT_TRUE(ReadBytes(dir_.Name("card.img")) == image_);
}

TEST_F(CardStopTest, ABlockTheCardDidNotKeepFailsTheReadBack) {
  // Between the flush and the read-back the card's block 1 changes, as a
  // card that drops writes would show it.
  sink_.onProgress = [this](TCardWriteStage stage, const TCardWriteCounts&) {
    if (stage != TCardWriteStage::kFlushing) return;
    Bytes card = ReadBytes(dir_.Name("card.img"));
    card[kBlock + 7] ^= 0x10;
    WriteBytes(dir_.Name("card.img"), card);
  };
  try {
    Write();
    ADD_FAILURE() << "the changed block passed the read-back";
  } catch (const TCardVerifyFailure& failure) {
    // The byte itself, what was written there and what came back.
    EXPECT_EQ(failure.Offset(), kBlock + 7);
    EXPECT_EQ(failure.Block(), 1);
    EXPECT_EQ(failure.Written(), image_[kBlock + 7]);
    EXPECT_EQ(failure.Found(), image_[kBlock + 7] ^ 0x10);
    EXPECT_EQ(sink_.last.verified, kBlock) << "block 0 was verified before";
  }
}

// The same on a real block device: the read-back comes from the device.
TEST(CardWriterLoopTest, WritesALoopDevice) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TTempDir dir;
  const Bytes image = PatternBytes(kImageSize, 1);
  WriteBytes(dir.Name("image.hdd"), image);
  testing::MakeSizedFile(dir.Name("card.img"), 8 * kBlock);
  TLoopDevice loop(dir.Name("card.img"));
  for (std::int64_t expected : {kImageSize, std::int64_t{0}}) {
    RecordingCardSink sink;
    TDeviceFile imageFile(dir.Name("image.hdd"), TDeviceAccess::kRead);
    TDeviceFile cardFile(loop.Node(), TDeviceAccess::kWriteExclusive);
    EXPECT_EQ(WriteCard(imageFile, kImageSize, cardFile, sink).counts.written, expected);
  }
  Bytes card = ReadBytes(dir.Name("card.img"));
  ASSERT_EQ(card.size(), static_cast<std::size_t>(8 * kBlock));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), card.begin()));
}

// Before the question: a free card comes out open, with its device and the
// partitions within the image; a card another program keeps open
// exclusively (another write) is named as held by it, not as in use by the
// system, and nothing of it is kept open.
TEST(CardWriterLoopTest, PreparesAFreeCardAndRefusesOneInUse) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TTempDir dir;
  WriteBytes(dir.Name("image.hdd"), PatternBytes(kImageSize, 1));
  testing::MakeSizedFile(dir.Name("card.img"), 8 * kBlock);
  TLoopDevice loop(dir.Name("card.img"));
  const std::string inImage = loop.AddPartition(1, kBlock, kBlock);
  loop.AddPartition(2, 6 * kBlock, kBlock);

  {
    const TCardWritePlan plan = PrepareCardWrite(dir.Name("image.hdd"), loop.Node(), true);
    ASSERT_TRUE(plan.Ready()) << static_cast<int>(plan.problems.front().kind);
    EXPECT_EQ(plan.imageSize, kImageSize);
    EXPECT_EQ(plan.deviceSize, 8 * kBlock);
    ASSERT_TRUE(plan.device && plan.card && plan.image);
    EXPECT_EQ(plan.device->node, loop.Node());
    ASSERT_EQ(plan.overwritten.size(), 1U);
    EXPECT_EQ(plan.overwritten.front().node, inImage);
  }

  TDeviceFile holder(loop.Node(), TDeviceAccess::kWriteExclusive);
  const TCardWritePlan busy = PrepareCardWrite(dir.Name("image.hdd"), loop.Node(), true);
  EXPECT_FALSE(busy.Ready());
  EXPECT_EQ(
      busy.problems,
      (std::vector<TCardProblem>{{TCardProblemKind::kHeldOpen, loop.Node(), {}, {}, {}, {}}}));
  EXPECT_EQ(busy.card, nullptr);
}

// A file that has no hard-disk image's size is refused before the card is
// opened, whatever else is wrong: a floppy, a note, an empty file, a size
// between two slot counts, more than 255 slots.
TEST(PrepareCardWriteTest, OnlyAnImageSizeIsWritten) {
  struct {
    const char* what;
    std::int64_t size;
    bool image;
  } cases[] = {
      {"floppy of 82 cylinders", kFloppySize82Cylinders, false},
      {"floppy of 80 cylinders", kFloppySize80Cylinders, false},
      {"note", 6, false},
      {"empty", 0, false},
      {"a slot and a byte", HddImageSize(1) + 1, false},
      {"256 slots", HddImageSize(256), false},
      {"no slots", HddImageSize(0), true},
      {"one slot", HddImageSize(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTempDir dir;
    testing::MakeSizedFile(dir.Name("image"), c.size);
    testing::MakeSizedFile(dir.Name("card.img"), kBlock);
    const TCardWritePlan plan = PrepareCardWrite(dir.Name("image"), dir.Name("card.img"), true);
    std::vector<TCardProblem> expected;
    if (!c.image)
      expected.push_back({TCardProblemKind::kNotHddImage, dir.Name("image"), {}, {}, {}, {}});
    expected.push_back({.kind = TCardProblemKind::kNotBlockDevice,
                        .part = dir.Name("card.img"),
                        .holder = {},
                        .mountPoint = {},
                        .systemError = 0,
                        .group = {},
                        .fileKind = TFileKind::kRegular});
    EXPECT_EQ(plan.problems, expected);
    EXPECT_EQ(plan.imageSize, c.size);
    EXPECT_EQ(plan.card, nullptr);
  }
}

// While another process changes the image (holds its lock) the write is
// refused before the card is opened, naming the image and the holder; the
// lock is only looked at, so that the image is free again at once.
TEST(PrepareCardWriteTest, AnImageThatAnotherProcessChangesIsRefused) {
  TTempDir dir;
  testing::MakeSizedFile(dir.Name("image.hdd"), HddImageSize(1));
  testing::MakeSizedFile(dir.Name("card.img"), kBlock);
  EXPECT_EQ(ImageBeingChanged(dir.Name("image.hdd")), std::nullopt);
  {
    const TFileLock held(dir.Name("image.hdd"), {kNoLockWait, {}});
    ASSERT_TRUE(held.Held());
    const std::optional<TCardProblem> changing = ImageBeingChanged(dir.Name("image.hdd"));
    ASSERT_TRUE(changing);
    EXPECT_EQ(changing->kind, TCardProblemKind::kImageBeingChanged);
    EXPECT_EQ(changing->part, dir.Name("image.hdd"));
    if (std::ifstream("/proc/locks").good()) {
      EXPECT_EQ(changing->lockHolder.pid, ::getpid());
    }
    const TCardWritePlan plan = PrepareCardWrite(dir.Name("image.hdd"), dir.Name("card.img"), true);
    ASSERT_FALSE(plan.problems.empty());
    EXPECT_EQ(plan.problems.front(), *changing);
    EXPECT_EQ(plan.card, nullptr);
  }
  EXPECT_EQ(ImageBeingChanged(dir.Name("image.hdd")), std::nullopt) << "the look let the lock go";
}

// A read-only device (a card's lock switch) is named write-protected before
// the question, not refused for a permission the user has.
TEST(CardWriterLoopTest, AWriteProtectedCardIsRefusedAsSuch) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TTempDir dir;
  WriteBytes(dir.Name("image.hdd"), PatternBytes(kImageSize, 1));
  testing::MakeSizedFile(dir.Name("card.img"), 8 * kBlock);
  TLoopDevice loop(dir.Name("card.img"), TLoopDevice::TAccess::kReadOnly);
  const TCardWritePlan plan = PrepareCardWrite(dir.Name("image.hdd"), loop.Node(), true);
  EXPECT_EQ(plan.problems, (std::vector<TCardProblem>{
                               {TCardProblemKind::kWriteProtected, loop.Node(), {}, {}, {}, {}}}));
  EXPECT_EQ(plan.card, nullptr);
}

}  // namespace
}  // namespace morvane
