// The choose command: the dialog it runs, the checks, questions and notices
// that follow, the limits on the number of FDD images and what reaches the
// table.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/io_failure.h"
#include "table/tests/command_fixture.h"

namespace morvane::command_tests {
namespace {

using Lines = std::vector<std::string>;

// A boot record that matches the template, with the start address 0100h.
std::vector<std::uint8_t> MatchingRecord() {
  // The array is copied, so a test may alter its record freely. Byte 1 is the high byte of the
  // start address: 01h here shows as 0100h in the box, and the C3h that the boot test puts there
  // shows as C300h.
  std::vector<std::uint8_t> record(BootRecordTemplate.begin(), BootRecordTemplate.end());
  record[1] = 0x01;
  return record;
}

// --- The dialog -------------------------------------------------------------

struct DialogCase {
  const char* label;
  int row;  // kClosingRow stands for the closing row of a table with two images
  TOpenDialogOptions options;
  const char* filter;
};
// A marker, not a row to choose: the closing row moves down as images are added, so the tests turn
// the marker into table_.ClosingRow() after seeding. Passed on as it is, it would name a missing
// row, where the command does nothing.
constexpr int kClosingRow = -1;
// GoogleTest finds this overload by the argument's namespace and prints the label in failure
// messages instead of the raw bytes of the struct. The PrintTo functions further down serve their
// own case types in the same way.
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseDialogTest : public CommandTest, public ::testing::WithParamInterface<DialogCase> {};

// Starts from a dialog state left by an earlier run and cancels, so that the state seen by the
// dialog shows which parts the command sets (options and filter) and which it leaves alone (filter
// index and file name).
TEST_P(ChooseDialogTest, SetsOptionsAndFilterAndKeepsTheRest) {
  const DialogCase& c = GetParam();
  SeedFdds(SeedNames("a", 2));
  // Taken after the seeding: with two images in rows 3 and 4 the closing row is 5, while in an
  // empty table it is 3.
  const int row = c.row == kClosingRow ? table_.ClosingRow() : c.row;
  // Whatever the last run left: the dialog offers it again.
  dialog_.options = {false, false};
  // A filter that no case expects, so a command that forgot to set its own would be caught.
  dialog_.filter = "Old|*.old";
  dialog_.filterIndex = 2;
  dialog_.fileName = dir_.Name("previous.bin");
  // The rows are copied before the choice, so the comparison at the end also catches a row that
  // was changed and left without the modified mark.
  const std::vector<TSourceRow> before = Rows();
  ui_.CancelDialog();

  Choose(row);

  ASSERT_EQ(ui_.SeenDialogs().size(), 1u);
  const TOpenDialogState& seen = ui_.SeenDialogs().front();
  EXPECT_EQ(seen.options, c.options);
  EXPECT_EQ(seen.filter, c.filter);
  EXPECT_EQ(seen.filterIndex, 2);
  EXPECT_EQ(seen.fileName, dir_.Name("previous.bin"));
  EXPECT_EQ(ui_.Log(), Lines{std::string("open ") + c.filter});
  // A cancel changes nothing and keeps the file name.
  EXPECT_EQ(dialog_.fileName, dir_.Name("previous.bin"));
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(table_.Modified());
  EXPECT_EQ(table_.FddCountText(), "");
}

// The test starts the dialog with both flags off, so enableSizing in these two constants proves
// that the command turned it on. Multiple selection is for the FDD rows alone, since the MBR and
// boot rows hold one source.
constexpr TOpenDialogOptions kOneFile{.allowMultiSelect = false, .enableSizing = true};
constexpr TOpenDialogOptions kManyFiles{.allowMultiSelect = true, .enableSizing = true};

INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseDialogTest,
    ::testing::Values(DialogCase{"MbrRow", kMbrRow, kOneFile, "Все файлы (*.*)|*.*"},
                      DialogCase{
                          "BootRow", kBootRow, kOneFile,
                          "Boot (com, rom, fdd)|*.fdd;*.rom;*.com;*.r0m;*.c0m|Все файлы (*.*)|*.*"},
                      DialogCase{"FirstFddRow", kFirstFddRow, kManyFiles, kFddFilterText},
                      DialogCase{"SecondFddRow", kFirstFddRow + 1, kManyFiles, kFddFilterText},
                      DialogCase{"ClosingRow", kClosingRow, kManyFiles, kFddFilterText}),
    NameByLabel());

class ChooseMissingFileTest : public CommandTest, public ::testing::WithParamInterface<int> {};

// The first picked name decides: when it has no file, the whole pick is dropped without a notice
// or an exception, even though the second file exists. A file that vanishes after this first look
// ends with TIoFailure instead, as the later tests show.
TEST_P(ChooseMissingFileTest, NameWithoutFileEndsSilently) {
  const int row = GetParam() == kClosingRow ? table_.ClosingRow() : GetParam();
  const std::string missing = dir_.Name("missing.fdd");
  ui_.PickFiles({missing, MakeFile("there.fdd", kFddSize)});
  const std::vector<TSourceRow> before = Rows();

  Choose(row);

  // The one line is the dialog's own; a question or a notice would add a second.
  EXPECT_EQ(ui_.Log().size(), 1u);
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(table_.MbrReady());
  EXPECT_FALSE(table_.BootReady());
  EXPECT_FALSE(table_.FddReady());
  EXPECT_FALSE(table_.Modified());
  EXPECT_EQ(table_.FddCountText(), "");
  // The missing name stays in the dialog, unlike after a pick that was carried through, which
  // leaves the file name empty.
  EXPECT_EQ(dialog_.fileName, missing);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChooseMissingFileTest,
                         ::testing::Values(kMbrRow, kBootRow, kClosingRow),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // The parameter is a plain int without a label, so the name is chosen
                           // here. GoogleTest wants names that are unique within the suite and
                           // made of letters, digits and underscores.
                           return std::string(param.param == kMbrRow    ? "MbrRow"
                                              : param.param == kBootRow ? "BootRow"
                                                                        : "ClosingRow");
                         });

