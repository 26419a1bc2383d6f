/*
 * Checks the commands that put files on a floppy row, remove them, save them to a folder, add
 * empty floppies and extract a floppy. A put or a removal leaves the source file alone and keeps
 * its result as a change on the row, which later reads, the warnings, a save and an extraction
 * then use. Each test starts from real files in a temporary folder and a table that counts as
 * unmodified. Answers are queued on ui_ before the command that asks, and its log then shows which
 * questions and notices came. After a save the rows read their slots of the new image and their
 * changes are gone.
 */
#include "table/row_files_command.h"

#include <algorithm>
#include <filesystem>

#include "disk/directory.h"
#include "image/list/fdd_list.h"
#include "image/reading/source_contents.h"
#include "image/writing/image_writer.h"
#include "model/source_warnings.h"
#include "table/extract_row_command.h"
#include "table/row_contents.h"
#include "table/tests/command_fixture.h"
#include "testing/floppy_maker.h"

namespace morvane::command_tests {
namespace {

using morvane::testing::DataArea;
using morvane::testing::FloppyImage;
using morvane::testing::PatternBytes;
using morvane::testing::ReadBytes;
using morvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Bytes of one floppy's slot in an HDD image. An 839680-byte floppy has 839680 - 40960 = 798720
// bytes after its boot area, 5120 fewer than a slot, so a save has to fill the rest.
constexpr std::int64_t kSlot = 803840;
// What precedes slot 1: 1024 bytes of MBR and 40960 of boot area, 41984 in all.
constexpr std::int64_t kImageHead = 1024 + 40960;

// A table over game.fdd (an 82-cylinder floppy holding user 0 GAME.COM and
// user 3 NOTE.TXT) and slot 1 of card.hdd, which holds DATA.BIN; the MBR
// and boot rows are ready for a save.
class RowFilesTest : public CommandTest {
 protected:
  void SetUp() override {
    floppy_ = FloppyImage({{0, "GAME", "COM", 0, 16, {2}}, {3, "NOTE", "TXT", 0, 1, {3}}}, 839680);
    // GAME.COM has 16 records of 128 bytes, which is just block 2. Blocks are 2048 bytes and count
    // from the end of the boot area, so its content starts at 40960 + 2 * 2048 = 45056. The 11h
    // fill lets a test know it again when saved.
    std::fill_n(floppy_.begin() + 40960 + 2 * 2048, 2048, std::uint8_t{0x11});
    game_ = dir_.Name("game.fdd");
    WriteBytes(game_, floppy_);
    image_ = PatternBytes(kImageHead, 5);
    const Bytes slot = DataArea({{0, "DATA", "BIN", 0, 16, {2}}}, kSlot);
    image_.insert(image_.end(), slot.begin(), slot.end());
    card_ = dir_.Name("card.hdd");
    WriteBytes(card_, image_);
    mbr_ = dir_.Name("cf.img");
    WriteBytes(mbr_, PatternBytes(1024, 1));
    boot_ = dir_.Name("boot.fdd");
    WriteBytes(boot_, PatternBytes(40960, 2));
    table_.SetMbrSource(mbr_);
    table_.SetBootSource(boot_);
    // Opens two rows before the closing row; they must be there before SetFddRow fills them.
    table_.OpenFddRows(table_.ClosingRow(), 2);
    table_.SetFddRow(kGameRow, game_);
    // The name with "#1" is what the row shows; the origin is what says that its bytes are slot 1
    // of the card.
    table_.SetFddRow(kSlotRow, card_ + " #1", ImageSlotOrigin(card_, 1));
    table_.SetFddReady(true);
    // Comes last, so that a set flag in a test is the work of the command under test and not of
    // this setup.
    table_.SetModified(false);
  }

  // Reads the row afresh, so it shows the row's change where there is one. A failed read fails the
  // test but returns an empty directory, so the caller goes on without touching a missing area.
  TDirectory RowDirectory(int row) const {
    TRowArea read = ReadRowArea(table_, row);
    EXPECT_TRUE(read.area) << read.problem;
    return read.area ? read.area->Directory() : TDirectory{};
  }

