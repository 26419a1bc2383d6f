#include "table/save_warnings.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "image/list/fdd_list.h"
#include "platform/io_failure.h"
#include "table/tests/command_fixture.h"
#include "testing/floppy_maker.h"

namespace morvane::command_tests {
namespace {

using morvane::testing::FloppyImage;
using morvane::testing::MbrBytes;
using morvane::testing::ReadBytes;
using morvane::testing::WriteBytes;

// The question's last line: what Yes does.
constexpr char kSaveQuestion[] = "Записать образ HDD?";
constexpr char kWarningsAsk[] = "ask Внимание!: ";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The decimal numbers a text holds, in order.
std::vector<std::int64_t> NumbersIn(const std::string& text) {
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    numbers.push_back(std::stoll(text.substr(i, end - i)));
    i = end;
  }
  return numbers;
}

bool Holds(const std::vector<std::int64_t>& numbers, std::int64_t number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The line of the question that begins with the row's name and a colon;
// empty when there is none.
std::string LineOf(const std::string& question, const std::string& rowName) {
  for (const std::string& line : LinesOf(question)) {
    if (line.starts_with(rowName + ": ")) return line;
  }
  return {};
}

// The numbers of the row's line after its name; nothing when no line names
// the row.
std::vector<std::int64_t> RowNumbers(const std::string& question, const std::string& rowName) {
  const std::string line = LineOf(question, rowName);
  if (line.empty()) return {};
  return NumbersIn(line.substr(rowName.size() + 2));
}

class SaveWarningsTest : public CommandTest {
 protected:
  // An MBR source with a diskette count and no geometry, an OS boot file,
  // and one FDD row for each floppy, f1.fdd first: every step done.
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
    table_.SetFddReady(true);
  }

  // The question asked, from the log's only line.
  std::string AskedQuestion() const {
    EXPECT_EQ(ui_.Log().size(), 1u);
    if (ui_.Log().empty() || !ui_.Log().front().starts_with(kWarningsAsk)) {
      ADD_FAILURE() << "no warnings question";
      return {};
    }
    return ui_.Log().front().substr(std::string(kWarningsAsk).size());
  }
};

// Two diskettes for four floppies, a damaged directory on f1.fdd and data
// beyond the slot on f2.fdd: one question with one line for each, naming
// its row by tag and file name, with the numbers that carry it.
TEST_F(SaveWarningsTest, OneQuestionNamesEachRowWithItsNumbersAndNoEndsTheSave) {
  std::vector<std::uint8_t> longFloppy = FloppyImage({}, 849920);
  longFloppy[849919] = 0x00;  // beyond the slot
  Fill(2, {FloppyImage({{0, "A", "COM", 0, 8, {2}}, {0, "B", "COM", 0, 8, {2}}}), longFloppy,
           FloppyImage({}), FloppyImage({})});
  const std::vector<TSourceWarning> warnings = SourceWarnings(table_.Plan(0x01, {}));
  ASSERT_EQ(warnings.size(), 3u);
  ASSERT_EQ(warnings[1].kind, TSourceWarningKind::kDamagedDirectory);
  ASSERT_FALSE(warnings[1].problems.empty());
  ASSERT_EQ(warnings[2].kind, TSourceWarningKind::kDataBeyondSlot);

  ui_.AnswerQuestion(false);
  EXPECT_EQ(Save(), std::nullopt);
  const std::string question = AskedQuestion();
  EXPECT_TRUE(question.ends_with(std::string("\n") + kSaveQuestion)) << question;

  const std::vector<std::int64_t> mbr = RowNumbers(question, "MBR cf.img");
  EXPECT_TRUE(Holds(mbr, 2)) << "the diskette count: " << question;
  EXPECT_TRUE(Holds(mbr, 4)) << "the FDD count: " << question;
  EXPECT_TRUE(Holds(mbr, 3)) << "the first slot out of reach: " << question;
  const std::vector<std::int64_t> damaged = RowNumbers(question, "1/01 f1.fdd");
  EXPECT_TRUE(Holds(damaged, static_cast<std::int64_t>(warnings[1].problems.size()))) << question;
  const std::vector<std::int64_t> cut = RowNumbers(question, "2/02 f2.fdd");
  EXPECT_TRUE(Holds(cut, warnings[2].firstByteLost)) << "the first byte lost: " << question;
  EXPECT_TRUE(Holds(cut, 849919)) << "the last byte lost: " << question;
  // In the warnings' order, and no line for the rows without a warning.
  EXPECT_LT(question.find("MBR cf.img: "), question.find("1/01 f1.fdd: "));
  EXPECT_LT(question.find("1/01 f1.fdd: "), question.find("2/02 f2.fdd: "));
  EXPECT_EQ(question.find("f3.fdd"), std::string::npos);
  EXPECT_EQ(question.find("f4.fdd"), std::string::npos);
  EXPECT_EQ(question.find(dir_.DirectoryName()), std::string::npos) << "file names only";

  // No wrote nothing and kept the changes; Yes goes on to the name.
  EXPECT_EQ(dir_.Listing(),
            (std::vector<std::string>{"cf.img", "f1.fdd", "f2.fdd", "f3.fdd", "f4.fdd", "os.rom"}));
  EXPECT_TRUE(table_.Modified());
  ui_.AnswerQuestion(true);
  ui_.AnswerSave(dir_.Name("out.hdd"));
  EXPECT_TRUE(Save());
  EXPECT_EQ(ui_.Log().back(), "save ");
  EXPECT_TRUE(ui_.AllAnswersUsed());
  EXPECT_EQ(std::filesystem::file_size(dir_.Name("out.hdd")), HddImageSize(4));
}

// The offer to raise the diskette count comes with the FDD count where the
// count leaves floppies out of reach, and raises it in the image alone.
TEST_F(SaveWarningsTest, TheRaiseOfferCarriesTheFddCountAndRaisesItInTheImage) {
  Fill(1, {FloppyImage({}), FloppyImage({}), FloppyImage({})});
  const std::vector<std::uint8_t> mbr = ReadBytes(dir_.Name("cf.img"));
  ui_.AnswerWarnings(TWarningsAnswer::kSaveRaisingCount);
  ui_.AnswerSave(dir_.Name("out.hdd"));
  ASSERT_TRUE(Save());
  EXPECT_TRUE(ui_.AllAnswersUsed());
  ASSERT_EQ(ui_.RaiseOffers().size(), 1u);
  EXPECT_EQ(NumbersIn(ui_.RaiseOffers()[0]), (std::vector<std::int64_t>{3}));
  ASSERT_EQ(ui_.Log().size(), 2u);
  EXPECT_TRUE(ui_.Log()[0].starts_with("warnings ")) << "the warnings, not a question";
  EXPECT_TRUE(Holds(RowNumbers(ui_.Log()[0].substr(9), "MBR cf.img"), 1)) << ui_.Log()[0];

  const std::vector<std::uint8_t> image = ReadBytes(dir_.Name("out.hdd"));
  ASSERT_EQ(image.size(), static_cast<std::size_t>(HddImageSize(3)));
  EXPECT_EQ(image[0x84], 3);
  EXPECT_EQ(image[0x85], 0);
  EXPECT_EQ(ReadBytes(dir_.Name("cf.img")), mbr) << "the source stays";

  // Warnings that no raise would answer come without the offer.
  std::vector<std::uint8_t> longFloppy = FloppyImage({}, 849920);
  longFloppy[849919] = 0x00;
  WriteBytes(dir_.Name("f1.fdd"), longFloppy);
  WriteBytes(dir_.Name("cf.img"), MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, 3));
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Save(), std::nullopt);
  ASSERT_EQ(ui_.RaiseOffers().size(), 2u);
  EXPECT_EQ(ui_.RaiseOffers()[1], "");
}