// Names a case that runs without and with an earlier source in its row.
template <class Case>
std::string NameWithEarlier(const ::testing::TestParamInfo<std::tuple<Case, bool>>& param) {
  // The suffix keeps the names unique, because Combine runs the same case twice, once for each
  // value of the flag. The label goes through TestNameOf first, since labels such as "512, Yes"
  // hold characters that a test name may not.
  return TestNameOf(std::get<0>(param.param).label) +
         (std::get<1>(param.param) ? "_overEarlier" : "_first");
}

TEST_F(CommandTest, ChooseOnHeaderOrMissingRowDoesNothing) {
  // No dialog is scripted: running one would throw.
  for (int row : {kHeaderRow, -1, table_.RowCount(), 1000}) Choose(row);
  // RowCount() is the first index past the last row, so the loop covers both sides of the table as
  // well as the header. The four rows left are the header, MBR, boot and closing rows of an empty
  // table.
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_EQ(table_.RowCount(), 4);
  EXPECT_FALSE(table_.FddReady());
}

// --- MBR row -----------------------------------------------------------------

struct MbrCase {
  const char* label;
  std::int64_t size;
  // The answer scripted for the question; empty where none may be asked. It is kept apart from the
  // expected result, which the accepted field gives.
  std::optional<bool> answer;
  bool asked;
  bool accepted;
};