  // Gives "user NAME.TYP" for each file in directory order, such as "3 NOTE.TXT", so a comparison
  // checks the users and the order too.
  std::vector<std::string> RowFileNames(int row) const {
    std::vector<std::string> names;
    for (const TCatalogFile& file : RowDirectory(row).files) {
      names.push_back(std::to_string(file.user) + " " + file.FileName());
    }
    return names;
  }

  // Takes the first file of that name whatever its user, so it suits only floppies where the name
  // occurs once. A missing name fails the test and gives an empty file.
  TCatalogFile RowFile(int row, const std::string& name) const {
    for (const TCatalogFile& file : RowDirectory(row).files) {
      if (file.FileName() == name) return file;
    }
    ADD_FAILURE() << name << " is not on row " << row;
    return {};
  }

  // Writes a file into the test's folder and returns its full name. A second call with the same
  // name writes to the same path, so files that must exist together need different names.
  std::string HostFile(const std::string& name, const Bytes& content) {
    const std::string fullName = dir_.Name(name);
    WriteBytes(fullName, content);
    return fullName;
  }

  // The rows' places decide the slots of a saved image: the game goes to slot 1, and the floppy
  // read from slot 1 of the card goes to slot 2.
  static constexpr int kGameRow = kFirstFddRow;
  static constexpr int kSlotRow = kFirstFddRow + 1;
  // The bytes written to game.fdd and card.hdd, kept to prove that a command left its sources
  // alone.
  Bytes floppy_;
  Bytes image_;
  std::string game_;
  std::string card_;
  std::string mbr_;
  std::string boot_;
};

// A name a foreign disk may hold becomes a name of a file in the folder:
// control characters and "/" become "_", and a name that is no file's on
// this computer (blank, "." and "..") is put after one, each apart.
TEST(HostFileNameTest, EveryNameIsAFileInTheFolder) {
  const struct {
    const char* name;
    const char* type;
    const char* host;
  } cases[] = {
      {"GAME", "COM", "GAME.COM"},
      {"low", "COM", "low.COM"},
      {"A\x07", "CO\x7F", "A_.CO_"},
      {"A/B", "", "A_B"},
      {"", "", "_"},
      {".", "", "_."},
      {"..", "", "_.."},
      {"", "COM", ".COM"},
      {"..", "C", "...C"},
  };
  // The dot comes only with a type, so "A/B" without one gives "A_B". The check for names that are
  // no file's looks at the whole result: ".." with type "C" gives "...C", a usable name that needs
  // no "_" before it.
  for (const auto& c : cases) {
    TCatalogFile file;
    file.name = c.name;
    file.type = c.type;
    EXPECT_EQ(HostFileName(file), c.host) << c.host;
  }
}

TEST_F(RowFilesTest, APutIsKeptWithTheRowAndNoSourceIsWritten) {
  const Bytes content = PatternBytes(300, 9);
  // The name is stored in capitals under user 0, after the files already there. With no clash and
  // enough room, nothing is asked.
  ASSERT_TRUE(PutFilesOnRow(table_, kGameRow, {HostFile("hello.com", content)}, ui_));
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_TRUE(table_.Modified());
  ASSERT_TRUE(table_.Row(kGameRow).Changed);
  EXPECT_EQ(RowFileNames(kGameRow),
            (std::vector<std::string>{"0 GAME.COM", "3 NOTE.TXT", "0 HELLO.COM"}));
  // Whole records, the last padded with 1Ah.
  Bytes expected = content;
  // 300 bytes need three records of 128, or 384 bytes, so the last 84 are fill.
  expected.resize(384, 0x1A);
  const TRowArea read = ReadRowArea(table_, kGameRow);
  EXPECT_EQ(read.area->FileContent(RowFile(kGameRow, "HELLO.COM")), expected);
  EXPECT_EQ(RowDirectory(kGameRow).health, TDirectoryHealth::kGood);
  EXPECT_EQ(ReadBytes(game_), floppy_);

  // The same for a slot of an image; the image stays as it was.
  ASSERT_TRUE(PutFilesOnRow(table_, kSlotRow, {HostFile("x.txt", {1, 2, 3})}, ui_));
  EXPECT_EQ(RowFileNames(kSlotRow), (std::vector<std::string>{"0 DATA.BIN", "0 X.TXT"}));
  EXPECT_EQ(ReadBytes(card_), image_);

  // The contents column reads the change, and tells it.
  const TSourceContents contents = ReadRowContents(table_, kGameRow, "0100h");
  EXPECT_TRUE(contents.changed);
  ASSERT_TRUE(contents.directory);
  EXPECT_EQ(contents.directory->files.size(), 3u);
  // The size is still that of the source file, although the directory read is the changed one.
  EXPECT_EQ(contents.sourceSize, 839680);
}

struct TPutRefusalCase {
  std::string label;
  std::vector<std::pair<std::string, std::int64_t>> files;  // name and size
  std::string line;                                         // the notice's line after its first
};

// Takes the table and files of RowFilesTest and adds one refusal case, so every case starts from
// an unchanged floppy.
class PutRefusalTest : public RowFilesTest,
                       public ::testing::WithParamInterface<TPutRefusalCase> {};

// Each refused file is named; where files are left, the rest are offered
// (No changes nothing), else it is a notice.
TEST_P(PutRefusalTest, NamesEachRefusedFileAndOffersTheRest) {
  std::vector<std::string> files;
  for (const auto& [name, size] : GetParam().files) {
    files.push_back(HostFile(name, PatternBytes(size, 3)));
  }
  // Each case has exactly one refused file, so two files leave one to offer, hence the "(1)" in
  // the expected question, and a single file leaves none. An answer is queued only for the
  // question, as a notice takes none.
  const bool restLeft = files.size() > 1;
  if (restLeft) ui_.AnswerQuestion(false);
  EXPECT_FALSE(PutFilesOnRow(table_, kGameRow, files, ui_));
  ASSERT_EQ(ui_.Log().size(), 1u);
  const std::string lines = "Файлы НЕ записаны на дискету:\n" + GetParam().line;
  EXPECT_EQ(ui_.Log().front(),
            restLeft ? "ask Файлы дискеты: " + lines + "\n\nЗаписать остальные файлы (1)?"
                     : "notify " + lines);
  EXPECT_FALSE(table_.Row(kGameRow).Changed);
  EXPECT_FALSE(table_.Modified());
}

// Yes puts the files that were not refused.
TEST_F(RowFilesTest, YesPutsTheFilesNotRefused) {
  // Only the middle name is refused, its 11 characters being over the limit of 8. The files around
  // it keep their order on the floppy.
  const std::vector<std::string> files{HostFile("ok.com", PatternBytes(10, 3)),
                                       HostFile("toolongname.com", PatternBytes(10, 4)),
                                       HostFile("fine.txt", PatternBytes(20, 5))};
  ui_.AnswerQuestion(true);
  EXPECT_TRUE(PutFilesOnRow(table_, kGameRow, files, ui_));
  ASSERT_EQ(ui_.Log().size(), 1u);
  EXPECT_TRUE(ui_.Log().front().ends_with("Записать остальные файлы (2)?")) << ui_.Log().front();
  EXPECT_EQ(RowFileNames(kGameRow),
            (std::vector<std::string>{"0 GAME.COM", "3 NOTE.TXT", "0 OK.COM", "0 FINE.TXT"}));
  EXPECT_TRUE(table_.Modified());
}

// The size case is one byte over a slot, 803840 + 1, and gets the message about the size, not the
// one about free space. In the full disk case a.dat fits and is counted first: 772 - 400 leaves
// 372 KiB, too little for the 400 of b.dat. So free space is reckoned over the whole put, not for
// each file alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PutRefusalTest,
    ::testing::Values(
        TPutRefusalCase{"a long name",
                        {{"ok.com", 10}, {"toolongname.com", 10}},
                        "toolongname.com: имя не годится для МикроДос: до 8 знаков, точка и до 3 "
                        "знаков из латинских букв, цифр и ! # $ % & ' ( ) + - @ ^"},
        TPutRefusalCase{"a character the computer cannot type",
                        {{"a.com", 10}, {"sub_A.COM", 10}},
                        "sub_A.COM: имя не годится для МикроДос: до 8 знаков, точка и до 3 знаков "
                        "из латинских букв, цифр и ! # $ % & ' ( ) + - @ ^"},
        TPutRefusalCase{"more than a slot",
                        {{"huge.dat", 803841}},
                        "huge.dat: 803841 байт, больше, чем вмещает дискета"},
        // 390 blocks of 2048 bytes, two for the directory and two in use:
        // 772 KiB free.
        TPutRefusalCase{"a full disk",
                        {{"a.dat", 400 * 1024}, {"b.dat", 400 * 1024}},
                        "b.dat: на дискете свободно 372 КиБ, нужно 400 КиБ"}),
    NameByLabel());

TEST_F(RowFilesTest, TwoFilesOfOneStoredNameAreRefused) {
  const std::string upper = HostFile("A.COM", {1});
  // The second file lives in a folder of its own, since on a file system that ignores case A.COM
  // and a.com would be one file. The names clash only once both are turned to capitals; the first
  // keeps the name and the second is refused.
  std::filesystem::create_directory(dir_.Name("sub"));
  const std::string lower = dir_.Name("sub/a.com");
  WriteBytes(lower, {2});
  ui_.AnswerQuestion(false);
  EXPECT_FALSE(PutFilesOnRow(table_, kGameRow, {upper, lower}, ui_));
  EXPECT_EQ(ui_.Log(), (std::vector<std::string>{
                           "ask Файлы дискеты: Файлы НЕ записаны на дискету:\na.com: второй файл "
                           "с именем A.COM\n\nЗаписать остальные файлы (1)?"}));
  EXPECT_FALSE(table_.Row(kGameRow).Changed);
}

TEST_F(RowFilesTest, AFileOfTheSameNameIsReplacedOnlyAfterTheQuestion) {
  const std::string game = HostFile("game.com", PatternBytes(128, 4));
  ui_.AnswerQuestion(false);
  EXPECT_FALSE(PutFilesOnRow(table_, kGameRow, {game}, ui_));
  EXPECT_EQ(
      ui_.Log(),
      (std::vector<std::string>{"ask Файлы дискеты: На дискете уже есть GAME.COM. Заменить?"}));
  EXPECT_FALSE(table_.Row(kGameRow).Changed);

  ui_.AnswerQuestion(true);
  EXPECT_TRUE(PutFilesOnRow(table_, kGameRow, {game}, ui_));
  const TRowArea read = ReadRowArea(table_, kGameRow);
  // 128 bytes fill one record exactly, so the content comes back without fill. The new file also
  // takes the old one's place at the front of the list and leaves no second entry.
  EXPECT_EQ(read.area->FileContent(RowFile(kGameRow, "GAME.COM")), PatternBytes(128, 4));
  EXPECT_EQ(RowFileNames(kGameRow), (std::vector<std::string>{"0 GAME.COM", "3 NOTE.TXT"}));
}

TEST_F(RowFilesTest, RemoveAsksNamingTheFiles) {
  const std::vector<TCatalogFile> files = RowDirectory(kGameRow).files;
  ui_.AnswerQuestion(false);
  EXPECT_FALSE(RemoveFilesFromRow(table_, kGameRow, files, ui_));
  EXPECT_FALSE(table_.Row(kGameRow).Changed);
  ui_.AnswerQuestion(true);
  // files[1] is NOTE.TXT, as the list follows the directory. The question names the user only
  // where it is not 0, and the removal takes just the files passed in, not the whole row.
  EXPECT_TRUE(RemoveFilesFromRow(table_, kGameRow, {files[1]}, ui_));
  const std::string question =
      "ask Файлы дискеты: Удалить с дискеты 1/01: GAME.COM, NOTE.TXT (пользователь 3)?";
  EXPECT_EQ(ui_.Log(),
            (std::vector<std::string>{question,
                                      "ask Файлы дискеты: Удалить с дискеты 1/01: NOTE.TXT "
                                      "(пользователь 3)?"}));
  EXPECT_EQ(RowFileNames(kGameRow), (std::vector<std::string>{"0 GAME.COM"}));
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(ReadBytes(game_), floppy_);
}

// Two users' files of one name: after a question, each user's go into a
// folder of its own (user 0's into the folder picked); No saves nothing and
// names the pair. A folder of the program's own takes them so at once.
TEST_F(RowFilesTest, FilesOfTwoUsersOfOneNameGoIntoFoldersPerUser) {
  Bytes floppy = FloppyImage({{0, "README", "TXT", 0, 1, {2}},
                              {1, "README", "TXT", 0, 1, {3}},
                              {1, "A", "COM", 0, 1, {4}}},
                             839680);
  std::fill_n(floppy.begin() + 40960 + 2 * 2048, 128, std::uint8_t{0x11});
  std::fill_n(floppy.begin() + 40960 + 3 * 2048, 128, std::uint8_t{0x22});
  // The row is not set again: it reads its source at each call, so the new content of game.fdd
  // shows at once.
  WriteBytes(game_, floppy);
  const std::vector<TCatalogFile> files = RowDirectory(kGameRow).files;
  ASSERT_EQ(files.size(), 3u);
  const std::string out = dir_.Name("out");
  std::filesystem::create_directory(out);

  ui_.AnswerQuestion(false);
  EXPECT_TRUE(SaveRowFiles(table_, kGameRow, files, out, ui_).empty());
  // No leads to a second entry, the notice that names the clashing pair, and the folder stays
  // empty: the files that clash with nothing are not saved either.
  ASSERT_EQ(ui_.Log().size(), 2u);
  EXPECT_EQ(ui_.Log()[0],
            "ask Файлы дискеты: Файлы разных пользователей получили бы одно имя: README.TXT. "
            "Сохранить файлы пользователя N в папку uN (u1, u2, ...), файлы пользователя 0 — в "
            "выбранную папку?");
  EXPECT_TRUE(
      ui_.Log()[1].starts_with("notify Файлы НЕ сохранены:\nREADME.TXT и README.TXT "
                               "(пользователь 1) получили бы одно имя"))
      << ui_.Log()[1];
  EXPECT_TRUE(std::filesystem::is_empty(out));

  ui_.AnswerQuestion(true);
  const std::vector<std::string> written = SaveRowFiles(table_, kGameRow, files, out, ui_);
  EXPECT_EQ(written.size(), 3u);
  EXPECT_EQ(ReadBytes(out + "/README.TXT"), Bytes(128, 0x11));
  EXPECT_EQ(ReadBytes(out + "/u1/README.TXT"), Bytes(128, 0x22));
  // A.COM clashes with nothing but still goes to u1, because the split is by user and not by
  // clashing name.
  EXPECT_TRUE(std::filesystem::exists(out + "/u1/A.COM"));
  EXPECT_EQ(ui_.Log().size(), 3u);

  const std::string own = dir_.Name("own");
  std::filesystem::create_directory(own);
  // The last argument, false, turns the questions off; the files are then split by user straight
  // away.
  EXPECT_EQ(SaveRowFiles(table_, kGameRow, files, own, ui_, false).size(), 3u);
  EXPECT_EQ(ReadBytes(own + "/u1/README.TXT"), Bytes(128, 0x22));
  EXPECT_EQ(ui_.Log().size(), 3u) << "no question in a folder of the program's own";
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

TEST_F(RowFilesTest, SavedFilesAreWholeAndReplaceOnlyAfterTheQuestion) {
  const std::string out = dir_.Name("out");
  std::filesystem::create_directory(out);
  const TCatalogFile game = RowFile(kGameRow, "GAME.COM");
  EXPECT_EQ(SaveRowFiles(table_, kGameRow, {game}, out, ui_),
            (std::vector<std::string>{out + "/GAME.COM"}));
  EXPECT_EQ(ReadBytes(out + "/GAME.COM"), Bytes(2048, 0x11));

  // A one-byte file in place of the saved one shows whether a save touched it: after No it must
  // still be that byte.
  WriteBytes(out + "/GAME.COM", {7});
  ui_.AnswerQuestion(false);
  EXPECT_TRUE(SaveRowFiles(table_, kGameRow, {game}, out, ui_).empty());
  EXPECT_EQ(ReadBytes(out + "/GAME.COM"), Bytes{7});
  EXPECT_EQ(ui_.Log().back(), "ask Файлы дискеты: Файлы уже есть: " + out + "/GAME.COM. Заменить?");
  // A folder of the program's own is written without a question.
  EXPECT_EQ(SaveRowFiles(table_, kGameRow, {game}, out, ui_, false).size(), 1u);
  EXPECT_EQ(ReadBytes(out + "/GAME.COM"), Bytes(2048, 0x11));
  // Only the middle save asked: the first met no file of that name and the last had its questions
  // turned off.
  EXPECT_EQ(ui_.Log().size(), 1u);
}

TEST_F(RowFilesTest, NewFloppiesAreEmptyNumberedAndAtMost255) {
  // An MBR whose count says nothing: МикроДос's limit of 40 holds.
  Bytes mbr = PatternBytes(1024, 1);
  // The MBR holds its floppy count in two bytes from 84h, low byte first. Both are cleared, since
  // the pattern may leave a count there.
  mbr[0x84] = mbr[0x85] = 0;
  WriteBytes(mbr_, mbr);
  ASSERT_TRUE(AddNewFloppy(table_, ui_));
  ASSERT_TRUE(AddNewFloppy(table_, ui_));
  // The two rows of the fixture and the two new ones.
  EXPECT_EQ(table_.FddCount(), 4);
  EXPECT_EQ(table_.Row(kFirstFddRow + 2).FullName(), "Новая дискета 1.fdd");
  EXPECT_EQ(table_.Row(kFirstFddRow + 3).FullName(), "Новая дискета 2.fdd");
  EXPECT_EQ(table_.FddCountText(), "HDD = 4 FDD");
  EXPECT_TRUE(table_.Modified());
  const TDirectory directory = RowDirectory(kFirstFddRow + 2);
  EXPECT_TRUE(directory.files.empty());
  EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
  // 390 blocks less two for the directory are 388, at 2 KiB each 776 KiB.
  EXPECT_EQ(directory.FreeKiB(), 776);
  ExpectTableInvariants();

  // A removed first leaves its number free again.
  table_.DeleteFddRow(kFirstFddRow + 2);
  ASSERT_TRUE(AddNewFloppy(table_, ui_));
  // The lowest free number is taken, not the next one: "2" is still in the table, yet the new last
  // row is "1" again.
  EXPECT_EQ(table_.Row(table_.ClosingRow() - 1).FileName, "Новая дискета 1.fdd");

  // Past 40 floppies the question about МикроДос's limit comes first; Yes
  // cancels.
  while (table_.FddCount() < 40) ASSERT_TRUE(AddNewFloppy(table_, ui_));
  EXPECT_TRUE(ui_.Log().empty());
  ui_.AnswerQuestion(true);
  EXPECT_FALSE(AddNewFloppy(table_, ui_));
  EXPECT_EQ(table_.FddCount(), 40);
  while (table_.FddCount() < kMaxFddCount) {
    // The question offers to cancel, so No is the answer that adds the floppy, and each one past
    // 40 asks again.
    ui_.AnswerQuestion(false);
    ASSERT_TRUE(AddNewFloppy(table_, ui_));
  }
  // One question was cancelled and one came for each floppy from 41 up; with a limit of 255 that
  // makes 1 + 215 = 216.
  EXPECT_EQ(ui_.Log().size(), static_cast<std::size_t>(1 + kMaxFddCount - 40));
  EXPECT_EQ(ui_.Log().back(), kManyFddAsk);
  // At the limit there is a notice in place of the question, so no answer is queued.
  EXPECT_FALSE(AddNewFloppy(table_, ui_));
  EXPECT_EQ(ui_.Log().back(), kTooManyFddNotify);
  EXPECT_EQ(table_.FddCount(), kMaxFddCount);
}

// An MBR whose count reaches them asks nothing past 40; past its count the
// question names it.
TEST_F(RowFilesTest, NewFloppiesAskOnlyPastTheMbrsCount) {
  std::vector<std::uint8_t> mbr(1024, 0);
  // 45 in the low byte with a zero high byte is a count of 45, so the two fixture rows can be
  // joined by 43 more without a question.
  mbr[0x84] = 45;
  morvane::testing::WriteBytes(dir_.Name("cf.img"), mbr);
  table_.SetMbrSource(dir_.Name("cf.img"));
  while (table_.FddCount() < 45) ASSERT_TRUE(AddNewFloppy(table_, ui_));
  EXPECT_TRUE(ui_.Log().empty());
  ui_.AnswerQuestion(true);
  EXPECT_FALSE(AddNewFloppy(table_, ui_));
  EXPECT_EQ(ui_.Log().back(),
            "ask Внимание!: Число дискет в MBR — 45: МикроДос НЕ увидит дискету 46. Отменить?");
  EXPECT_EQ(table_.FddCount(), 45);
}

TEST_F(RowFilesTest, ASaveWritesTheChangedBytesAndPointsTheRowsAtTheImage) {
  ASSERT_TRUE(PutFilesOnRow(table_, kGameRow, {HostFile("hello.com", PatternBytes(5000, 8))}, ui_));
  // The comma expression queues the Yes and then passes ui_ itself. The answer is in place before
  // the command runs, whatever the order in which the arguments are evaluated.
  ASSERT_TRUE(RemoveFilesFromRow(table_, kSlotRow, RowDirectory(kSlotRow).files,
                                 (ui_.AnswerQuestion(true), ui_)));
  ASSERT_TRUE(AddNewFloppy(table_, ui_));
  ASSERT_TRUE(PutFilesOnRow(table_, kFirstFddRow + 2, {HostFile("new.txt", {'h', 'i'})}, ui_));
  // The areas are read before the save: after it the rows read the new image, and comparing that
  // with itself would prove nothing.
  const TRowArea game = ReadRowArea(table_, kGameRow);
  const TRowArea slot = ReadRowArea(table_, kSlotRow);
  const TRowArea fresh = ReadRowArea(table_, kFirstFddRow + 2);

  // The warnings read the changes too: a new floppy has no file to read.
  const std::vector<TSourceWarning> warnings = SourceWarnings(table_.Plan(0x01, {}));
  for (const TSourceWarning& warning : warnings) {
    EXPECT_NE(warning.part.kind, TPlanPartKind::kFloppy) << "floppy " << warning.part.floppy;
  }

  const std::string output = dir_.Name("out.hdd");
  // Warnings may still come for the MBR or boot rows. The Yes is queued only when there are some,
  // as an answer left over would fail the check of AllAnswersUsed.
  if (!warnings.empty()) ui_.AnswerQuestion(true);
  ui_.AnswerSave(output);
  const std::optional<TSaveResult> saved = Save();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(ui_.AllAnswersUsed());
  EXPECT_TRUE(saved->saved.listNotWritten.empty());
  EXPECT_FALSE(table_.Modified());
  const Bytes written = ReadBytes(output);
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kImageHead + 3 * kSlot));
  // Slots count from 1: slot 2 starts at 41984 + 803840 = 845824.
  const auto slotBytes = [&](int k) {
    return Bytes(written.begin() + kImageHead + (k - 1) * kSlot,
                 written.begin() + kImageHead + k * kSlot);
  };
  Bytes expectedGame = game.area->Bytes();
  // A floppy's area is shorter than a slot, and the save fills the rest with E5h. The area read
  // from the card is a full slot, so it is compared as it is.
  expectedGame.resize(kSlot, 0xE5);
  EXPECT_EQ(slotBytes(1), expectedGame);
  EXPECT_EQ(slotBytes(2), slot.area->Bytes());
  Bytes expectedFresh = fresh.area->Bytes();
  expectedFresh.resize(kSlot, 0xE5);
  EXPECT_EQ(slotBytes(3), expectedFresh);
  // The sources are as they were; the rows now read their slots of the new
  // image and hold no change.
  EXPECT_EQ(ReadBytes(game_), floppy_);
  EXPECT_EQ(ReadBytes(card_), image_);
  for (int k = 1; k <= 3; ++k) {
    const TSourceRow& row = table_.Row(kFirstFddRow + k - 1);
    EXPECT_FALSE(row.Changed) << k;
    EXPECT_EQ(row.Origin, ImageSlotOrigin(output, k)) << k;
  }
  // This read goes through the new image, so it proves that the row's new origin points at the
  // right slot.
  EXPECT_EQ(RowFileNames(kFirstFddRow + 2), (std::vector<std::string>{"0 NEW.TXT"}));
  const Bytes list = ReadBytes(FddListName(output, saved->plan));
  EXPECT_NE(std::string(list.begin(), list.end()).find("  Новая дискета 1.fdd\r\n"),
            std::string::npos)
      << "the new floppy is listed by its name";
}

