#include "table/source_table.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The rows from the MBR row to the closing row as "tag file dir" texts.
std::vector<std::string> Rows(const TSourceTable& table) {
  std::vector<std::string> rows;
  for (int r = kMbrRow; r < table.RowCount(); ++r) {
    const TSourceRow& row = table.Row(r);
    rows.push_back(row.Tag + " " + row.FileName + " " + row.Directory);
  }
  return rows;
}

// A table with the FDD images /fdd/<name> for each name, in order.
TSourceTable TableWith(const std::vector<std::string>& names) {
  TSourceTable table(kPosixNameRules);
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
  EXPECT_EQ(table.Row(kHeaderRow), (TSourceRow{"", kHeaderText, ""}));
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"MBR  ", "Boot  ", "+FDD  "}));
  EXPECT_FALSE(table.MbrReady());
  EXPECT_FALSE(table.BootReady());
  EXPECT_FALSE(table.FddReady());
  EXPECT_FALSE(table.Modified());
  EXPECT_EQ(table.FddCountText(), "");
}

TEST(SourceTableTest, FddTags) {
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
  posix.SetBootSource(R"(/os/a\b:c.rom)");
  EXPECT_EQ(posix.Row(kBootRow), (TSourceRow{"Boot", R"(a\b:c.rom)", "/os/"}));
  EXPECT_TRUE(posix.BootReady());
  EXPECT_TRUE(posix.Modified());
  EXPECT_FALSE(posix.MbrReady());
}

TEST(SourceTableTest, OpenAtTheClosingRowAppends) {
  TSourceTable table = TableWith({"A", "B"});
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
  EXPECT_EQ(table.Row(kHeaderRow).FileName, kHeaderText);
  table.OpenFddRows(3, 1);
  EXPECT_EQ(table.Row(4), (TSourceRow{"+FDD", "", ""}));
}

TEST(SourceTableTest, DeleteFddRow) {
  TSourceTable first = TableWith({"A", "B", "C"});
  first.DeleteFddRow(3);
  EXPECT_EQ(Rows(first), (std::vector<std::string>{"MBR  ", "Boot  ", "1/01 B /fdd/",
                                                   "2/02 C /fdd/", "+FDD  "}));

  TSourceTable last = TableWith({"A", "B"});
  last.DeleteFddRow(4);
  EXPECT_EQ(last.RowCount(), 5);
  EXPECT_EQ(last.Row(4), (TSourceRow{"+FDD", "", ""}));
}

// The FDD rows' files in order, as one text ("ACB").
std::string FddOrder(const TSourceTable& table) {
  std::string order;
  for (int r = kFirstFddRow; r < table.ClosingRow(); ++r) {
    EXPECT_EQ(table.Row(r).Tag, FddTag(r)) << "row " << r;
    EXPECT_EQ(table.Row(r).Directory, "/fdd/") << "row " << r;
    order += table.Row(r).FileName;
  }
  return order;
}

TEST(SourceTableTest, MoveFddRow) {
  const struct {
    const char* name;
    int from;
    int to;
    const char* order;
  } cases[] = {
      {"up by one", 4, 3, "BACD"},        {"down by one", 3, 4, "BACD"},
      {"first to last", 3, 6, "BCDA"},    {"last to first", 6, 3, "DABC"},
      {"down over two", 4, 6, "ACDB"},    {"up over one", 6, 4, "ADBC"},
      {"to its own place", 5, 5, "ABCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSourceTable table = TableWith({"A", "B", "C", "D"});
    table.SetModified(false);
    table.MoveFddRow(c.from, c.to);
    EXPECT_EQ(FddOrder(table), c.order);
    EXPECT_EQ(table.RowCount(), 8);
    EXPECT_EQ(table.Row(table.ClosingRow()), (TSourceRow{"+FDD", "", ""}));
    EXPECT_EQ(table.Modified(), c.from != c.to);
  }
}

TEST(SourceTableTest, MoveFddRowTakesOnlyFddRows) {
  TSourceTable table = TableWith({"A", "B"});
  table.SetModified(false);
  for (const auto& [from, to] :
       {std::pair{kBootRow, 3}, std::pair{3, kBootRow}, std::pair{4, table.ClosingRow()},
        std::pair{table.ClosingRow(), 3}, std::pair{kHeaderRow, 4}}) {
    EXPECT_THROW(table.MoveFddRow(from, to), std::out_of_range) << from << " -> " << to;
  }
  EXPECT_EQ(FddOrder(table), "AB");
  EXPECT_FALSE(table.Modified());
}

TEST(SourceTableTest, FlagsAndCountText) {
  TSourceTable table = TableWith({"A"});
  table.SetFddReady(true);
  table.ShowFddStatus();
  EXPECT_EQ(table.FddCountText(), "HDD = 1 FDD");
  table.SetMbrSource("/cf/card.img");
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
  EXPECT_THROW(table.OpenFddRows(3, 255), std::out_of_range);
  EXPECT_THROW(table.Row(table.RowCount()), std::out_of_range);
  table.OpenFddRows(3, 254);
  EXPECT_EQ(table.FddCount(), 255);
  EXPECT_EQ(table.Row(257).Tag, "255/FF");
}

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
  table.OpenFddRows(3, 2);
  table.SetFddRow(3, "/fdd/A");
  table.SetFddRow(4, "/fdd/B");
  table.SetModified(false);
  table.MoveFddRow(4, 3);
  table.ClearTable();
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"rows", "flags", "rows", "rows", "rows", "count", "flags",
                                      "rows", "rows", "rows", "flags", "rows", "flags", "rows",
                                      "flags", "count"}));
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

