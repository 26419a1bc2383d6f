/*
 * Drives a source table through its edits and compares the rows, tags, flags and notifications
 * that result. Image rows are first opened as a block, then each is filled or marked refused, and
 * removing the refused ones closes the gaps. The fixed rows come first and the closing row stays
 * last, so image k sits at row k + 2 and its tag follows from its row.
 */
#include "model/source_table.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The rows from the MBR row to the closing row as "tag file dir" texts.
std::vector<std::string> Rows(const TSourceTable& table) {
  std::vector<std::string> rows;
  // Empty fields keep their separators, which is why an unset MBR row reads "MBR" with two
  // trailing spaces.
  for (int r = kMbrRow; r < table.RowCount(); ++r) {
    const TSourceRow& row = table.Row(r);
    rows.push_back(row.Tag + " " + row.FileName + " " + row.Directory);
  }
  return rows;
}

// A table with the FDD images /fdd/<name> for each name, in order.
TSourceTable TableWith(const std::vector<std::string>& names) {
  TSourceTable table(kPosixNameRules);
  // OpenFddRows throws for a count of 0, so an empty list has to return before it.
  if (names.empty()) return table;
  table.OpenFddRows(table.ClosingRow(), static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    table.SetFddRow(kFirstFddRow + static_cast<int>(i), "/fdd/" + names[i]);
  }
  return table;
}

TEST(SourceTableTest, StartState) {
  TSourceTable table;
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.FddCount(), 0);
  EXPECT_EQ(table.Row(kHeaderRow), (TSourceRow{"", "Файл источник", ""}));
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"MBR  ", "Boot  ", "+FDD  "}));
  EXPECT_FALSE(table.MbrReady());
  EXPECT_FALSE(table.BootReady());
  EXPECT_FALSE(table.FddReady());
  EXPECT_FALSE(table.Modified());
  EXPECT_EQ(table.FddCountText(), "");
}

TEST(SourceTableTest, FddTags) {
  // Row 12 is image 12 - 2 = 10, tagged "10/0A": the number in plain decimal, then as two
  // upper-case hexadecimal digits.
  const struct {
    int row;
    const char* tag;
  } cases[] = {{3, "1/01"},   {11, "9/09"},   {12, "10/0A"},   {17, "15/0F"},
               {18, "16/10"}, {101, "99/63"}, {102, "100/64"}, {257, "255/FF"}};
  for (const auto& c : cases) EXPECT_EQ(FddTag(c.row), c.tag) << c.row;
  EXPECT_EQ(FddStatusText(12), "HDD = 12 FDD");
  EXPECT_EQ(FddStatusText(0), "HDD = 0 FDD");
}

TEST(SourceTableTest, SourcesSplitIntoFileNameAndDirectory) {
  TSourceTable windows(kWindowsNameRules);
  windows.SetMbrSource(R"(C:\GAMES\ARK.FDD)");
  EXPECT_EQ(windows.Row(kMbrRow), (TSourceRow{"MBR", "ARK.FDD", R"(C:\GAMES\)"}));
  EXPECT_EQ(windows.Row(kMbrRow).FullName(), R"(C:\GAMES\ARK.FDD)");

  TSourceTable posix(kPosixNameRules);
  // Under the POSIX rules only the slash splits, so the backslash and the colon stay in the file
  // name.
  posix.SetBootSource(R"(/os/a\b:c.rom)");
  EXPECT_EQ(posix.Row(kBootRow), (TSourceRow{"Boot", R"(a\b:c.rom)", "/os/"}));
  EXPECT_TRUE(posix.BootReady());
  EXPECT_TRUE(posix.Modified());
  EXPECT_FALSE(posix.MbrReady());
}

TEST(SourceTableTest, OpenAtTheClosingRowAppends) {
  TSourceTable table = TableWith({"A", "B"});
  // Two images fill rows 3 and 4, so row 5 is the closing row; three new rows push it to 8.
  table.OpenFddRows(5, 3);
  EXPECT_EQ(table.RowCount(), 9);
  EXPECT_EQ(table.Row(3).FullName(), "/fdd/A");
  EXPECT_EQ(table.Row(4).FullName(), "/fdd/B");
  EXPECT_EQ(table.Row(8), (TSourceRow{"+FDD", "", ""}));
  for (int r = 5; r < 8; ++r) table.SetFddRow(r, "/fdd/N" + std::to_string(r));
  EXPECT_EQ(table.Row(7), (TSourceRow{"5/05", "N7", "/fdd/"}));
}

TEST(SourceTableTest, OpenAtAnFddRowMovesItAndTheRowsBelowDown) {
  TSourceTable table = TableWith({"A", "B"});
  table.OpenFddRows(3, 2);
  EXPECT_EQ(table.RowCount(), 8);
  EXPECT_EQ(table.Row(5), (TSourceRow{"3/03", "A", "/fdd/"}));
  EXPECT_EQ(table.Row(6), (TSourceRow{"4/04", "B", "/fdd/"}));
  EXPECT_EQ(table.Row(7), (TSourceRow{"+FDD", "", ""}));
}

