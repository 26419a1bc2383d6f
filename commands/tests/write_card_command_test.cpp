// The card write as every front end runs it, with a scripted front end that
// records each step in order.

#include "commands/write_card_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "testing/floppy_maker.h"
#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TLoopDevice;
using testing::TTempDir;
using testing::WriteBytes;

// Runs WriteCardCommand on temporary image and card files and compares the text lines it leaves in
// a scripted front end's log. The scripted class is both the interface the command talks to and
// the sink it writes progress to, so one log shows refusal, question, start, end and report in
// call order. Two tests give a yes that must not matter because the refusal comes first; the third
// tries both answers and reads the card back. The last one replaces the question to capture the
// plan's figures and declines. Tests needing a block device put a loop device over the card file
// and skip where there is none.
class TScriptedCardWrite : public TCardWriteInterface, public TCardWriteSink {
 public:
  explicit TScriptedCardWrite(bool answer) : answer_(answer) {}

  void RefuseCardWrite(const TCardWritePlan& plan) override {
    std::string kinds;
    for (const TCardProblem& problem : plan.problems) {
      // Each kind brings its own leading space, so a plan with two problems logs as "refuse 1 2".
      // An exact match on one kind therefore also proves there was no second problem.
      kinds += " " + std::to_string(static_cast<int>(problem.kind));
    }
    log.push_back("refuse" + kinds);
  }
  bool ConfirmCardWrite(const TCardWritePlan& plan) override {
    log.push_back("ask " + std::to_string(plan.imageSize));
    return answer_;
  }
  TCardWriteSink& StartCardWrite() override {
    log.push_back("start");
    // The sink is this same object, so it has to outlive the command's run.
    return *this;
  }
  void EndCardWrite() override { log.push_back("end"); }
  void ReportCardWrite(const TCardWriteResult& result) override {
    log.push_back("report " + std::to_string(result.counts.written));
  }
  // Progress calls leave no line; otherwise the exact log length checked after a write would
  // depend on how often progress is told.
  void Progress(TCardWriteStage, const TCardWriteCounts&) override {}
  bool StopRequested() override { return false; }

  std::vector<std::string> log;

 private:
  bool answer_;
};

TEST(WriteCardCommandTest, AFileThatIsNoDeviceIsRefusedBeforeTheQuestion) {
  TTempDir dir;
  WriteBytes(dir.Name("image.hdd"), PatternBytes(HddImageSize(1), 1));
  WriteBytes(dir.Name("card.img"), PatternBytes(HddImageSize(1), 2));
  // The scripted answer is yes, so nothing but the refusal can keep the card file from being
  // written.
  TScriptedCardWrite ui(true);
  EXPECT_EQ(WriteCardCommand({dir.Name("image.hdd"), dir.Name("card.img"), true}, ui),
            TCardWriteOutcome::kRefused);
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{
                "refuse " + std::to_string(static_cast<int>(TCardProblemKind::kNotBlockDevice))}));
  // The two files hold different patterns, so a write that slipped through would show here.
  EXPECT_EQ(ReadBytes(dir.Name("card.img")), PatternBytes(HddImageSize(1), 2));
}

// A floppy image given as the image never reaches the question.
TEST(WriteCardCommandTest, AFloppyImageIsRefusedBeforeTheQuestion) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TTempDir dir;
  // The name ends in .hdd although the size is a floppy's, so the refusal cannot rest on the
  // extension.
  WriteBytes(dir.Name("game.hdd"), PatternBytes(kFloppySize82Cylinders, 1));
  WriteBytes(dir.Name("card.img"), std::vector<std::uint8_t>(2 << 20, 0));
  std::optional<TLoopDevice> loop(std::in_place, dir.Name("card.img"));
  TScriptedCardWrite ui(true);
  EXPECT_EQ(WriteCardCommand({dir.Name("game.hdd"), loop->Node(), true}, ui),
            TCardWriteOutcome::kRefused);
  // Destroys the device object before the backing file is read; the optional is there so that this
  // can happen ahead of the end of the scope.
  loop.reset();
  EXPECT_EQ(ui.log, (std::vector<std::string>{"refuse " + std::to_string(static_cast<int>(
                                                              TCardProblemKind::kNotHddImage))}));
  EXPECT_EQ(ReadBytes(dir.Name("card.img")), std::vector<std::uint8_t>(2 << 20, 0));
}