TEST(SourceTableOriginTest, EveryOperationCarriesTheRowsOrigin) {
  TSourceTable table(kPosixNameRules);
  table.OpenFddRows(table.ClosingRow(), 3);
  for (int k = 1; k <= 3; ++k) {
    table.SetFddRow(kFirstFddRow + k - 1, "/cards/disk" + std::to_string(k) + ".fdd",
                    ImageSlotOrigin("/cards/card.hdd", k));
  }
  // Two rows inserted before the second, the first of them refused.
  table.OpenFddRows(kFirstFddRow + 1, 2);
  table.MarkRefused(kFirstFddRow + 1);
  table.SetFddRow(kFirstFddRow + 2, "/fdd/new.fdd");
  table.RemoveRefused();
  table.DeleteFddRow(kFirstFddRow);
  // new, disk2, disk3
  ASSERT_EQ(table.FddCount(), 3);
  EXPECT_EQ(table.Row(kFirstFddRow).Origin, TSourceOrigin{});
  EXPECT_EQ(table.Row(kFirstFddRow).SourceFile(), "/fdd/new.fdd");
  EXPECT_EQ(table.Row(kFirstFddRow + 1).FileName, "disk2.fdd");
  EXPECT_EQ(table.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin("/cards/card.hdd", 2));
  EXPECT_EQ(table.Row(kFirstFddRow + 1).SourceFile(), "/cards/card.hdd");
  EXPECT_EQ(table.Row(kFirstFddRow + 2).Origin, ImageSlotOrigin("/cards/card.hdd", 3));
  EXPECT_EQ(table.Row(table.ClosingRow()).Origin, TSourceOrigin{});
  // Moved: disk3, new, disk2.
  table.MoveFddRow(kFirstFddRow + 2, kFirstFddRow);
  EXPECT_EQ(table.Row(kFirstFddRow).Origin, ImageSlotOrigin("/cards/card.hdd", 3));
  EXPECT_EQ(table.Row(kFirstFddRow).Tag, "1/01");
  EXPECT_EQ(table.Row(kFirstFddRow + 1).Origin, TSourceOrigin{});
  // A file chosen again over an image row is a plain file.
  table.SetMbrSource("/x/cf.img", ImageMbrOrigin("/cards/card.hdd"));
  table.SetMbrSource("/x/cf.img");
  EXPECT_FALSE(table.Row(kMbrRow).Origin.FromImage());
}

TEST(SourceTableOriginTest, OpenedSourcesReplaceTheTableAndItsFlags) {
  TSourceTable table(kPosixNameRules);
  table.OpenFddRows(table.ClosingRow(), 5);
  for (int r = kFirstFddRow; r < kFirstFddRow + 5; ++r) table.SetFddRow(r, "/fdd/x.fdd");
  table.SetModified(true);
  const std::string image = "/cards/card.hdd";
  table.SetOpenedSources(
      {"cf.img", ImageMbrOrigin(image)}, {"/cards/card.hdd", ImageBootOrigin(image)},
      {{"a.fdd", ImageSlotOrigin(image, 1)}, {"/cards/card.hdd #2", ImageSlotOrigin(image, 2)}});
  EXPECT_EQ(Rows(table),
            (std::vector<std::string>{"MBR cf.img ", "Boot card.hdd /cards/", "1/01 a.fdd ",
                                      "2/02 card.hdd #2 /cards/", "+FDD  "}));
  EXPECT_TRUE(table.MbrReady() && table.BootReady() && table.FddReady());
  EXPECT_FALSE(table.Modified());
  EXPECT_EQ(table.FddCountText(), "HDD = 2 FDD");
  // A list whose MBR file is gone leaves the MBR step undone; no floppies
  // (a list whose floppies are all gone) leave the FDD step undone.
  table.SetOpenedSources({}, {"/os/os.rom"}, {});
  EXPECT_FALSE(table.MbrReady());
  EXPECT_TRUE(table.BootReady());
  EXPECT_FALSE(table.FddReady());
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Row(kMbrRow).Tag, "MBR");
}

}  // namespace
}  // namespace morvane