// After a save that raised the count, the MBR row reads the new image's
// MBR: it shows the raised count, and the next save asks nothing.
TEST_F(SaveWarningsTest, AfterARaiseTheMbrRowReadsTheSavedImage) {
  Fill(1, {FloppyImage({}), FloppyImage({}), FloppyImage({})});
  ui_.AnswerWarnings(TWarningsAnswer::kSaveRaisingCount);
  ui_.AnswerSave(dir_.Name("out.hdd"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(table_.Row(kMbrRow).Origin, ImageMbrOrigin(dir_.Name("out.hdd")));
  EXPECT_EQ(table_.Row(kMbrRow).FileName, "cf.img") << "the row keeps its name";
  EXPECT_FALSE(table_.Modified());

  ui_.AnswerSave(dir_.Name("again.hdd"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(ui_.Log().back(), "save ") << "no warnings before the name";
  EXPECT_EQ(ui_.Log().size(), 3u);
  EXPECT_EQ(ReadBytes(dir_.Name("again.hdd"))[0x84], 3);
  EXPECT_TRUE(ui_.AllAnswersUsed());

  // A save without a raise leaves the MBR row where it was.
  ui_.AnswerSave(dir_.Name("third.hdd"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(table_.Row(kMbrRow).Origin, ImageMbrOrigin(dir_.Name("out.hdd")));
}

// A save over an image of more slots than the table has floppies puts that
// loss first among its warnings, or alone where there are none; a name
// picked in the dialog that would lose slots is asked about after it.
TEST_F(SaveWarningsTest, ASaveOverAnImageOfMoreSlotsListsTheLossFirst) {
  const std::string card = dir_.Name("card.hdd");
  Fill(1, {FloppyImage({})});
  std::filesystem::resize_file(dir_.Name("cf.img"), 1024);
  WriteBytes(card, std::vector<std::uint8_t>(16, 0));
  std::filesystem::resize_file(card, static_cast<std::uintmax_t>(HddImageSize(40)));
  const std::string lossLine =
      "card.hdd: образ из 40 FDD будет заменён образом из 1 FDD, FDD 2–40 потеряны";

  // The offered name: alone, as no source warns; No writes nothing.
  WriteBytes(dir_.Name("cf.img"), MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, 40));
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Save("0100h", {}, card), std::nullopt);
  ASSERT_EQ(ui_.Log().size(), 1u);
  EXPECT_EQ(ui_.Log()[0], std::string(kWarningsAsk) + "Источники образа:\n\n" + lossLine + "\n\n" +
                              kSaveQuestion);
  EXPECT_EQ(std::filesystem::file_size(card), HddImageSize(40));

  // Among the warnings, first.
  WriteBytes(dir_.Name("cf.img"), MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, 0));
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Save("0100h", {}, card), std::nullopt);
  const std::vector<std::string> lines = LinesOf(ui_.Log().back());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], lossLine);
  EXPECT_TRUE(lines[3].starts_with("MBR cf.img: ")) << lines[3];

  // Picked in the dialog: asked after it; Yes replaces the image, once asked.
  WriteBytes(dir_.Name("cf.img"), MbrBytes(std::vector<std::uint8_t>(1024, 0), 63, 40));
  ui_.AnswerSave(card);
  ui_.AnswerQuestion(false);
  EXPECT_EQ(Save(), std::nullopt);
  EXPECT_EQ(ui_.Log().back(), std::string(kWarningsAsk) + "Источники образа:\n\n" + lossLine +
                                  "\n\n" + kSaveQuestion);
  EXPECT_EQ(std::filesystem::file_size(card), HddImageSize(40));
  ui_.AnswerQuestion(true);
  ui_.AnswerSave(card);
  const std::size_t before = ui_.Log().size();
  ASSERT_TRUE(Save("0100h", {}, card));
  EXPECT_EQ(ui_.Log().size(), before + 2) << "the loss once, then the dialog";
  EXPECT_EQ(std::filesystem::file_size(card), HddImageSize(1));
  // No loss, no question: a name of no image, or an image of fewer slots.
  ui_.AnswerSave(card);
  ASSERT_TRUE(Save("0100h", {}, card));
  EXPECT_EQ(ui_.Log().back(), "save " + card);
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

struct TCutCase {
  std::string label;
  int warnings;
};

void PrintTo(const TCutCase& c, std::ostream* os) {
  *os << c.label;
}

class WarningsCutTest : public CommandTest, public ::testing::WithParamInterface<TCutCase> {};

// At most kListedWarnings rows are named; one line counts the rest.
TEST_P(WarningsCutTest, ListsAtMostTheLimitAndCountsTheRest) {
  const int count = GetParam().warnings;
  SeedFdds(SeedNames("f", count));
  std::vector<TSourceWarning> warnings;
  for (int k = 0; k < count; ++k) {
    warnings.push_back({.part = FloppyPart(k), .kind = TSourceWarningKind::kNotMicroDosDirectory});
  }
  const std::string question = SourceWarningsQuestion(table_, warnings);
  const int listed = std::min(count, static_cast<int>(kListedWarnings));
  for (int k = 1; k <= count; ++k) {
    const std::string rowName = SlotTag(k) + " f" + std::to_string(k) + ".fdd";
    EXPECT_EQ(LineOf(question, rowName).empty(), k > listed) << rowName << "\n" << question;
  }

  // The lines after the last one listed: the count of the rest when there
  // is one, then the question.
  std::vector<std::string> after;
  bool listedSeen = false;
  const std::string last = SlotTag(listed) + " f" + std::to_string(listed) + ".fdd: ";
  for (const std::string& line : LinesOf(question)) {
    if (listedSeen && !line.empty()) after.push_back(line);
    if (line.starts_with(last)) listedSeen = true;
  }
  std::vector<std::string> expected;
  if (count > listed) expected.push_back("");  // checked by its numbers below
  expected.push_back(kSaveQuestion);
  ASSERT_EQ(after.size(), expected.size()) << question;
  EXPECT_EQ(after.back(), kSaveQuestion);
  if (count > listed) {
    EXPECT_EQ(NumbersIn(after.front()), (std::vector<std::int64_t>{count - listed})) << question;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, WarningsCutTest,
                         ::testing::Values(TCutCase{"all listed", 12}, TCutCase{"one more", 13},
                                           TCutCase{"eight more", 20}),
                         NameByLabel());

TEST_F(SaveWarningsTest, AnUnreadableSourceEndsTheSaveBeforeItsName) {
  Fill(2, {FloppyImage({})});
  std::filesystem::remove(dir_.Name("f1.fdd"));
  EXPECT_THROW(Save(), TIoFailure);
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_TRUE(table_.Modified());
}

}  // namespace
}  // namespace morvane::command_tests
