#include "table/save_warnings.h"

#include "table/tests/command_fixture.h"
#include "table/command_texts.h"
#include "table/russian_warning_texts.h"
#include "table/table_save.h"
#include "image/tests/image_fixture.h"
#include "platform/io_failure.h"
#include "testing/floppy_maker.h"

namespace morvane::command_tests {
namespace {

using morvane::testing::FloppyImage;
using morvane::testing::MbrBytes;
using morvane::testing::WriteBytes;

class SaveWarningsTest : public CommandTest {
 protected:
  // An MBR source with a diskette count, an OS boot file and FDD rows.
  void Fill(std::uint16_t diskettes, const std::vector<std::vector<std::uint8_t>>& floppies) {
    WriteBytes(dir_.Name("cf.img"), MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, diskettes));
    table_.SetMbrSource(dir_.Name("cf.img"));
    table_.SetBootSource(MakeFile("os.rom", 1000));
    table_.OpenFddRows(table_.ClosingRow(), static_cast<int>(floppies.size()));
    for (std::size_t i = 0; i < floppies.size(); ++i) {
      const std::string name = dir_.Name("f" + std::to_string(i + 1) + ".fdd");
      WriteBytes(name, floppies[i]);
      table_.SetFddRow(kFirstFddRow + static_cast<int>(i), name);
    }
  }
};

TEST_F(SaveWarningsTest, OneQuestionNamesEachRowAndNoEndsTheSave) {
  std::vector<std::uint8_t> longFloppy = FloppyImage({}, 849920);
  longFloppy[849919] = 0x00;  // beyond the slot
  Fill(1, {FloppyImage({{0, "A", "COM", 0, 8, {2}}, {0, "B", "COM", 0, 8, {2}}}), longFloppy});
  const std::vector<TSourceWarning> warnings = SourceWarnings(table_);
  ASSERT_EQ(warnings.size(), 3u);
  ui_.AnswerQuestion(false);
  EXPECT_FALSE(ui_.ConfirmSourceWarnings(table_, warnings));
  ASSERT_EQ(ui_.Log().size(), 1u);
  const std::string& asked = ui_.Log().front();
  EXPECT_EQ(asked, "ask Внимание!: " + SourceWarningsQuestion(table_, warnings));
  EXPECT_EQ(SourceWarningsQuestion(table_, warnings),
            "Источники образа:\n\nMBR cf.img: " + RussianWarningText(warnings[0]) +
                "\n1/01 f1.fdd: " + RussianWarningText(warnings[1]) +
                "\n2/02 f2.fdd: " + RussianWarningText(warnings[2]) + "\n\nЗаписать образ HDD?");
  EXPECT_NE(RussianWarningText(warnings[0]).find("МикроДос не достанет слот 2"), std::string::npos);
  ui_.AnswerQuestion(true);
  EXPECT_TRUE(ui_.ConfirmSourceWarnings(table_, warnings));
}

TEST_F(SaveWarningsTest, ALongListIsCut) {
  std::vector<TSourceWarning> warnings;
  Fill(20, std::vector<std::vector<std::uint8_t>>(15, FloppyImage({})));
  for (int row = kFirstFddRow; row < table_.ClosingRow(); ++row) {
    warnings.push_back({.row = row, .kind = TSourceWarningKind::kNotMicroDosDirectory});
  }
  const std::string text = SourceWarningsQuestion(table_, warnings);
  EXPECT_NE(text.find("12/0C f12.fdd: не каталог МикроДос (взят как есть)\n... и ещё 3\n\n"),
            std::string::npos);
  EXPECT_EQ(text.find("13/0D"), std::string::npos);
}

TEST_F(SaveWarningsTest, AnUnreadableSourceEndsTheSaveBeforeItsName) {
  Fill(2, {FloppyImage({})});
  table_.SetFddReady(true);
  std::filesystem::remove(dir_.Name("f1.fdd"));
  morvane::testing::TRecordingSink sink;
  const TSaveContext context{.table = table_,
                             .startAddressText = "0100h",
                             .listOptions = {},
                             .offeredName = "",
                             .ui = ui_,
                             .dialogs = ui_,
                             .progress = sink};
  EXPECT_THROW(SaveImage(context), TIoFailure);
  EXPECT_TRUE(ui_.Log().empty());
}

}  // namespace
}  // namespace morvane::command_tests
