#include "commands/save_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "image/tests/image_fixture.h"
#include "image/writing/image_writer.h"
#include "platform/io_failure.h"
#include "testing/floppy_maker.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::Slice;
using testing::TImageFixture;
using testing::TRecordingSink;

// A part as the log names it: "mbr", "boot", or "slot N".
std::string PartText(const TPlanPart& part) {
  switch (part.kind) {
    case TPlanPartKind::kMbr:
      return "mbr";
    case TPlanPartKind::kBoot:
      return "boot";
    case TPlanPartKind::kFloppy:
      break;
  }
  return "slot " + std::to_string(part.floppy + 1);
}

// The save's user for tests: it replays scripted answers and records what it
// is told and asked, in order, as text lines:
//   "refuse <kind number> <file>"   "warnings <count>"   "save <offered name>"
//   "in place <image>[: <part>, ...]"   "list not written <name>"
// Running out of scripted answers fails loudly instead of guessing.
class TScriptedSave : public TSaveInterface, public TSaveDialogs {
 public:
  void AnswerWarnings(TWarningsAnswer answer) { warningAnswers_.push_back(answer); }
  // The answer to any warnings once the scripted ones are used.
  void AnswerEveryWarning(TWarningsAnswer answer) { everyAnswer_ = answer; }
  void AnswerSave(std::string fullName) { saves_.emplace_back(std::move(fullName)); }
  void CancelSave() { saves_.emplace_back(std::nullopt); }

  TWarningsAnswer AnswerSaveWarnings(const TImagePlan&,
                                     const std::vector<TSourceWarning>& warnings) override {
    log_.push_back("warnings " + std::to_string(warnings.size()));
    seenWarnings_ = warnings;
    if (warningAnswers_.empty() && everyAnswer_) return *everyAnswer_;
    if (warningAnswers_.empty()) throw std::logic_error("unscripted warnings");
    const TWarningsAnswer answer = warningAnswers_.front();
    warningAnswers_.pop_front();
    return answer;
  }
  void RefuseSave(const TSaveRefusal& refusal) override {
    log_.push_back("refuse " + std::to_string(static_cast<int>(refusal.kind)) + " " + refusal.file);
  }
  void ListNotWritten(const std::string& listName) override {
    log_.push_back("list not written " + listName);
  }
  void ImageInPlace(const std::string& image, const std::vector<TPlanPart>& parts) override {
    std::string line = "in place " + image;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      line += (i == 0 ? ": " : ", ") + PartText(parts[i]);
    }
    log_.push_back(line);
  }
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    log_.push_back("save " + offeredName);
    if (saves_.empty()) throw std::logic_error("unscripted save dialog");
    std::optional<std::string> answer = saves_.front();
    saves_.pop_front();
    return answer;
  }
  std::optional<std::string> RunFloppySaveDialog(const std::string&) override {
    throw std::logic_error("a save asks for no floppy's name");
  }

  const std::vector<std::string>& Log() const { return log_; }
  const std::vector<TSourceWarning>& SeenWarnings() const { return seenWarnings_; }
  bool AllAnswersUsed() const { return warningAnswers_.empty() && saves_.empty(); }

 private:
  std::deque<TWarningsAnswer> warningAnswers_;
  std::optional<TWarningsAnswer> everyAnswer_;
  std::deque<std::optional<std::string>> saves_;
  std::vector<std::string> log_;
  std::vector<TSourceWarning> seenWarnings_;
};

// The lines of `lines` with every "%" replaced by the test's directory.
std::vector<std::string> InDirectory(const std::vector<std::string>& lines,
                                     const TImageFixture& f) {
  std::vector<std::string> result;
  for (std::string line : lines) {
    for (std::size_t at; (at = line.find('%')) != std::string::npos;) {
      line.replace(at, 1, f.dir.DirectoryName());
    }
    result.push_back(line);
  }
  return result;
}