TEST(SourceTableTest, RefusedRowsCloseUp) {
  TSourceTable table = TableWith({"A", "B", "C"});
  // B and C move down to rows 6 and 7. X takes row 4 and row 5 is refused, so B ends at row 5 as
  // image 3.
  table.OpenFddRows(4, 2);
  table.SetFddRow(4, "/fdd/X");
  table.MarkRefused(5);
  EXPECT_EQ(table.Row(5).Tag, "del");
  table.RemoveRefused();
  EXPECT_EQ(Rows(table),
            (std::vector<std::string>{"MBR  ", "Boot  ", "1/01 A /fdd/", "2/02 X /fdd/",
                                      "3/03 B /fdd/", "4/04 C /fdd/", "+FDD  "}));
  EXPECT_EQ(table.RowCount(), 8);
}

TEST(SourceTableTest, EveryRowRefusedRestoresTheTable) {
  // The three places are before the first image, between the two, and at the closing row.
  for (int at : {3, 4, 5}) {
    TSourceTable table = TableWith({"A", "B"});
    const std::vector<std::string> before = Rows(table);
    table.OpenFddRows(at, 3);
    for (int r = at; r < at + 3; ++r) table.MarkRefused(r);
    table.RemoveRefused();
    EXPECT_EQ(Rows(table), before) << "at " << at;
  }
}

TEST(SourceTableTest, RowsOfAClearedTableNeverComeBack) {
  TSourceTable table = TableWith({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  table.SetMbrSource("/cf/card.img");
  table.ClearTable();
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"MBR  ", "Boot  ", "+FDD  "}));
  EXPECT_EQ(table.Row(kHeaderRow).FileName, "Файл источник");
  table.OpenFddRows(3, 1);
  // Row 4 held image "2" before the clearing; it must now be a blank closing row.
  EXPECT_EQ(table.Row(4), (TSourceRow{"+FDD", "", ""}));
}

TEST(SourceTableTest, DeleteFddRow) {
  TSourceTable first = TableWith({"A", "B", "C"});
  first.DeleteFddRow(3);
  EXPECT_EQ(Rows(first), (std::vector<std::string>{"MBR  ", "Boot  ", "1/01 B /fdd/",
                                                   "2/02 C /fdd/", "+FDD  "}));

  TSourceTable last = TableWith({"A", "B"});
  // With no image below the deleted one, the closing row itself moves up into row 4.
  last.DeleteFddRow(4);
  EXPECT_EQ(last.RowCount(), 5);
  EXPECT_EQ(last.Row(4), (TSourceRow{"+FDD", "", ""}));
}

TEST(SourceTableTest, FlagsAndCountText) {
  TSourceTable table = TableWith({"A"});
  table.SetFddReady(true);
  table.ShowFddStatus();
  EXPECT_EQ(table.FddCountText(), "HDD = 1 FDD");
  table.SetMbrSource("/cf/card.img");
  // The floppy and MBR steps are ready here, but the boot source is still unset.
  EXPECT_FALSE(table.AllStepsReady());
  table.SetBootSource("/os/boot.fdd");
  EXPECT_TRUE(table.AllStepsReady());
  table.ClearTable();
  EXPECT_FALSE(table.MbrReady() || table.BootReady() || table.FddReady() || table.Modified());
  EXPECT_EQ(table.FddCountText(), "");
}

TEST(SourceTableTest, BrokenPreconditionsThrow) {
  TSourceTable table = TableWith({"A"});
  EXPECT_THROW(table.DeleteFddRow(kBootRow), std::out_of_range);
  EXPECT_THROW(table.DeleteFddRow(table.ClosingRow()), std::out_of_range);
  EXPECT_THROW(table.OpenFddRows(2, 1), std::out_of_range);
  EXPECT_THROW(table.OpenFddRows(3, 0), std::out_of_range);
  // One image is there already, so 255 more would make 256, one above the limit; the 254 opened
  // below reach exactly 255. That total also shows that the refused calls added no rows.
  EXPECT_THROW(table.OpenFddRows(3, 255), std::out_of_range);
  EXPECT_THROW(table.Row(table.RowCount()), std::out_of_range);
  table.OpenFddRows(3, 254);
  EXPECT_EQ(table.FddCount(), 255);
  EXPECT_EQ(table.Row(257).Tag, "255/FF");
}

// Logs each notification by name in order of arrival, so that a missing, extra or misplaced one
// fails the comparison.
struct RecordingObserver : TSourceTableObserver {
  void RowsChanged() override { events.push_back("rows"); }
  void FlagsChanged() override { events.push_back("flags"); }
  void FddCountTextChanged() override { events.push_back("count"); }
  std::vector<std::string> events;
};

TEST(SourceTableTest, ObserverHearsEveryChange) {
  TSourceTable table(kPosixNameRules);
  RecordingObserver observer;
  table.SetObserver(&observer);
  table.SetMbrSource("/cf/card.img");
  table.OpenFddRows(3, 1);
  table.MarkRefused(3);
  table.RemoveRefused();
  table.ShowFddStatus();
  table.SetModified(true);  // already true: nothing to tell
  table.SetFddReady(true);
  table.ClearTable();
  // Setting the MBR source gives rows and flags; opening, marking and removing give rows once
  // each; the status gives count. The repeated SetModified is silent, SetFddReady gives flags, and
  // clearing gives rows, flags and count: ten in all.
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"rows", "flags", "rows", "rows", "rows", "count", "flags",
                                      "rows", "flags", "count"}));
}

}  // namespace
}  // namespace morvane
