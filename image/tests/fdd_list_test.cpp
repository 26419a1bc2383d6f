#include "image/list/fdd_list.h"

#include <gtest/gtest.h>

#include "table/source_table.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Lines = std::vector<std::string>;

// The MBR, boot and two FDD sources of the worked example under `root`,
// with `s` as the separator.
TSourceTable WorkedExample(const TNameRules& rules, const std::string& root, const std::string& s) {
  TSourceTable table(rules);
  table.SetMbrSource(root + "cards" + s + "cf64.img");
  table.SetBootSource(root + "os" + s + "boot.fdd");
  table.OpenFddRows(table.ClosingRow(), 2);
  table.SetFddRow(3, root + "disks" + s + "disk1.fdd");
  table.SetFddRow(4, root + "disks" + s + "disk2.fdd");
  return table;
}

TEST(FddListTest, WorkedExampleWithWindowsNames) {
  TSourceTable table = WorkedExample(kWindowsNameRules, R"(D:\)", R"(\)");
  const std::string image = R"(D:\cards\work.hdd)";
  EXPECT_EQ(FddListName(image, table), R"(D:\cards\work.txt)");
  EXPECT_EQ(FddListLines(image, table, true),
            (Lines{"work.hdd", "", "   MBR  cf64.img", "  Boot  boot.fdd", "  1/01  disk1.fdd",
                   "  2/02  disk2.fdd"}));
  EXPECT_EQ(FddListLines(image, table, false),
            (Lines{"work.hdd", "", R"(   MBR  D:\cards\cf64.img)", R"(  Boot  D:\os\boot.fdd)",
                   R"(  1/01  D:\disks\disk1.fdd)", R"(  2/02  D:\disks\disk2.fdd)"}));
}

TEST(FddListTest, TagsArePaddedToEightCharacters) {
  const struct {
    const char* tag;
    const char* padded;
  } cases[] = {{"MBR", "   MBR  "},   {"Boot", "  Boot  "},   {"9/09", "  9/09  "},
               {"10/0A", " 10/0A  "}, {"100/64", "100/64  "}, {"255/FF", "255/FF  "},
               {"del", "   del  "},   {"1234567", "1234567"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(PadListTag(c.tag), c.padded) << c.tag;
}

TEST(FddListTest, TextAfterTheTagStartsAtTheNinthCharacter) {
  TSourceTable table(kPosixNameRules);
  EXPECT_EQ(FddListLines("/x/work.hdd", table, false),
            (Lines{"work.hdd", "", "   MBR  ", "  Boot  "}));
  table.OpenFddRows(table.ClosingRow(), 100);
  for (int r = 3; r < table.ClosingRow(); ++r) table.SetFddRow(r, "/fdd/d.fdd");
  for (const std::string& line : FddListLines("/x/work.hdd", table, true)) {
    if (line.size() > 8) {
      EXPECT_EQ(line.substr(8), "d.fdd") << line;
    }
  }
}

TEST(FddListTest, ListNameThatIsTheImagesOwn) {
  TSourceTable table(kPosixNameRules);
  const struct {
    const char* image;
    bool clash;
  } cases[] = {{"/x/work.hdd", false}, {"/x/work.txt", true}, {"/x/work.TXT", false},
               {"/x/work.Txt", false}, {"/x/work", false},    {"/x/txt", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FddListWouldReplaceImage(c.image, table), c.clash) << c.image;
  }
  // Under Windows rules letter case does not count.
  TSourceTable windows(kWindowsNameRules);
  EXPECT_TRUE(FddListWouldReplaceImage("D:\\x\\work.TXT", windows));
  EXPECT_FALSE(FddListWouldReplaceImage("D:\\x\\work.hdd", windows));
}

// Names of files that exist are the same file whatever their spelling.
TEST(FddListTest, ListThatIsTheImageByAnotherName) {
  testing::TTempDir dir;
  TSourceTable table(kPosixNameRules);
  testing::WriteBytes(dir.Name("alias.txt"), {1});
  std::filesystem::create_symlink("alias.txt", dir.Path() / "alias.hdd");
  EXPECT_TRUE(FddListWouldReplaceImage(dir.Name("alias.hdd"), table))
      << "the image alias.hdd is a link to alias.txt";
  testing::WriteBytes(dir.Name("work.hdd"), {1});
  testing::WriteBytes(dir.Name("work.txt"), {1});
  EXPECT_FALSE(FddListWouldReplaceImage(dir.Name("work.hdd"), table));
}

}  // namespace
}  // namespace morvane
