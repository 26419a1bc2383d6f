#include "table/table_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "image/list/fdd_list.h"
#include "image/tests/image_fixture.h"
#include "image/writing/image_writer.h"
#include "platform/io_failure.h"
#include "testing/floppy_maker.h"
#include "testing/scripted_user_interface.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TImageFixture;
using testing::TRecordingSink;
using testing::TScriptedUserInterface;

TEST(SaveCommandTest, RefusesUntilAllThreeStepsAreDone) {
  for (int missing = 0; missing < 3; ++missing) {
    TImageFixture f;
    if (missing != 0) f.table.SetMbrSource(f.Source("cf.img", 1024, 1));
    if (missing != 1) f.table.SetBootSource(f.Source("boot.fdd", 40960, 2));
    if (missing != 2) f.table.SetFddReady(true);
    TRecordingSink sink;
    EXPECT_EQ(SaveRefusal(f.table, "0100h", sink), "В образ добавлены НЕ все компоненты!");
    EXPECT_TRUE(sink.events.empty()) << "the progress bar stays as it was";
  }
}

TEST(SaveCommandTest, OsBootFileLimitAndStartAddress) {
  const struct {
    const char* bootName;
    std::int64_t bootSize;
    const char* startText;
    const char* notice;  // nullptr: the save goes on
  } cases[] = {
      {"os.bin", 40832, "0100h", nullptr},
      {"os.bin", 40833, "0100h", "Файл OS os.bin более 40832 байт и НЕ поместится в Boot HDD!"},
      {"os.rom", 100, "C300h", nullptr},
      {"os.rom", 100, "c300", nullptr},
      {"os.rom", 100, "0h",
       "Старт адрес \"0h\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например "
       "0100h."},
      {"os.rom", 100, "",
       "Старт адрес \"\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например "
       "0100h."},
      {"os.rom", 100, "ZZ00h",
       "Старт адрес \"ZZ00h\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например "
       "0100h."},
      {"disk.FDD", 819200, "ZZ00h", nullptr},  // a floppy brings its own boot record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bootName) + " " + c.startText);
    TImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source(c.bootName, c.bootSize, 2), {});
    TRecordingSink sink;
    std::optional<std::string> notice = SaveRefusal(f.table, c.startText, sink);
    if (c.notice == nullptr) {
      EXPECT_EQ(notice, std::nullopt);
      EXPECT_EQ(sink.events, (std::vector<std::string>{"max 2", "pos 0"}));
    } else {
      EXPECT_EQ(notice, c.notice);
      EXPECT_TRUE(sink.events.empty());
    }
  }
}

TEST(SaveCommandTest, BootSourceThatVanishedIsAFileFailure) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("os.com", 100, 2), {});
  std::filesystem::remove(f.dir.Name("os.com"));
  TRecordingSink sink;
  EXPECT_THROW(SaveRefusal(f.table, "0100h", sink), TIoFailure);
}

// The whole command, as the window and the command line run it: a
// refusal, the warnings question, the name, the write, the notice after it.
struct SaveFlowCase {
  const char* label;
  bool ready;                            // all three steps done
  bool withWarnings;                     // an MBR whose diskette count is too low
  std::vector<int> answers;              // 1 Yes, 0 No to the questions, in order
  bool cancelName;                       // the save dialog is cancelled
  const char* imageName;                 // in the test's directory
  std::vector<std::string> expectedLog;  // "%" stands for the directory
  bool written;
};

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
  if (!c.ready) f.table.SetFddReady(false);

  TScriptedUserInterface ui;
  for (int answer : c.answers) ui.AnswerQuestion(answer == 1);
  if (c.cancelName) {
    ui.CancelSave();
  } else if (c.ready && !(c.withWarnings && c.answers == std::vector<int>{0})) {
    ui.AnswerSave(f.dir.Name(c.imageName));
  }
  TRecordingSink sink;
  const TSaveContext context{.table = f.table,
                             .startAddressText = "0100h",
                             .listOptions = {},
                             .offeredName = f.dir.Name("offered.hdd"),
                             .ui = ui,
                             .dialogs = ui,
                             .progress = sink};
  const std::optional<std::string> saved = SaveImage(context);

  std::vector<std::string> expected;
  for (std::string line : c.expectedLog) {
    for (std::size_t at; (at = line.find('%')) != std::string::npos;) {
      line.replace(at, 1, f.dir.DirectoryName());
    }
    expected.push_back(line);
  }
  EXPECT_EQ(ui.Log(), expected);
  EXPECT_TRUE(ui.AllAnswersUsed());
  EXPECT_EQ(saved.has_value(), c.written);
  EXPECT_EQ(std::filesystem::exists(f.dir.Name(c.imageName)), c.written);
  EXPECT_EQ(f.table.Modified(), !c.written);
  if (c.written) {
    EXPECT_EQ(*saved, f.dir.Name(c.imageName));
  }
}