TEST(WriteCardCommandTest, NoLeavesTheCardAndYesWritesItInOrder) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::int64_t imageSize = HddImageSize(1);
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    // Each answer gets a new directory and a zeroed card, so the yes pass owes nothing to the no
    // pass.
    TTempDir dir;
    WriteBytes(dir.Name("image.hdd"), PatternBytes(imageSize, 1));
    WriteBytes(dir.Name("card.img"), std::vector<std::uint8_t>(2 << 20, 0));
    std::optional<TLoopDevice> loop(std::in_place, dir.Name("card.img"));
    TScriptedCardWrite ui(yes);
    const TCardWriteOutcome outcome =
        WriteCardCommand({dir.Name("image.hdd"), loop->Node(), true}, ui);
    loop.reset();
    const std::vector<std::uint8_t> card = ReadBytes(dir.Name("card.img"));
    // The 2 MiB card is longer than the one-slot image, so only the part the image covers is
    // compared.
    const std::vector<std::uint8_t> head(card.begin(), card.begin() + imageSize);
    if (yes) {
      EXPECT_EQ(outcome, TCardWriteOutcome::kWritten);
      ASSERT_EQ(ui.log.size(), 4u);
      EXPECT_EQ(ui.log[0], "ask " + std::to_string(imageSize));
      EXPECT_EQ(ui.log[1], "start");
      EXPECT_EQ(ui.log[2], "end");
      // The exact count is left open; it just must not be zero.
      EXPECT_NE(ui.log[3], "report 0");
      EXPECT_EQ(head, PatternBytes(imageSize, 1));
    } else {
      EXPECT_EQ(outcome, TCardWriteOutcome::kDeclined);
      // A declined write logs the question alone: no start, end or report follows.
      EXPECT_EQ(ui.log, (std::vector<std::string>{"ask " + std::to_string(imageSize)}));
      EXPECT_EQ(head, std::vector<std::uint8_t>(static_cast<std::size_t>(imageSize), 0));
    }
  }
}

// What the question shows of the image's MBR against an 8 MiB card, which
// holds 10 diskettes: a count beyond them warns with no geometry as with one,
// a blank or erased count says nothing of the card.
TEST(WriteCardCommandTest, TheQuestionKnowsTheDiskettesTheMbrCounts) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  // The card's 8388608 bytes less the 41984 before the first slot, divided by 803840 a slot, give
  // 10 whole diskettes. A geometry of 32 * 16 * 32 sectors of 512 bytes is exactly 8388608 bytes,
  // so it is not larger; 33 cylinders make it 8650752, which is.
  const struct {
    std::uint8_t sectors, heads;
    std::uint16_t cylinders, diskettes;
    int counted;  // the plan's count
    bool larger;  // the geometry describes a larger card
    bool more;    // the count is more than the card holds
  } cases[] = {
      {0, 0, 0, 255, 255, false, true},  {0, 0, 0, 10, 10, false, false},
      {0, 0, 0, 11, 11, false, true},    {0, 0, 0, 0xFFFF, 0, false, false},
      {0, 0, 0, 0, 0, false, false},     {32, 16, 32, 11, 11, false, true},
      {32, 16, 33, 10, 10, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cylinders) + " cylinders, " + std::to_string(c.diskettes) +
                 " diskettes");
    TTempDir dir;
    std::vector<std::uint8_t> image = PatternBytes(HddImageSize(1), 1);
    const std::vector<std::uint8_t> mbr =
        testing::MbrBytes(std::vector<std::uint8_t>(image.begin(), image.begin() + kMbrAreaSize),
                          c.sectors, c.heads, c.cylinders, c.diskettes);
    std::copy(mbr.begin(), mbr.end(), image.begin());
    WriteBytes(dir.Name("image.hdd"), image);
    WriteBytes(dir.Name("card.img"), std::vector<std::uint8_t>(8 << 20, 0));
    std::optional<TLoopDevice> loop(std::in_place, dir.Name("card.img"));

    // The plan's figures are copied out during the question, since the command's result carries
    // just the outcome. This override logs nothing.
    struct TAskingCardWrite : TScriptedCardWrite {
      TAskingCardWrite() : TScriptedCardWrite(false) {}
      bool ConfirmCardWrite(const TCardWritePlan& plan) override {
        counted = plan.mbrDisketteCount;
        held = plan.DiskettesCardHolds();
        larger = plan.MbrDescribesALargerCard();
        more = plan.MbrCountsMoreDiskettesThanTheCardHolds();
        return false;
      }
      // No case expects -1, so a question that was never put fails the checks below.
      int counted = -1, held = -1;
      bool larger = false, more = false;
    } ui;
    EXPECT_EQ(WriteCardCommand({dir.Name("image.hdd"), loop->Node(), true}, ui),
              TCardWriteOutcome::kDeclined);
    EXPECT_EQ(ui.counted, c.counted);
    EXPECT_EQ(ui.held, 10);
    EXPECT_EQ(ui.larger, c.larger);
    EXPECT_EQ(ui.more, c.more);
  }
}

}  // namespace
}  // namespace morvane