// An OS boot file over 40832 bytes is refused before anything is asked or
// shown; a floppy boot source brings its own boot area, whatever its size.
TEST(SaveCommandTest, OsBootFileOverItsLimitIsRefusedBeforeAnythingIsAsked) {
  const struct {
    const char* bootName;
    std::int64_t bootSize;
    bool refused;
  } cases[] = {
      {"os.bin", 40832, false}, {"os.bin", 40833, true},     {"os.rom", 100, false},
      {"os", 50000, true},      {"disk.FDD", 819200, false}, {"big.fdd", 839680, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bootName) + " " + std::to_string(c.bootSize));
    TImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source(c.bootName, c.bootSize, 2), {});
    const std::optional<TSaveRefusal> refusal = SaveRefusal(f.plan);
    if (c.refused) {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->kind, TSaveRefusalKind::kOsFileTooLarge);
      EXPECT_EQ(refusal->file, f.dir.Name(c.bootName));
    } else {
      EXPECT_EQ(refusal, std::nullopt);
    }

    TScriptedSave ui;
    // The pattern bytes of the sources give warnings; they are no matter here.
    ui.AnswerEveryWarning(TWarningsAnswer::kSave);
    if (!c.refused) ui.AnswerSave(f.dir.Name("out.hdd"));
    TRecordingSink sink;
    const std::optional<TSaveResult> saved = SaveImage(f.plan, "", ui, ui, sink);
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_EQ(saved.has_value(), !c.refused);
    EXPECT_EQ(std::filesystem::exists(f.dir.Name("out.hdd")), !c.refused);
    if (c.refused) {
      const std::string told = "refuse " +
                               std::to_string(static_cast<int>(TSaveRefusalKind::kOsFileTooLarge)) +
                               " " + f.dir.Name(c.bootName);
      EXPECT_EQ(ui.Log(), std::vector<std::string>{told});
      EXPECT_TRUE(sink.events.empty()) << "the progress bar stays as it was";
    } else {
      ASSERT_GE(sink.events.size(), 2u);
      // The progress runs from 0 to the FDD count + 2.
      EXPECT_EQ(std::vector<std::string>(sink.events.begin(), sink.events.begin() + 2),
                (std::vector<std::string>{"max 2", "pos 0"}));
    }
  }
}

TEST(SaveCommandTest, BootSourceThatVanishedIsAFileFailure) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("os.com", 100, 2), {});
  std::filesystem::remove(f.dir.Name("os.com"));
  EXPECT_THROW(SaveRefusal(f.plan), TIoFailure);
  TScriptedSave ui;
  TRecordingSink sink;
  EXPECT_THROW(SaveImage(f.plan, "", ui, ui, sink), TIoFailure);
  EXPECT_TRUE(ui.Log().empty()) << "nothing asked";
}

// The whole command, as every front end runs it: the warnings question, the
// name, the write, what is told after it.
struct SaveFlowCase {
  const char* label;
  bool withWarnings;                      // an MBR whose diskette count is below the FDD count
  std::optional<TWarningsAnswer> answer;  // to the warnings
  bool cancelName;                        // the save dialog is cancelled
  const char* imageName;                  // in the test's directory
  std::vector<std::string> expectedLog;   // "%" stands for the directory
  // Decides four checks together: a name is returned, the file exists, the table is no longer
  // modified, and the name is the one chosen.
  bool written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SaveFlowCase.
void PrintTo(const SaveFlowCase& c, std::ostream* os) {
  *os << c.label;
}

class SaveFlowTest : public ::testing::TestWithParam<SaveFlowCase> {};

TEST_P(SaveFlowTest, RunsItsStepsInOrder) {
  const SaveFlowCase& c = GetParam();
  TImageFixture f;
  using testing::FloppyImage;
  using testing::MbrBytes;
  testing::WriteBytes(f.dir.Name("cf.img"),
                      MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, c.withWarnings ? 1 : 2));
  testing::WriteBytes(f.dir.Name("a.fdd"), FloppyImage({}));
  testing::WriteBytes(f.dir.Name("b.fdd"), FloppyImage({}));
  f.Fill(f.dir.Name("cf.img"), f.Source("os.rom", 1000, 2),
         {f.dir.Name("a.fdd"), f.dir.Name("b.fdd")});

  TScriptedSave ui;
  if (c.answer) ui.AnswerWarnings(*c.answer);
  if (c.cancelName) {
    ui.CancelSave();
  } else if (c.answer != TWarningsAnswer::kCancel) {
    ui.AnswerSave(f.dir.Name(c.imageName));
  }
  TRecordingSink sink;
  const std::optional<TSaveResult> saved =
      SaveImage(f.plan, f.dir.Name("offered.hdd"), ui, ui, sink);