TEST_F(RowFilesTest, ExtractWritesTheChangedFloppyNeverOverItsSource) {
  ASSERT_TRUE(PutFilesOnRow(table_, kGameRow, {HostFile("hello.com", {1})}, ui_));
  ASSERT_TRUE(AddNewFloppy(table_, ui_));
  const int fresh = kFirstFddRow + 2;
  EXPECT_TRUE(CanExtractFloppy(table_, kGameRow));
  EXPECT_TRUE(CanExtractFloppy(table_, fresh));
  EXPECT_EQ(ExtractedFloppyName(table_, kGameRow), dir_.Name("game_1.fdd"));
  // A new floppy has no source folder, so its offered name has none either.
  EXPECT_EQ(ExtractedFloppyName(table_, fresh), "Новая дискета 1.fdd");

  // The target is the file the row still reads, so the command refuses with a notice before it
  // writes.
  EXPECT_FALSE(ExtractFloppyRow(table_, kGameRow, game_, ui_));
  EXPECT_EQ(ui_.Log(), (std::vector<std::string>{"notify Дискета НЕ записана:\n" + game_ +
                                                 ": это источник самой дискеты"}));
  EXPECT_EQ(ReadBytes(game_), floppy_);

  const std::string changed = dir_.Name("game_1.fdd");
  ASSERT_TRUE(ExtractFloppyRow(table_, kGameRow, changed, ui_));
  // The expected floppy is the source's own boot area followed by the changed data area.
  Bytes expected(floppy_.begin(), floppy_.begin() + 40960);
  const Bytes area = ReadRowArea(table_, kGameRow).area->Bytes();
  expected.insert(expected.end(), area.begin(), area.end());
  EXPECT_EQ(ReadBytes(changed), expected);

  const std::string made = dir_.Name("made.fdd");
  ASSERT_TRUE(ExtractFloppyRow(table_, fresh, made, ui_));
  // A new floppy has no boot area to take, so all 839680 bytes are E5h, the first 40960 included.
  EXPECT_EQ(ReadBytes(made), Bytes(839680, 0xE5));

  // A changed slot takes the image's boot area, as an unchanged one does.
  ASSERT_TRUE(PutFilesOnRow(table_, kSlotRow, {HostFile("s.txt", {1})}, ui_));
  const std::string fromSlot = dir_.Name("slot.fdd");
  ASSERT_TRUE(ExtractFloppyRow(table_, kSlotRow, fromSlot, ui_));
  const Bytes floppy = ReadBytes(fromSlot);
  // The size must be checked first, since the comparisons below would read past the end of a
  // shorter file.
  ASSERT_EQ(floppy.size(), 839680u);
  EXPECT_TRUE(std::equal(floppy.begin(), floppy.begin() + 40960, image_.begin() + 1024));
  const Bytes slotArea = ReadRowArea(table_, kSlotRow).area->Bytes();
  // This compares the 798720 bytes the floppy holds; the slot's last 5120 have no place in an
  // 839680-byte file.
  EXPECT_TRUE(std::equal(floppy.begin() + 40960, floppy.end(), slotArea.begin()));
}

TEST_F(RowFilesTest, AMovedRowKeepsItsChange) {
  ASSERT_TRUE(PutFilesOnRow(table_, kGameRow, {HostFile("hello.com", {1})}, ui_));
  // The change is copied before the moves, as the row number will then stand for another floppy.
  const TFloppyChange change = table_.Row(kGameRow).Changed;
  table_.MoveFddRow(kGameRow, kSlotRow);
  EXPECT_EQ(table_.Row(kSlotRow).Changed, change);
  EXPECT_FALSE(table_.Row(kGameRow).Changed);
  // An empty row opened at the top pushes the others down by one, and the change goes along to
  // kSlotRow + 1.
  table_.OpenFddRows(kFirstFddRow, 1);
  EXPECT_EQ(table_.Row(kSlotRow + 1).Changed, change);
  // A new source chosen for a row drops its change.
  table_.SetFddRow(kSlotRow + 1, game_);
  // Even the same file, game.fdd, counts as a new source: setting it gives the row the file's
  // content without the put.
  EXPECT_FALSE(table_.Row(kSlotRow + 1).Changed);
}

}  // namespace
}  // namespace morvane::command_tests
