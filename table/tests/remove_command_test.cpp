// The remove command: which rows it refuses, its question and what a
// confirmed removal changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/tests/command_fixture.h"

namespace morvane::command_tests {
namespace {

using Lines = std::vector<std::string>;

// The fixture's log keeps a notice as "notify " with its text and a question as "ask " with its
// text, so the prefix tells a refusal from a question.
constexpr char kCannotRemoveNotify[] = "notify Выбранный элемент таблицы не удалить.";

TEST_F(CommandTest, RemoveRefusesMbrBootAndClosingRows) {
  table_.SetMbrSource("/cards/card.img");
  table_.SetBootSource("/os/os.com");
  SeedFdds({"/games/ARK.FDD"});
  const std::vector<TSourceRow> before = Rows();

  for (int row : {kMbrRow, kBootRow, table_.ClosingRow()}) Remove(row);

  EXPECT_EQ(ui_.Log(), (Lines{kCannotRemoveNotify, kCannotRemoveNotify, kCannotRemoveNotify}));
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(table_.Modified());
  EXPECT_TRUE(table_.FddReady());
  EXPECT_EQ(table_.FddCountText(), "");
}

TEST_F(CommandTest, RemoveOnHeaderOrMissingRowDoesNothing) {
  SeedFdds({"/games/ARK.FDD"});
  const std::vector<TSourceRow> before = Rows();
  // -1 stands before the table, RowCount() and 300 past its last row; such numbers are ignored
  // without even the notice that the closing row gets.
  for (int row : {kHeaderRow, -1, table_.RowCount(), 300}) Remove(row);
  EXPECT_TRUE(ui_.Log().empty());
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(table_.Modified());
}

TEST_F(CommandTest, RemoveAsksWithTheFileNameAndNoChangesNothing) {
  SeedFdds({"/games/ARK.FDD", "/games/B.FDD"});
  const std::vector<TSourceRow> before = Rows();
  ui_.AnswerQuestion(false);

  Remove(kFirstFddRow);

  EXPECT_EQ(ui_.Log(), Lines{"ask Удаление: ARK.FDD  Удалить из HDD ?"});
  EXPECT_EQ(Rows(), before);
  EXPECT_FALSE(table_.Modified());
  // A declined removal leaves the count text empty, while a confirmed one fills it in, even when
  // it counts 0.
  EXPECT_TRUE(table_.FddReady());
  EXPECT_EQ(table_.FddCountText(), "");
}

TEST_F(CommandTest, RemovingTheOnlyImageClearsTheFddStep) {
  SeedFdds({"/games/ARK.FDD"});
  ui_.AnswerQuestion(true);

  Remove(kFirstFddRow);

  EXPECT_EQ(ui_.Log(), Lines{"ask Удаление: ARK.FDD  Удалить из HDD ?"});
  EXPECT_EQ(table_.FddCount(), 0);
  ExpectTableInvariants();
  EXPECT_FALSE(table_.FddReady());
  EXPECT_EQ(table_.FddCountText(), "HDD = 0 FDD");
  EXPECT_TRUE(table_.Modified());
}

TEST_F(CommandTest, RemovingAnImageClosesUpTheRest) {
  struct Case {
    int row;
    Lines expected;
  };
  // Row 3 holds the first floppy, so the cases remove the first, the middle and the last of three.
  const Case cases[] = {
      {3, {"/g/b.fdd", "/g/c.fdd"}},
      {4, {"/g/a.fdd", "/g/c.fdd"}},
      {5, {"/g/a.fdd", "/g/b.fdd"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh table, so that rows 3 to 5 hold a, b and c again. The log is
    // not emptied between cases, which is why the three questions are checked together after the
    // loop.
    table_.InitTable();
    SeedFdds({"/g/a.fdd", "/g/b.fdd", "/g/c.fdd"});
    ui_.AnswerQuestion(true);

    Remove(c.row);

    EXPECT_EQ(FddFullNames(), c.expected) << c.row;
    ExpectTableInvariants();
    EXPECT_EQ(table_.FddCountText(), "HDD = 2 FDD");
    EXPECT_TRUE(table_.FddReady());
    EXPECT_TRUE(table_.Modified());
  }
  EXPECT_EQ(ui_.Log(),
            (Lines{"ask Удаление: a.fdd  Удалить из HDD ?", "ask Удаление: b.fdd  Удалить из HDD ?",
                   "ask Удаление: c.fdd  Удалить из HDD ?"}));
}

}  // namespace
}  // namespace morvane::command_tests
