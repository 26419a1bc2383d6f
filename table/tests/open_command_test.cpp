/*
 * Opens HDD images and text lists of sources through the scripted dialog, and checks the table,
 * the start address box and the messages. Picks and answers are queued before the call that uses
 * them. A modified table is asked about before the dialog appears, and a failed or cancelled open
 * must leave the rows as they were. A list may name an image that does not exist and files that
 * are gone, so the result also tells whether the image is whole.
 */
#include "table/open_command.h"

#include <sys/stat.h>

#include "image/reading/image_opening.h"
#include "platform/text_file.h"
#include "table/command_texts.h"
#include "table/tests/command_fixture.h"

namespace morvane::command_tests {
namespace {

constexpr char kOpenLine[] = "open HDD (*.hdd)|*.hdd|Список FDD (*.txt)|*.txt|Все файлы (*.*)|*.*";
const std::string kOpenAsk =
    std::string("ask ") + std::string("Открыть образ HDD") + ": " +
    std::string("Были сделаны изменения, они НЕ вступят в силу. Очистить таблицу?");

class OpenCommandTest : public CommandTest {
 protected:
  // Keeps the full result in opened_ for the tests that look at its whole flag, and returns the
  // name alone. The result is empty after a refused question, a cancelled dialog and a failed open
  // alike.
  std::optional<std::string> Open() {
    opened_ = OpenImage(context_);
    return opened_ ? std::optional(opened_->name) : std::nullopt;
  }
  std::optional<TOpenedImage> opened_;
};

TEST_F(OpenCommandTest, OpensAnImageAndSetsTheStartAddressBox) {
  const std::string image = MakeImage("card.hdd", 2, 0xC3);
  ui_.PickFiles({image});
  EXPECT_EQ(Open(), image);
  // The dialog is the single line: an unmodified table is replaced without a question.
  EXPECT_EQ(ui_.Log(), std::vector<std::string>{kOpenLine});
  EXPECT_EQ(table_.FddCount(), 2);
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin(image, 2));
  EXPECT_FALSE(table_.Modified());
  // The high byte C3h in the image's boot record gives C300h. The address is then fixed by the
  // image, so the box is disabled.
  EXPECT_EQ(startAddress_.text, "C300h");
  EXPECT_FALSE(startAddress_.enabled);
  EXPECT_TRUE(dialog_.fileName.empty());
  ExpectTableInvariants();
}

TEST_F(OpenCommandTest, AsksFirstWhenModified) {
  SeedFdds(SeedNames("a", 2));
  table_.SetModified(true);
  const std::vector<TSourceRow> before = Rows();
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Open(), std::nullopt);
  // The log has no line for the dialog, so No stops the command before a file can be picked.
  EXPECT_EQ(ui_.Log(), std::vector<std::string>{kOpenAsk});
  EXPECT_EQ(Rows(), before);

  const std::string image = MakeImage("card.hdd", 1, 0xC3);
  ui_.AnswerQuestion(true);
  ui_.PickFiles({image});
  EXPECT_EQ(Open(), image);
  // One row, not three: the opened image replaces the two seeded rows.
  EXPECT_EQ(table_.FddCount(), 1);
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

TEST_F(OpenCommandTest, WhatCannotBeOpenedIsANoticeAndTheTableStays) {
  SeedFdds(SeedNames("a", 2));
  const std::vector<TSourceRow> before = Rows();
  const std::string floppy = MakeFile("disk.fdd", kFddSize);
  const std::string missing = dir_.Name("gone.hdd");
  const struct {
    std::string name;
    // The floppy case fails on the size formula: 819200 - 41984 = 777216 bytes, which is less than
    // one slot of 803840, so no whole N fits.
    std::string notice;
  } cases[] = {{floppy, "Файл " + floppy +
                            " НЕ является образом HDD или списком FDD: его размер 819200 байт, "
                            "а образ HDD занимает 41984 + N × 803840 байт (N от 0 до 255)."},
               // The failure's own text follows.
               {missing, NoticeNotOpened(missing, "")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.PickFiles({c.name});
    EXPECT_EQ(Open(), std::nullopt);
    // Compared by its beginning, because the text of a system error may follow the notice.
    EXPECT_TRUE(ui_.Log().back().starts_with("notify " + c.notice)) << ui_.Log().back();
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(table_.Modified());
    // The name stays in the dialog for another try.
    EXPECT_EQ(dialog_.fileName, c.name);
  }
}

// A FIFO under the list's name is never read: the image opens under its own
// names, and one notice says why.
TEST_F(OpenCommandTest, AnUnreadableListBesideTheImageIsANoticeAndTheImageOpens) {
  const std::string image = MakeImage("card.hdd", 2, 0xC3);
  // The list belonging to card.hdd is card.txt in the same directory. Opening a FIFO for reading
  // normally blocks until a writer comes, so code that tried to read this one could hang the test.
  ASSERT_EQ(::mkfifo(dir_.Name("card.txt").c_str(), 0644), 0);
  ui_.PickFiles({image});
  EXPECT_EQ(Open(), image);
  ASSERT_EQ(ui_.Log().size(), 2u);
  EXPECT_TRUE(ui_.Log()[1].starts_with("notify Список " + dir_.Name("card.txt") + " НЕ прочитан ("))
      << ui_.Log()[1];
  EXPECT_EQ(table_.FddCount(), 2);
  // Without a list the rows are named after the image and the slot number.
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).FileName, "card.hdd #2");
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin(image, 2));
  ExpectTableInvariants();
}