void PrintTo(const MbrCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseMbrTest : public CommandTest,
                      public ::testing::WithParamInterface<std::tuple<MbrCase, bool>> {};

// Runs with and without an earlier MBR source, because a declined candidate must leave the row as
// it was in both situations: empty and not ready, or still holding the earlier file and ready.
TEST_P(ChooseMbrTest, ChecksAsksAndStores) {
  const auto& [c, withEarlier] = GetParam();
  if (withEarlier) table_.SetMbrSource("/cards/old.img");
  // Clears the mark after the setup, so that Modified() at the end speaks of the choice alone.
  table_.SetModified(false);
  const TSourceRow earlierRow = table_.Row(kMbrRow);
  const std::string candidate = MakeFile("card.img", c.size);
  ui_.PickFiles({candidate});
  if (c.answer) ui_.AnswerQuestion(*c.answer);

  Choose(kMbrRow);

  // The expected log is built whole and compared whole, so a missing question, an extra one or a
  // wrong order fails alike.
  Lines expectedLog{"open Все файлы (*.*)|*.*"};
  if (c.asked)
    expectedLog.push_back(
        "ask Внимание!: card.img: Возможно файл НЕ содержит MBR для HDD. Применить?");
  EXPECT_EQ(ui_.Log(), expectedLog) << c.label;
  EXPECT_TRUE(ui_.AllAnswersUsed());
  if (c.accepted) {
    EXPECT_EQ(table_.Row(kMbrRow), (TSourceRow{kMbrTag, "card.img", dir_.DirectoryName()}));
    EXPECT_TRUE(table_.MbrReady());
    EXPECT_TRUE(table_.Modified());
  } else {
    EXPECT_EQ(table_.Row(kMbrRow), earlierRow);
    // Declining neither completes the MBR step nor undoes it: the readiness equals what the
    // earlier source gave.
    EXPECT_EQ(table_.MbrReady(), withEarlier);
    EXPECT_FALSE(table_.Modified());
  }
  EXPECT_FALSE(table_.BootReady());
  EXPECT_FALSE(table_.FddReady());
  // The name is cleared once the choice has run to its end, whether the file was taken or
  // declined.
  EXPECT_EQ(dialog_.fileName, "");
}

// The limit lies at 1024 bytes: 1024 passes without a question and 1023 asks. The empty file shows
// that a size of zero is asked about too, not treated as a missing file, and the 64 MiB card that
// a large source raises no question.
INSTANTIATE_TEST_SUITE_P(
    Candidates, ChooseMbrTest,
    ::testing::Combine(::testing::Values(MbrCase{"1024 bytes", 1024, {}, false, true},
                                         MbrCase{"big card", 64 * 1024 * 1024, {}, false, true},
                                         MbrCase{"512, Yes", 512, true, true, true},
                                         MbrCase{"1023, No", 1023, false, true, false},
                                         MbrCase{"empty, No", 0, false, true, false}),
                       ::testing::Bool()),
    NameWithEarlier<MbrCase>);

// --- Boot row ------------------------------------------------------------------

enum class Content { None, MatchingRecord, DifferingRecordC3 };

// One candidate for the boot row with the question or notice it should raise and the state it
// should leave. The sizes sit at the limits: 32768 and 32769 bytes for the OS files, 40959 and
// 40960 for the floppies.
struct BootCase {
  const char* label;
  const char* name;
  std::int64_t size;
  Content content;
  // Empty where no question is expected; a candidate refused with a notice needs no answer either.
  std::optional<bool> answer;
  const char* message;  // the log line after the dialog, or nullptr
  bool accepted;
  // The start-address box afterwards: its text, enabled flag and item.
  const char* boxText;
  bool boxEnabled;
  // The index in TStartAddressBox::kItems, or -1 (kNoItem) when the text equals neither item.
  int boxItem;
};

void PrintTo(const BootCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseBootTest : public CommandTest,
                       public ::testing::WithParamInterface<std::tuple<BootCase, bool>> {};

// Covers three outcomes: taken, declined at a question, and refused with a notice. In the last two
// the row, its readiness, the modified mark and the start-address box must all be as before the
// choice.
TEST_P(ChooseBootTest, ChecksAsksOrRefusesAndStores) {
  const auto& [c, withEarlier] = GetParam();
  if (withEarlier) table_.SetBootSource("/os/earlier.rom");
  table_.SetModified(false);
  const TSourceRow earlierRow = table_.Row(kBootRow);
  // An address that is neither of the box's items, so the item index becomes -1. Any text, item or
  // enabled flag that the command sets then stands out against this starting state.
  startAddress_.SetTypedText("1234h");
  startAddress_.enabled = false;
  std::vector<std::uint8_t> head;
  if (c.content == Content::MatchingRecord) head = MatchingRecord();
  if (c.content == Content::DifferingRecordC3) {
    head = MatchingRecord();
    // Byte 1 holds the high byte of the address, so accepting this record puts C300h in the box.
    // That is no item of the list, hence the expected index of -1.
    head[1] = 0xC3;
    head[12] = 0x06;
  }
  ui_.PickFiles({MakeFile(c.name, c.size, head)});
  if (c.answer) ui_.AnswerQuestion(*c.answer);

  Choose(kBootRow);

  Lines expectedLog{"open Boot (com, rom, fdd)|*.fdd;*.rom;*.com;*.r0m;*.c0m|Все файлы (*.*)|*.*"};
  // A notice and a question are both expected as the second line; the leading word "ask" or
  // "notify" in the message tells which of the two it was.
  if (c.message != nullptr) expectedLog.push_back(NamedLine(c.message, c.name));
  EXPECT_EQ(ui_.Log(), expectedLog);
  EXPECT_TRUE(ui_.AllAnswersUsed());
  if (c.accepted) {
    EXPECT_EQ(table_.Row(kBootRow), (TSourceRow{kBootTag, c.name, dir_.DirectoryName()}));
    EXPECT_TRUE(table_.BootReady());
    EXPECT_TRUE(table_.Modified());
  } else {
    EXPECT_EQ(table_.Row(kBootRow), earlierRow);
    EXPECT_EQ(table_.BootReady(), withEarlier);
    EXPECT_FALSE(table_.Modified());
  }
  // The box follows the source taken; a declined or refused candidate
  // leaves it as it was.
  EXPECT_EQ(startAddress_.text, c.boxText);
  // A boot floppy that is taken leaves the box disabled, since the address comes from its record;
  // the OS files taken enable it.
  EXPECT_EQ(startAddress_.enabled, c.boxEnabled);
  EXPECT_EQ(startAddress_.itemIndex, c.boxItem);
  EXPECT_EQ(dialog_.fileName, "");
}

// The expected log lines without the file name, which NamedLine works in for each case. The two
// questions can be overridden with Yes, while the two notices end the choice.
constexpr char kOddBootAsk[] = "ask Внимание!: Возможно файл НЕ содержит Boot для HDD. Применить?";
constexpr char kBadRecordAsk[] = "ask Внимание!: НЕ корректные данные MBR FDD! Применить?";
constexpr char kTooShortNotify[] = "notify Размер файла менее 9FFFh!";
constexpr char kTooLargeNotify[] = "notify Размер файла более 32Кб!";

// The COM file selects item 1 (0100h) and the C0M file item 0 (0000h). Another extension enables
// the box but keeps 1234h, and at 100000 bytes it meets no size limit. "big.COM" is refused at
// 32769 bytes, which shows that the extension's case does not matter.
INSTANTIATE_TEST_SUITE_P(
    Candidates, ChooseBootTest,
    ::testing::Combine(
        ::testing::Values(
            BootCase{"COM", "os.com", 100, Content::None, {}, nullptr, true, "0100h", true, 1},
            BootCase{"C0M at the limit",
                     "os.c0m",
                     32768,
                     Content::None,
                     {},
                     nullptr,
                     true,
                     "0000h",
                     true,
                     0},
            BootCase{"other extension",
                     "os.bin",
                     100000,
                     Content::None,
                     {},
                     nullptr,
                     true,
                     "1234h",
                     true,
                     -1},
            BootCase{"standard floppy",
                     "sys.fdd",
                     819200,
                     Content::MatchingRecord,
                     {},
                     nullptr,
                     true,
                     "0100h",
                     false,
                     1},
            BootCase{"odd floppy, Yes", "sys.fdd", 40960, Content::MatchingRecord, true,
                     kOddBootAsk, true, "0100h", false, 1},
            BootCase{"odd floppy, No", "sys.fdd", 40960, Content::MatchingRecord, false,
                     kOddBootAsk, false, "1234h", false, -1},
            BootCase{"bad record, Yes", "bad.fdd", 819200, Content::DifferingRecordC3, true,
                     kBadRecordAsk, true, "C300h", false, -1},
            BootCase{"bad record, No", "bad.fdd", 819200, Content::DifferingRecordC3, false,
                     kBadRecordAsk, false, "1234h", false, -1},
            BootCase{"short floppy",
                     "short.fdd",
                     40959,
                     Content::MatchingRecord,
                     {},
                     kTooShortNotify,
                     false,
                     "1234h",
                     false,
                     -1},
            BootCase{"large COM",
                     "big.COM",
                     32769,
                     Content::None,
                     {},
                     kTooLargeNotify,
                     false,
                     "1234h",
                     false,
                     -1},
            BootCase{"large R0M",
                     "big.r0m",
                     40000,
                     Content::None,
                     {},
                     kTooLargeNotify,
                     false,
                     "1234h",
                     false,
                     -1}),
        ::testing::Bool()),
    NameWithEarlier<BootCase>);

// --- A check that fails on the MBR and boot rows ---------------------------------

TEST_F(CommandTest, MbrOrBootFileThatVanishesBeforeItsCheckEndsWithTheFailure) {
  // One table and one log serve both passes, so the log checked after the loop holds the lines of
  // both.
  for (int row : {kMbrRow, kBootRow}) {
    const std::string candidate = MakeFile("gone.com", 100);
    ui_.PickFiles({candidate});
    // The hook removes the file just after the command has found it there. Removing it earlier
    // would give the silent end of a missing file instead of a failure in the check.
    ui_.AfterNextFileExists([&] { std::filesystem::remove(candidate); });
    const TStartAddressBox boxBefore = startAddress_;

    // Caught by hand rather than with EXPECT_THROW, because the failure's code is checked too.
    // ADD_FAILURE is reached when Choose returns normally.
    try {
      Choose(row);
      ADD_FAILURE() << "no failure on row " << row;
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrFileNotFound);
    }
    // The row is filled after the check has passed, so a failure leaves it empty.
    EXPECT_EQ(table_.Row(row).FileName, "") << row;
    EXPECT_FALSE(table_.Modified());
    EXPECT_EQ(startAddress_, boxBefore);
    // The name stays in the dialog for the next run.
    EXPECT_EQ(dialog_.fileName, candidate);
  }
  // One dialog line for each of the two passes: the failure goes to the caller and is not also
  // told to the user here.
  EXPECT_EQ(ui_.Log().size(), 2u);
}

// --- FDD rows: where the images go ----------------------------------------------

struct PlaceCase {
  const char* label;
  // The number of images already in the table, placed from row 3 on.
  int seedCount;
  int currentRow;  // kClosingRow: the closing row
  Lines expected;  // A, B, ... the seeded images; X, Y, ... the picked ones
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseFddPlaceTest : public CommandTest, public ::testing::WithParamInterface<PlaceCase> {};

// A choice on an image's row opens room before that image, and one on the closing row adds at the
// end; in both the picked files keep their order.
TEST_P(ChooseFddPlaceTest, InsertsBeforeTheCurrentImageOrAppends) {
  const PlaceCase& c = GetParam();
  // The seeded paths are only names in the rows and are not created here: the command checks the
  // files picked, not those already in the table.
  Lines seeded;
  for (int i = 0; i < c.seedCount; ++i)
    seeded.push_back("/seed/" + std::string(1, static_cast<char>('A' + i)));
  SeedFdds(seeded);
  const int row = c.currentRow == kClosingRow ? table_.ClosingRow() : c.currentRow;
  ui_.PickFiles({MakeFile("X", kFddSize), MakeFile("Y", kFddSize), MakeFile("Z", kFddSize)});

  Choose(row);

  Lines expected;
  for (const std::string& name : c.expected) {
    // Tells the two groups apart by string order: "B" sorts before "X" and becomes "/seed/B",
    // while "Y" becomes a path in the test's directory. This holds as long as no seeded letter
    // reaches X.
    expected.push_back(name < "X" ? "/seed/" + name : dir_.Name(name));
  }
  EXPECT_EQ(FddFullNames(), expected);
  ExpectTableInvariants();
  EXPECT_EQ(ui_.Log(), Lines{kOpenFddLine});
  // The count is that of all images after the choice, so three seeded and three picked give the
  // text for six.
  EXPECT_EQ(table_.FddCountText(), FddStatusText(static_cast<int>(expected.size())));
  EXPECT_TRUE(table_.Modified());
  EXPECT_TRUE(table_.FddReady());
  EXPECT_EQ(dialog_.fileName, "");
}

// Three seeded images fill rows 3 to 5. Choosing on row 4 puts X, Y and Z in rows 4 to 6 and moves
// B from 4 to 7 and C from 5 to 8.
INSTANTIATE_TEST_SUITE_P(
    Places, ChooseFddPlaceTest,
    ::testing::Values(PlaceCase{"append to an empty list", 0, kClosingRow, {"X", "Y", "Z"}},
                      PlaceCase{"append after two", 2, kClosingRow, {"A", "B", "X", "Y", "Z"}},
                      PlaceCase{"insert before the first", 3, 3, {"X", "Y", "Z", "A", "B", "C"}},
                      PlaceCase{"insert before the second", 3, 4, {"A", "X", "Y", "Z", "B", "C"}},
                      PlaceCase{"insert before the last", 3, 5, {"A", "B", "X", "Y", "Z", "C"}}),
    NameByLabel());

TEST_F(CommandTest, FddChoiceShowsTagsOfTheNewPlaces) {
  // Nine images and two more cross from one decimal digit to two and from hexadecimal 9 to 0A, so
  // the tags show both number forms and that the rows moved down are numbered anew.
  SeedFdds(SeedNames("a", 9));
  ui_.PickFiles(MakeFdds("x", 2));
  Choose(kFirstFddRow + 1);
  ASSERT_EQ(table_.FddCount(), 11);
  // A tag is the place among the images in decimal and in two hexadecimal digits. Row 4 is the
  // second place, "2/02", and row 12 the tenth, "10/0A".
  EXPECT_EQ(table_.Row(4).Tag, "2/02");
  EXPECT_EQ(table_.Row(4).FileName, "x1.fdd");
  EXPECT_EQ(table_.Row(5).FileName, "x2.fdd");
  EXPECT_EQ(table_.Row(6).FileName, "a2.fdd");
  EXPECT_EQ(table_.Row(12).Tag, "10/0A");
  EXPECT_EQ(table_.Row(13).Tag, "11/0B");
  // The last seeded image has moved down by the two rows inserted, from row 11 to row 13.
  EXPECT_EQ(table_.Row(13).FileName, "a9.fdd");
  EXPECT_EQ(table_.FddCountText(), "HDD = 11 FDD");
}

TEST_F(CommandTest, SameImagePickedAgainFillsASecondRow) {
  const std::string image = MakeFile("ARK.FDD", kFddSize);
  ui_.PickFiles({image});
  // The picks are queued, one for each run of the dialog. The second run takes the same path
  // again, and the table keeps both rows instead of merging them.
  ui_.PickFiles({image});
  Choose(table_.ClosingRow());
  Choose(table_.ClosingRow());
  EXPECT_EQ(FddFullNames(), (Lines{image, image}));
  ExpectTableInvariants();
}

// --- FDD rows: the size check -------------------------------------------------------

TEST_F(CommandTest, RefusedFileInTheMiddleLeavesNoGap) {
  SeedFdds({"/seed/A"});
  const std::string x = MakeFile("X.fdd", kFddSize);
  const std::string odd = MakeFile("odd.fdd", kOddFddSize);
  // Another size than the first file's that passes without a question, so more than one image size
  // counts as standard.
  const std::string z = MakeFile("Z.fdd", 839680);
  ui_.PickFiles({x, odd, z});
  // No to this question refuses the one file and the loop over the picks goes on. The question
  // about too many floppies is put the other way round: there No continues and Yes cancels.
  ui_.AnswerQuestion(false);

  Choose(table_.ClosingRow());

  // The third file moves up into the place of the refused one; a row kept open for it would show
  // here as an empty name or fail the invariants.
  EXPECT_EQ(FddFullNames(), (Lines{"/seed/A", x, z}));
  ExpectTableInvariants();
  // One question, for the odd file only, naming it.
  EXPECT_EQ(ui_.Log(), (Lines{kOpenFddLine, NamedLine(kFddSizeAsk, "odd.fdd")}));
  EXPECT_EQ(table_.FddCountText(), "HDD = 3 FDD");
  EXPECT_TRUE(table_.Modified());
}

TEST_F(CommandTest, OddFileAcceptedOnYes) {
  const std::string odd = MakeFile("odd.img", kOddFddSize);
  // A third size that needs no question, so the single answer scripted below belongs to the odd
  // file.
  const std::string x = MakeFile("X.fdd", 849920);
  ui_.PickFiles({odd, x});
  ui_.AnswerQuestion(true);

  Choose(table_.ClosingRow());

  // The accepted odd file keeps its place before the standard one, as picked.
  EXPECT_EQ(FddFullNames(), (Lines{odd, x}));
  EXPECT_EQ(ui_.Log(), (Lines{kOpenFddLine, NamedLine(kFddSizeAsk, "odd.img")}));
  ExpectTableInvariants();
}

TEST_F(CommandTest, EveryFileRefusedLeavesTheRowsButCountsAsAChoice) {
  // With no images the choice is made on the closing row, with two on the first image, so both
  // ways of placing files are tried with nothing left to place.
  for (int seedCount : {0, 2}) {
    table_.InitTable();
    SeedFdds(SeedNames("a", seedCount));
    const std::vector<TSourceRow> before = Rows();
    // 819199 is one byte short of a standard image of 819200 bytes and is asked about as well.
    ui_.PickFiles({MakeFile("odd1.fdd", kOddFddSize), MakeFile("odd2.fdd", 819199)});
    ui_.AnswerQuestion(false);
    ui_.AnswerQuestion(false);

    Choose(seedCount == 0 ? table_.ClosingRow() : kFirstFddRow);

    EXPECT_EQ(Rows(), before) << seedCount;
    EXPECT_EQ(table_.FddCountText(), FddStatusText(seedCount));
    // The rows are the same as before, yet the table counts as modified and the FDD step as done.
    // A cancel at the question about too many floppies differs: it leaves the modified mark unset.
    EXPECT_TRUE(table_.Modified());
    EXPECT_TRUE(table_.FddReady());
    EXPECT_EQ(dialog_.fileName, "");
    EXPECT_TRUE(ui_.AllAnswersUsed());
  }
}

// --- FDD rows: the limits ----------------------------------------------------------------

struct LimitCase {
  int seedCount;  // N
  int pickCount;  // C
  // Answers to the question whether to cancel: false goes on with the choice and true gives it up.
  std::vector<bool> answers;
  Lines log;
  // Whether all the picked files reach the table; in these cases it is all or none.
  bool added;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << "N=" << c.seedCount << " C=" << c.pickCount;
  for (bool answer : c.answers) *os << (answer ? " Yes" : " No");
}

class ChooseFddLimitTest : public CommandTest, public ::testing::WithParamInterface<LimitCase> {};

// The limits apply to the images in the table plus those picked, and are checked before any row
// changes. A choice stopped by either of them therefore leaves the rows, the count text and the
// modified mark alone.
TEST_P(ChooseFddLimitTest, AsksAbove40AndRefusesAbove255) {
  const LimitCase& c = GetParam();
  SeedFdds(SeedNames("a", c.seedCount));
  const std::vector<TSourceRow> before = Rows();
  const bool readyBefore = table_.FddReady();
  const Lines picked = MakeFdds("x", c.pickCount);
  ui_.PickFiles(picked);
  for (bool answer : c.answers) ui_.AnswerQuestion(answer);

  Choose(table_.ClosingRow());

  EXPECT_EQ(ui_.Log(), c.log);
  // An answer left over would mean that a question expected by the case was never asked.
  EXPECT_TRUE(ui_.AllAnswersUsed());
  // The FDD step counts as done as soon as the first picked file exists.
  EXPECT_TRUE(table_.FddReady()) << readyBefore;
  EXPECT_EQ(dialog_.fileName, "");
  if (c.added) {
    Lines expected = SeedNames("a", c.seedCount);
    expected.insert(expected.end(), picked.begin(), picked.end());
    EXPECT_EQ(FddFullNames(), expected);
    ExpectTableInvariants();
    // FddTag takes the row number, not the place: images start at row 3, so the last of 38 + 3
    // images is in row 41 + 2 = 43.
    EXPECT_EQ(table_.Row(table_.ClosingRow() - 1).Tag, FddTag(c.seedCount + c.pickCount + 2));
    EXPECT_EQ(table_.FddCountText(), FddStatusText(c.seedCount + c.pickCount));
    EXPECT_TRUE(table_.Modified());
  } else {
    EXPECT_EQ(Rows(), before);
    // Empty as after the seeding: the text is not rewritten when the choice is given up.
    EXPECT_EQ(table_.FddCountText(), "");
    EXPECT_FALSE(table_.Modified());
  }
}

// A total of 40 passes silently and 41 asks. 38 + 217 = 255 is the most that can be added, and 256
// is refused even after No. The question comes before the refusal, so with 300 files a Yes ends
// the choice without the notice.
INSTANTIATE_TEST_SUITE_P(
    Limits, ChooseFddLimitTest,
    ::testing::Values(
        LimitCase{0, 40, {}, {kOpenFddLine}, true},
        LimitCase{0, 41, {false}, {kOpenFddLine, kManyFddAsk}, true},
        LimitCase{0, 41, {true}, {kOpenFddLine, kManyFddAsk}, false},
        LimitCase{38, 2, {}, {kOpenFddLine}, true},
        LimitCase{38, 3, {false}, {kOpenFddLine, kManyFddAsk}, true},
        LimitCase{38, 3, {true}, {kOpenFddLine, kManyFddAsk}, false},
        LimitCase{0, 255, {false}, {kOpenFddLine, kManyFddAsk}, true},
        LimitCase{38, 217, {false}, {kOpenFddLine, kManyFddAsk}, true},
        LimitCase{0, 256, {false}, {kOpenFddLine, kManyFddAsk, kTooManyFddNotify}, false},
        LimitCase{38, 218, {false}, {kOpenFddLine, kManyFddAsk, kTooManyFddNotify}, false},
        LimitCase{255, 1, {false}, {kOpenFddLine, kManyFddAsk, kTooManyFddNotify}, false},
        LimitCase{0, 300, {false}, {kOpenFddLine, kManyFddAsk, kTooManyFddNotify}, false},
        LimitCase{0, 300, {true}, {kOpenFddLine, kManyFddAsk}, false}),
    [](const ::testing::TestParamInfo<LimitCase>& param) {
      const LimitCase& c = param.param;
      // Built from the numbers and answers, as in "N38_C3_No". The answers are needed in the name
      // because two cases may share the same counts.
      std::string name = "N" + std::to_string(c.seedCount) + "_C" + std::to_string(c.pickCount);
      for (bool answer : c.answers) name += answer ? "_Yes" : "_No";
      return name;
    });

// With an MBR whose diskette count says how many floppies МикроДос reaches,
// the question comes only past that count, worded with it; a count of 0 or
// FFFFh says nothing, and 40 holds as without an MBR.
struct ReachCase {
  const char* label;
  // The value written into the MBR file that the test makes.
  std::uint16_t disketteCount;
  int seedCount;
  int pickCount;
  const char* question;  // nullptr: none asked
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseFddReachTest : public CommandTest, public ::testing::WithParamInterface<ReachCase> {};

// Where a question is expected it is answered No, which goes on, so the images are added in all
// the cases and the log alone tells them apart.
TEST_P(ChooseFddReachTest, AsksOnlyPastTheMbrsCount) {
  const ReachCase& c = GetParam();
  std::vector<std::uint8_t> mbr(1024, 0);
  // The count is a 16-bit number at offset 84h, low byte first: 60 is stored as 3Ch 00h and FFFFh
  // as FFh FFh.
  mbr[0x84] = static_cast<std::uint8_t>(c.disketteCount & 0xFF);
  mbr[0x85] = static_cast<std::uint8_t>(c.disketteCount >> 8);
  // Unlike the seeded images, this has to be a real file, because the count is read from its
  // bytes.
  table_.SetMbrSource(MakeFile("cf.img", 1024, mbr));
  SeedFdds(SeedNames("a", c.seedCount));
  ui_.PickFiles(MakeFdds("x", c.pickCount));
  if (c.question != nullptr) ui_.AnswerQuestion(false);

  Choose(table_.ClosingRow());

  Lines expected{kOpenFddLine};
  if (c.question != nullptr) expected.push_back(std::string("ask Внимание!: ") + c.question);
  EXPECT_EQ(ui_.Log(), expected);
  // Passing the MBR's count is a warning and no limit: 12 images go in although the count is 10.
  EXPECT_EQ(table_.FddCount(), c.seedCount + c.pickCount);
}

// A count of 255 lets 60 floppies in without the question that 40 would bring, while a count of 10
// asks at 12. The total decides: 58 + 2 = 60 meets the count of 60 and 59 + 2 = 61 passes it. The
// text names one floppy (61) or a range (11–12).
INSTANTIATE_TEST_SUITE_P(
    Counts, ChooseFddReachTest,
    ::testing::Values(
        ReachCase{"count 255, 60 floppies", 255, 0, 60, nullptr},
        ReachCase{"count 60, 60 floppies", 60, 58, 2, nullptr},
        ReachCase{"count 60, 61 floppies", 60, 59, 2,
                  "Число дискет в MBR — 60: МикроДос НЕ увидит дискету 61. Отменить?"},
        ReachCase{"count 10, 12 floppies", 10, 0, 12,
                  "Число дискет в MBR — 10: МикроДос НЕ увидит дискеты 11–12. Отменить?"},
        ReachCase{"count 0, 41 floppies", 0, 0, 41,
                  "МикроДос НЕ поддержит более 40 Дискет. Отменить?"},
        ReachCase{"count FFFFh, 40 floppies", 0xFFFF, 0, 40, nullptr}),
    NameByLabel());

// --- FDD rows: a picked file that vanishes before its check ---------------------

struct VanishCase {
  const char* label;
  int seedCount;
  int currentRow;  // kClosingRow: the closing row
  // Picked files: "X", "Y" standard images, "odd" an image of an odd size,
  // "gone" a file that is removed right after the dialog.
  Lines picks;
  // Answers to the size question for "odd", the one question these cases ask.
  std::vector<bool> answers;
  Lines expected;  // the FDD rows afterwards, as in ChooseFddPlaceTest
  Lines log;
};

void PrintTo(const VanishCase& c, std::ostream* os) {
  *os << c.label;
}

class ChooseFddVanishTest : public CommandTest, public ::testing::WithParamInterface<VanishCase> {};

// A file that fails in the middle ends the choice with an exception, but the images taken before
// it stay in the table. The rows must close up, and the count text, the modified mark and the FDD
// step must match what was added.
TEST_P(ChooseFddVanishTest, FailureLeavesNoOpenRows) {
  const VanishCase& c = GetParam();
  Lines seeded;
  for (int i = 0; i < c.seedCount; ++i)
    seeded.push_back("/seed/" + std::string(1, static_cast<char>('A' + i)));
  SeedFdds(seeded);
  const int row = c.currentRow == kClosingRow ? table_.ClosingRow() : c.currentRow;
  Lines picked;
  for (const std::string& pick : c.picks)
    picked.push_back(MakeFile(pick, pick == "odd" ? kOddFddSize : kFddSize));
  // The same path that the loop above made for the pick "gone", so the hook removes a file that
  // was there when the dialog returned.
  const std::string gone = dir_.Name("gone");
  ui_.PickFiles(picked);
  // "gone" is never the first pick in the cases: with the first file missing the command would end
  // silently and no failure would come.
  ui_.AfterNextDialog([&] { std::filesystem::remove(gone); });
  for (bool answer : c.answers) ui_.AnswerQuestion(answer);

  try {
    Choose(row);
    ADD_FAILURE() << "no failure";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrFileNotFound);
  }

  Lines expected;
  for (const std::string& name : c.expected) {
    // A single letter before X is a seeded image; the longer names "odd" and "gone" are files in
    // the test's directory.
    expected.push_back(name.size() == 1 && name < "X" ? "/seed/" + name : dir_.Name(name));
  }
  EXPECT_EQ(FddFullNames(), expected) << c.label;
  ExpectTableInvariants();
  // The failure itself adds no line, because telling it is left to the caller.
  EXPECT_EQ(ui_.Log(), c.log);
  EXPECT_TRUE(ui_.AllAnswersUsed());
  EXPECT_EQ(table_.FddCountText(), FddStatusText(static_cast<int>(expected.size())));
  EXPECT_TRUE(table_.Modified());
  EXPECT_TRUE(table_.FddReady());
  // The failure leaves the name in the dialog.
  EXPECT_EQ(dialog_.fileName, picked.front());
}

// The first case picks three files on row 4: X is placed there, "gone" fails and Y is never
// reached, so B follows X directly. The others fail while appending, after a refused file that
// left no row, and after an odd file that was accepted and stays.
INSTANTIATE_TEST_SUITE_P(
    Failures, ChooseFddVanishTest,
    ::testing::Values(VanishCase{"second of three, inserted",
                                 2,
                                 4,
                                 {"X", "gone", "Y"},
                                 {},
                                 {"A", "X", "B"},
                                 {kOpenFddLine}},
                      VanishCase{"second of three, appended",
                                 0,
                                 kClosingRow,
                                 {"X", "gone", "Y"},
                                 {},
                                 {"X"},
                                 {kOpenFddLine}},
                      VanishCase{"after a refused file",
                                 1,
                                 kClosingRow,
                                 {"odd", "gone", "Y"},
                                 {false},
                                 {"A"},
                                 {kOpenFddLine, NamedLine(kFddSizeAsk, "odd")}},
                      VanishCase{"after an accepted odd file",
                                 3,
                                 3,
                                 {"X", "odd", "gone"},
                                 {true},
                                 {"X", "odd", "A", "B", "C"},
                                 {kOpenFddLine, NamedLine(kFddSizeAsk, "odd")}}),
    NameByLabel());

}  // namespace
}  // namespace morvane::command_tests