// A user who raises the diskette count at the save's warnings.
class TCountRaisingInterface : public TScriptedUserInterface {
 public:
  TWarningsAnswer AnswerSaveWarnings(const TSourceTable&,
                                     const std::vector<TSourceWarning>& warnings) override {
    seen = warnings;
    return TWarningsAnswer::kSaveRaisingCount;
  }
  std::vector<TSourceWarning> seen;
};

struct CountCase {
  const char* label;
  std::uint16_t mbrCount;
  std::optional<std::uint16_t> contextCount;
  bool raises;                  // the user raises the count at the warnings
  std::uint16_t expectedCount;  // in the image's bytes 84h-85h
  bool warned;                  // the count was among the warnings
};

// The MBR's bytes other than 84h-85h and every other byte stay; the count is
// the one given, raised or the source's.
TEST(SaveCommandTest, DisketteCountIsSetOnlyWhereAsked) {
  const CountCase cases[] = {
      {"source's count kept", 1, std::nullopt, false, 1, true},
      {"raised to the FDD count", 1, std::nullopt, true, 2, true},
      {"given count", 1, 7, false, 7, false},
      {"given count too low, then raised", 9, 1, true, 2, true},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.label);
    TImageFixture f;
    using testing::FloppyImage;
    using testing::MbrBytes;
    const std::vector<std::uint8_t> mbr = MbrBytes(PatternBytes(1024, 4), 63, 16, 1000, c.mbrCount);
    testing::WriteBytes(f.dir.Name("cf.img"), mbr);
    testing::WriteBytes(f.dir.Name("a.fdd"), FloppyImage({}));
    f.Fill(f.dir.Name("cf.img"), f.Source("os.rom", 1000, 2),
           {f.dir.Name("a.fdd"), f.dir.Name("a.fdd")});
    TCountRaisingInterface raising;
    TScriptedUserInterface plain;
    TScriptedUserInterface& ui = c.raises ? raising : plain;
    if (!c.raises && c.warned) ui.AnswerQuestion(true);
    ui.AnswerSave(f.dir.Name("out.hdd"));
    TRecordingSink sink;
    const TSaveContext context{.table = f.table,
                               .startAddressText = "0100h",
                               .listOptions = {},
                               .disketteCount = c.contextCount,
                               .offeredName = "",
                               .ui = ui,
                               .dialogs = ui,
                               .progress = sink};
    ASSERT_TRUE(SaveImage(context));
    EXPECT_TRUE(ui.AllAnswersUsed());
    if (c.raises) {
      ASSERT_EQ(raising.seen.size(), 1u);
      EXPECT_TRUE(CountCanBeRaised(raising.seen[0]));
    }
    const std::vector<std::uint8_t> image = ReadBytes(f.dir.Name("out.hdd"));
    ASSERT_EQ(image.size(), 41984u + 2 * 803840u);
    std::vector<std::uint8_t> expected = mbr;
    expected[0x84] = static_cast<std::uint8_t>(c.expectedCount & 0xFF);
    expected[0x85] = static_cast<std::uint8_t>(c.expectedCount >> 8);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()));
  }
}

const char kWarningsAsk[] =
    "ask Внимание!: Источники образа:\n\nMBR cf.img: число дискет в нём 1, меньше числа образов "
    "FDD (2): МикроДос не достанет слот 2\n\nЗаписать образ HDD?";

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFlowTest,
    ::testing::Values(
        SaveFlowCase{"not ready",
                     false,
                     true,
                     {},
                     false,
                     "out.hdd",
                     {"notify В образ добавлены НЕ все компоненты!"},
                     false},
        SaveFlowCase{"no warnings", true, false, {}, false, "out.hdd", {"save %offered.hdd"}, true},
        SaveFlowCase{"warnings, yes",
                     true,
                     true,
                     {1},
                     false,
                     "out.hdd",
                     {kWarningsAsk, "save %offered.hdd"},
                     true},
        SaveFlowCase{"warnings, no", true, true, {0}, false, "out.hdd", {kWarningsAsk}, false},
        SaveFlowCase{
            "name cancelled", true, false, {}, true, "out.hdd", {"save %offered.hdd"}, false},
        SaveFlowCase{"image named as its list",
                     true,
                     false,
                     {},
                     false,
                     "out.txt",
                     {"save %offered.hdd",
                      "notify Список FDD НЕ записан: имя файла %out.txt совпадает с именем "
                      "образа HDD."},
                     true}),
    [](const ::testing::TestParamInfo<SaveFlowCase>& caseInfo) {
      std::string name = caseInfo.param.label;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace morvane