TEST_F(OpenCommandTest, AListOpensItsFilesAndNamesTheMissingOnes) {
  const std::string mbr = MakeFile("cf.img", 1024);
  const std::string boot = MakeFile("os.r0m", 100);
  const std::string fdd = MakeFile("a.fdd", kFddSize);
  const std::string list = dir_.Name("work.txt");
  // The first line names the image, the tagged lines after the blank one its sources. work.hdd is
  // never created: a list can be opened before its image exists.
  testing::WriteTextFile(list, {"work.hdd", "", "   MBR  " + mbr, "  Boot  " + boot,
                                "  1/01  " + fdd, "  2/02  " + dir_.Name("b.fdd")});
  ui_.PickFiles({list});
  // The bare name in the list is resolved against the list's own directory.
  EXPECT_EQ(Open(), dir_.Name("work.hdd"));
  EXPECT_EQ(ui_.Log().back(), "notify " + NoticeMissingFiles({dir_.Name("b.fdd")}));
  // The missing second floppy gets no row, so the table holds just the file that was found.
  EXPECT_EQ(FddFullNames(), std::vector<std::string>{fdd});
  EXPECT_EQ(table_.Row(kBootRow).FullName(), boot);
  // The boot check presets the box for the OS file as a choice would.
  EXPECT_EQ(startAddress_.text, "0000h");
  EXPECT_TRUE(startAddress_.enabled);
  ExpectTableInvariants();
}

// The program's own list whose floppies are all gone: the table holds no
// floppy, so the FDD step is not done, and the Open does not hold the image
// the list names.
TEST_F(OpenCommandTest, AListWhoseFloppiesAreAllMissingLeavesNoFloppyChosen) {
  const std::string mbr = MakeFile("cf.img", 1024);
  const std::string list = dir_.Name("card.txt");
  const std::string boot = MakeFile("os.rom", 100);
  testing::WriteTextFile(list, {"card.hdd", "", "   MBR  " + mbr, "  Boot  " + boot,
                                "  1/01  " + dir_.Name("a.fdd"), "  2/02  " + dir_.Name("b.fdd")});
  ui_.PickFiles({list});
  EXPECT_EQ(Open(), dir_.Name("card.hdd"));
  ASSERT_TRUE(opened_);
  // The name is still returned, but the rows no longer match what the list describes, so the
  // result must not count as the whole image.
  EXPECT_FALSE(opened_->whole);
  EXPECT_EQ(table_.FddCount(), 0);
  EXPECT_TRUE(table_.MbrReady());
  EXPECT_FALSE(table_.FddReady());
  EXPECT_EQ(table_.FddCountText(), "HDD = 0 FDD");

  // A list whose files are all there holds its image.
  const std::string fdd = MakeFile("c.fdd", kFddSize);
  // The same list is rewritten with one floppy that exists, so the missing files alone make the
  // difference in the whole flag.
  testing::WriteTextFile(list,
                         {"card.hdd", "", "   MBR  " + mbr, "  Boot  " + boot, "  1/01  " + fdd});
  ui_.PickFiles({list});
  EXPECT_EQ(Open(), dir_.Name("card.hdd"));
  ASSERT_TRUE(opened_);
  EXPECT_TRUE(opened_->whole);
  EXPECT_TRUE(table_.FddReady());
}

// The boot check enables the box for an OS file whose name tells no address.
TEST_F(OpenCommandTest, AListWithAnOsFileOfAnotherNameEnablesTheBox) {
  const std::string mbr = MakeFile("cf.img", 1024);
  const std::string boot = MakeFile("os.bin", 100);
  const std::string fdd = MakeFile("a.fdd", kFddSize);
  const std::string list = dir_.Name("work.txt");
  testing::WriteTextFile(list,
                         {"work.hdd", "", "   MBR  " + mbr, "  Boot  " + boot, "  1/01  " + fdd});
  // Sets up the state that an opened image leaves: an address in a disabled box. The list must
  // enable the box again, while the text stays because os.bin gives no address to replace it.
  startAddress_.SetTypedText("C300h");
  startAddress_.enabled = false;
  ui_.PickFiles({list});
  EXPECT_EQ(Open(), dir_.Name("work.hdd"));
  EXPECT_EQ(startAddress_.text, "C300h");
  EXPECT_TRUE(startAddress_.enabled);
}

TEST_F(OpenCommandTest, CancelChangesNothing) {
  SeedFdds(SeedNames("a", 1));
  const std::vector<TSourceRow> before = Rows();
  // Seeding clears Modified, so the dialog comes first and the cancel is not preceded by a
  // question.
  ui_.CancelDialog();
  EXPECT_EQ(Open(), std::nullopt);
  EXPECT_EQ(Rows(), before);
}

}  // namespace
}  // namespace morvane::command_tests
