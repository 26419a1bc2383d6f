/*
 * Drops files onto rows of the shared table and checks the rows, the messages and the result.
 * Answers are queued before the drop that uses them, and the log keeps growing through a test, so
 * a later check repeats the lines of earlier drops. One dropped HDD image may be opened in place
 * of the whole table, while other drops go through the checks of the row they land on.
 */
#include "table/drop_command.h"

#include "table/command_texts.h"
#include "table/tests/command_fixture.h"

namespace morvane::command_tests {
namespace {

using Lines = std::vector<std::string>;

const std::string kMbrAsk = "ask Внимание!: Возможно файл НЕ содержит MBR для HDD. Применить?";

class DropCommandTest : public CommandTest {
 protected:
  // Cuts the result down to the image's name. An empty result means that no image was opened; the
  // files may still have become sources of rows.
  std::optional<std::string> Drop(int row, const std::vector<std::string>& files) {
    const std::optional<TOpenedImage> opened = DropFiles(context_, row, files);
    return opened ? std::optional(opened->name) : std::nullopt;
  }
  // A name the dialog keeps from an earlier run: a drop leaves it alone.
  void SetUp() override { dialog_.fileName = "kept.fdd"; }
};

TEST_F(DropCommandTest, OnTheMbrRowTheSameQuestionAsAfterTheDialog) {
  // 512 bytes are few enough for the MBR question, while the 2048-byte files of the next test pass
  // without one.
  const std::string small = MakeFile("small.img", 512);
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Drop(kMbrRow, {small}), std::nullopt);
  EXPECT_TRUE(table_.Row(kMbrRow).FileName.empty());
  ui_.AnswerQuestion(true);
  Drop(kMbrRow, {small});
  // Two drops of the same file, one refused and one accepted, leave two equal lines.
  EXPECT_EQ(ui_.Log(), (Lines{NamedLine(kMbrAsk, "small.img"), NamedLine(kMbrAsk, "small.img")}));
  EXPECT_EQ(table_.Row(kMbrRow).FullName(), small);
  EXPECT_TRUE(table_.MbrReady());
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(dialog_.fileName, "kept.fdd");
}

TEST_F(DropCommandTest, TheMbrAndBootRowsTakeTheFirstFileOnly) {
  const std::string first = MakeFile("first.img", 2048);
  const std::string second = MakeFile("second.img", 2048);
  Drop(kMbrRow, {first, second});
  EXPECT_EQ(table_.Row(kMbrRow).FullName(), first);
  EXPECT_TRUE(ui_.Log().empty());
}

TEST_F(DropCommandTest, OnTheBootRowTheChecksRefuse) {
  // 40959 is 9FFFh, one byte short of the 40960 bytes of a boot area, and is still refused. The
  // refusal is a notice, so no answer is queued.
  const std::string shortFloppy = MakeFile("boot.fdd", 40959);
  Drop(kBootRow, {shortFloppy});
  EXPECT_EQ(ui_.Log(), Lines{"notify boot.fdd: Размер файла менее 9FFFh!"});
  EXPECT_FALSE(table_.BootReady());
  EXPECT_TRUE(table_.Row(kBootRow).FileName.empty());
}

struct FddDropCase {
  std::string label;
  int dropRow;  // relative: 1 for the second FDD row, 0 for the closing row
  // Expected FDD rows from top to bottom. Names starting with "new" are looked up in the temporary
  // directory, the others under /seed/.
  std::vector<std::string> order;
};

class FddDropTest : public DropCommandTest, public ::testing::WithParamInterface<FddDropCase> {};

TEST_P(FddDropTest, InsertedLikeAMultipleSelection) {
  const FddDropCase& c = GetParam();
  SeedFdds({"/seed/a.fdd", "/seed/b.fdd"});
  const std::vector<std::string> dropped = MakeFdds("new", 2);
  // With dropRow 1 the target is kFirstFddRow + 1, the row of b.fdd, so the new files push b.fdd
  // down. Since 0 stands for the closing row, a case cannot name the first FDD row.
  const int row = c.dropRow == 0 ? table_.ClosingRow() : kFirstFddRow + c.dropRow;
  Drop(row, dropped);
  std::vector<std::string> expected;
  for (const std::string& name : c.order) {
    expected.push_back(name.starts_with("new") ? dir_.Name(name) : "/seed/" + name);
  }
  EXPECT_EQ(FddFullNames(), expected);
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(table_.FddCountText(), "HDD = 4 FDD");
  EXPECT_EQ(dialog_.fileName, "kept.fdd");
  ExpectTableInvariants();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FddDropTest,
    ::testing::Values(
        FddDropCase{"before_the_second", 1, {"a.fdd", "new1.fdd", "new2.fdd", "b.fdd"}},
        FddDropCase{"at_the_closing_row", 0, {"a.fdd", "b.fdd", "new1.fdd", "new2.fdd"}}),
    NameByLabel());

TEST_F(DropCommandTest, TheLimitsAndTheSizeQuestionHoldForDrops) {
  // 39 rows and two dropped files make 41, just above 40. The files are counted before their sizes
  // are checked, so the question comes even though the odd one is later refused and 40 remain.
  SeedFdds(SeedNames("s", 39));
  const std::vector<std::string> dropped = {MakeFile("odd.fdd", kOddFddSize),
                                            MakeFile("ok.fdd", kFddSize)};
  // Above 40: Yes cancels the whole drop.
  ui_.AnswerQuestion(true);
  Drop(table_.ClosingRow(), dropped);
  EXPECT_EQ(ui_.Log(), Lines{kManyFddAsk});
  EXPECT_EQ(table_.FddCount(), 39);
  // No goes on; the odd size is asked about and refused.
  ui_.AnswerQuestion(false);
  // The answers are used in order: the first No keeps the drop going, the second turns down
  // odd.fdd.
  ui_.AnswerQuestion(false);
  Drop(table_.ClosingRow(), dropped);
  EXPECT_EQ(ui_.Log(), (Lines{kManyFddAsk, kManyFddAsk, NamedLine(kFddSizeAsk, "odd.fdd")}));
  EXPECT_EQ(table_.FddCount(), 40);
  EXPECT_EQ(table_.Row(table_.ClosingRow() - 1).FullName(), dropped[1]);
  // Above 255 the drop is refused whole.
  SeedFdds(SeedNames("t", 215));
  ui_.AnswerQuestion(false);
  Drop(table_.ClosingRow(), dropped);
  EXPECT_EQ(ui_.Log().back(), kTooManyFddNotify);
  EXPECT_EQ(table_.FddCount(), 255);
  // The notice is the last line and no answer is left over, so a question was answered before the
  // refusal.
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

TEST_F(DropCommandTest, AVanishedFileIsNoDrop) {
  // The name is never created on disk. Such a drop ends without a message and leaves the flags as
  // they were in a new table.
  Drop(table_.ClosingRow(), {dir_.Name("gone.fdd")});
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_FALSE(table_.FddReady());
  EXPECT_FALSE(table_.Modified());
}

class HddDropTest : public DropCommandTest {
 protected:
  // The log line expected for a dropped image: the title, then the question with the bare file
  // name, without its directory.
  std::string Ask(const std::string& image) {
    return std::string("ask ") + std::string("Открыть образ HDD") + ": " +
           OpenDroppedQuestion(ExtractFileName(image));
  }
};

TEST_F(HddDropTest, YesOpensTheImageWhereverItFalls) {
  const std::string image = MakeImage("card.HDD", 2, 0x01);
  // Each image opened replaces the table, so the count stays 2 instead of growing to 4 and 6. The
  // table is left unmodified, which is why the next round does not also ask about lost changes and
  // three lines are logged in all.
  for (int row : {kHeaderRow, kMbrRow, kFirstFddRow}) {
    ui_.AnswerQuestion(true);
    EXPECT_EQ(Drop(row, {image}), image);
    EXPECT_EQ(table_.FddCount(), 2);
    EXPECT_EQ(table_.Row(kMbrRow).Origin, ImageMbrOrigin(image));
    EXPECT_FALSE(table_.Modified());
  }
  EXPECT_EQ(ui_.Log(), Lines(3, Ask(image)));
  // The text is spelled out once in full, so that a change in OpenDroppedQuestion, which Ask also
  // uses, does not go unnoticed.
  EXPECT_EQ(ui_.Log().front(), "ask Открыть образ HDD: card.HDD  Открыть как образ HDD ?");
}

TEST_F(HddDropTest, OpenAsksAboutChangesAsOpenDoes) {
  const std::string image = MakeImage("card.HDD", 2, 0x01);
  SeedFdds({"/seed/a.fdd"});
  table_.SetModified(true);
  // Yes agrees to open the image, then No refuses to clear the modified table. The order of the
  // two answers matters.
  ui_.AnswerQuestion(true);
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Drop(kFirstFddRow, {image}), std::nullopt);
  EXPECT_EQ(
      ui_.Log(),
      (Lines{Ask(image),
             std::string("ask ") + std::string("Открыть образ HDD") + ": " +
                 std::string("Были сделаны изменения, они НЕ вступят в силу. Очистить таблицу?")}));
  EXPECT_EQ(FddFullNames(), Lines{"/seed/a.fdd"});
}

TEST_F(HddDropTest, NoTakesTheImageAsTheRowsSource) {
  const std::string image = MakeImage("card.HDD", 2, 0x01);
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Drop(kMbrRow, {image}), std::nullopt);
  EXPECT_EQ(table_.Row(kMbrRow).FullName(), image);
  // An empty origin marks a plain file. Opening the same image would have set ImageMbrOrigin
  // instead, as the test above of all three rows shows.
  EXPECT_EQ(table_.Row(kMbrRow).Origin, TSourceOrigin{});
  EXPECT_EQ(ui_.Log(), Lines{Ask(image)});
}

TEST_F(HddDropTest, AnImageAmongOtherFilesAsksNothing) {
  const std::string image = MakeImage("card.HDD", 2, 0x01);
  const std::string floppy = MakeFile("a.fdd", kFddSize);
  // This answer goes to the size question. With a second file in the drop the image is treated as
  // one more floppy: its two slots make 41984 + 2 × 803840 = 1649664 bytes, not 819200, and No
  // leaves it out.
  ui_.AnswerQuestion(false);
  Drop(table_.ClosingRow(), {floppy, image});
  EXPECT_EQ(ui_.Log(), Lines{NamedLine(kFddSizeAsk, "card.HDD")});
  EXPECT_EQ(FddFullNames(), Lines{floppy});
}

TEST(HddImageName, ByItsExtensionInAnyCase) {
  EXPECT_TRUE(IsHddImageName("/x/card.hdd"));
  EXPECT_TRUE(IsHddImageName("/x/CARD.Hdd"));
  EXPECT_FALSE(IsHddImageName("/x/card.img"));
  // A dot in a directory's name does not count as the file's extension.
  EXPECT_FALSE(IsHddImageName("/x.hdd/card"));
}

}  // namespace
}  // namespace morvane::command_tests