  EXPECT_EQ(ui.Log(), InDirectory(c.expectedLog, f));
  EXPECT_TRUE(ui.AllAnswersUsed());
  EXPECT_EQ(saved.has_value(), c.written);
  EXPECT_EQ(std::filesystem::exists(f.dir.Name(c.imageName)), c.written);
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"),
            c.written ? 1 : 0);
  if (c.withWarnings) {
    // The MBR's count of 1 leaves slot 2 out of reach.
    ASSERT_EQ(ui.SeenWarnings().size(), 1u);
    const TSourceWarning& warning = ui.SeenWarnings()[0];
    EXPECT_EQ(warning.kind, TSourceWarningKind::kFewerDiskettesThanFdd);
    EXPECT_EQ(warning.part, MbrPart());
    EXPECT_EQ(warning.disketteCount, 1);
    EXPECT_EQ(warning.fddCount, 2);
  }
  if (c.written) {
    EXPECT_EQ(saved->imageName, f.dir.Name(c.imageName));
    EXPECT_EQ(saved->plan, f.plan) << "the plan as written";
    EXPECT_TRUE(saved->saved.partsInImage.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFlowTest,
    ::testing::Values(
        SaveFlowCase{"no warnings",
                     false,
                     std::nullopt,
                     false,
                     "out.hdd",
                     {"save %offered.hdd", "in place %out.hdd"},
                     true},
        SaveFlowCase{"warnings, yes",
                     true,
                     TWarningsAnswer::kSave,
                     false,
                     "out.hdd",
                     {"warnings 1", "save %offered.hdd", "in place %out.hdd"},
                     true},
        SaveFlowCase{"warnings, no",
                     true,
                     TWarningsAnswer::kCancel,
                     false,
                     "out.hdd",
                     {"warnings 1"},
                     false},
        SaveFlowCase{
            "name cancelled", false, std::nullopt, true, "out.hdd", {"save %offered.hdd"}, false},
        SaveFlowCase{"image named as its list",
                     false,
                     std::nullopt,
                     false,
                     "out.txt",
                     {"save %offered.hdd", "in place %out.txt", "list not written %out.txt"},
                     true}),
    [](const ::testing::TestParamInfo<SaveFlowCase>& caseInfo) {
      std::string name = caseInfo.param.label;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Once the image is in place, the user is told which sources read from it:
// those that read from the file it replaced, and the changed floppies. A
// save to another name names only the changed floppies.
TEST(SaveCommandTest, ImageInPlaceNamesThePartsThatReadFromIt) {
  for (const bool overTheCard : {true, false}) {
    SCOPED_TRACE(overTheCard ? "over the card" : "to another name");
    TImageFixture f;
    using testing::FloppyImage;
    // Sources that give no warnings: a card prepared for 3 diskettes, a boot
    // floppy loading at 0100h and floppies with a file each.
    const auto floppy = [&f](const std::string& name, const std::string& file) {
      testing::WriteBytes(f.dir.Name(name), FloppyImage({{0, file, "COM", 0, 8, {2}}}, 819200));
      return f.dir.Name(name);
    };
    const std::string card = f.dir.Name("card.hdd");
    testing::WriteBytes(f.dir.Name("cf.img"),
                        testing::MbrBytes(PatternBytes(1024, 1), 63, 16, 1000, 3));
    testing::WriteBytes(f.dir.Name("boot.fdd"),
                        FloppyImage({}, 40960, testing::BootRecordBytes(0x01, 9)));
    f.Fill(f.dir.Name("cf.img"), f.dir.Name("boot.fdd"),
           {floppy("a.fdd", "A"), floppy("b.fdd", "B")});
    TRecordingSink sink;
    f.Write(card, {false, true}, sink);
    const std::vector<std::uint8_t> before = ReadBytes(card);

    auto change = std::make_shared<TChangedFloppy>();
    change->dataArea = testing::DataArea({{0, "NEW", "COM", 0, 8, {2}}}, 798720);
    f.plan.mbr = {"cf.img", ImageMbrOrigin(card), {}};
    f.plan.floppies = {{"two.fdd", ImageSlotOrigin(card, 2), {}},
                       {floppy("c.fdd", "C")},
                       {floppy("d.fdd", "D"), {}, change}};
    const std::string output = overTheCard ? card : f.dir.Name("other.hdd");
    TScriptedSave ui;
    ui.AnswerSave(output);
    const std::optional<TSaveResult> saved = SaveImage(f.plan, "", ui, ui, sink);
    ASSERT_TRUE(saved);
    const std::string inPlace = overTheCard ? "in place " + card + ": mbr, slot 1, slot 3"
                                            : "in place " + output + ": slot 3";
    EXPECT_EQ(ui.Log(), (std::vector<std::string>{"save ", inPlace}));
    // The new image holds what the old one did where the plan says so.
    const std::vector<std::uint8_t> image = ReadBytes(output);
    ASSERT_EQ(image.size(), 41984u + 3 * 803840u);
    EXPECT_EQ(Slice(image, 0, 1024), Slice(before, 0, 1024));
    EXPECT_EQ(Slice(image, 41984, 803840), Slice(before, 41984 + 803840, 803840));
    EXPECT_EQ(Slice(image, 41984 + 2 * 803840, 798720), change->dataArea);
  }
}

// The MBR's bytes other than 84h-85h and every other byte stay; the count is
// the one given, raised or the source's.
TEST(SaveCommandTest, DisketteCountIsSetOnlyWhereAsked) {
  const struct {
    const char* label;
    std::uint16_t mbrCount;
    std::optional<std::uint16_t> planCount;
    std::optional<TWarningsAnswer> answer;  // nothing: no warnings are put
    std::uint16_t expectedCount;            // in the image's bytes 84h-85h
  } cases[] = {
      {"source's count kept", 1, std::nullopt, TWarningsAnswer::kSave, 1},
      {"raised to the FDD count", 1, std::nullopt, TWarningsAnswer::kSaveRaisingCount, 2},
      {"given count", 1, 7, std::nullopt, 7},
      {"given count too low, then raised", 9, 1, TWarningsAnswer::kSaveRaisingCount, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TImageFixture f;
    using testing::FloppyImage;
    using testing::MbrBytes;
    const std::vector<std::uint8_t> mbr = MbrBytes(PatternBytes(1024, 4), 63, 16, 1000, c.mbrCount);
    testing::WriteBytes(f.dir.Name("cf.img"), mbr);
    testing::WriteBytes(f.dir.Name("a.fdd"), FloppyImage({}));
    f.Fill(f.dir.Name("cf.img"), f.Source("os.rom", 1000, 2),
           {f.dir.Name("a.fdd"), f.dir.Name("a.fdd")});
    f.plan.disketteCount = c.planCount;
    TScriptedSave ui;
    if (c.answer) ui.AnswerWarnings(*c.answer);
    ui.AnswerSave(f.dir.Name("out.hdd"));
    TRecordingSink sink;
    const std::optional<TSaveResult> saved = SaveImage(f.plan, "", ui, ui, sink);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(ui.AllAnswersUsed());
    if (c.answer) {
      ASSERT_EQ(ui.SeenWarnings().size(), 1u);
      EXPECT_EQ(ui.SeenWarnings()[0].kind, TSourceWarningKind::kFewerDiskettesThanFdd);
      EXPECT_TRUE(CountCanBeRaised(ui.SeenWarnings()[0]));
    } else {
      EXPECT_EQ(ui.Log().front(), "save ") << "no warnings put";
    }
    EXPECT_EQ(saved->plan.disketteCount, c.answer == TWarningsAnswer::kSaveRaisingCount
                                             ? std::optional<std::uint16_t>(2)
                                             : c.planCount);
    const std::vector<std::uint8_t> image = ReadBytes(f.dir.Name("out.hdd"));
    ASSERT_EQ(image.size(), 41984u + 2 * 803840u);
    std::vector<std::uint8_t> expected = mbr;
    expected[0x84] = static_cast<std::uint8_t>(c.expectedCount & 0xFF);
    expected[0x85] = static_cast<std::uint8_t>(c.expectedCount >> 8);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()));
  }
}

}  // namespace
}  // namespace morvane
