/*
 * Checks the text list that describes an image: its file name, its lines, the padding of its tags,
 * and whether writing it would replace the image itself. The list is computed from an image name
 * and a plan, which the helpers fill with bare names, so the sources need not exist. Only the last
 * test creates files, because there the answer depends on what two names lead to on disk.
 */
#include "image/list/fdd_list.h"

#include <gtest/gtest.h>

#include "model/image_plan.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Lines = std::vector<std::string>;

// A plan of the names given, with these name rules and list options.
TImagePlan PlanOf(const TNameRules& rules, const std::string& mbr, const std::string& boot,
                  const std::vector<std::string>& fdds, bool namesOnly = true) {
  TImagePlan plan;
  plan.nameRules = rules;
  plan.list.namesOnly = namesOnly;
  plan.mbr = {mbr};
  plan.boot = {boot};
  for (const std::string& fdd : fdds) plan.floppies.push_back({fdd});
  return plan;
}

// The MBR, boot and two FDD sources of the worked example under `root`,
// with `s` as the separator.
TImagePlan WorkedExample(const TNameRules& rules, const std::string& root, const std::string& s,
                         bool namesOnly) {
  // Nothing is put between root and the directory names, so root must already end with the
  // separator.
  return PlanOf(rules, root + "cards" + s + "cf64.img", root + "os" + s + "boot.fdd",
                {root + "disks" + s + "disk1.fdd", root + "disks" + s + "disk2.fdd"}, namesOnly);
}

TEST(FddListTest, WorkedExampleWithWindowsNames) {
  const TImagePlan plan = WorkedExample(kWindowsNameRules, R"(D:\)", R"(\)", true);
  const std::string image = R"(D:\cards\work.hdd)";
  EXPECT_EQ(FddListName(image, plan), R"(D:\cards\work.txt)");
  EXPECT_EQ(FddListLines(image, plan),
            (Lines{"work.hdd", "", "   MBR  cf64.img", "  Boot  boot.fdd", "  1/01  disk1.fdd",
                   "  2/02  disk2.fdd"}));
  // With namesOnly off the sources keep their directories, yet the first line is still the image's
  // bare name.
  EXPECT_EQ(FddListLines(image, WorkedExample(kWindowsNameRules, R"(D:\)", R"(\)", false)),
            (Lines{"work.hdd", "", R"(   MBR  D:\cards\cf64.img)", R"(  Boot  D:\os\boot.fdd)",
                   R"(  1/01  D:\disks\disk1.fdd)", R"(  2/02  D:\disks\disk2.fdd)"}));
}

TEST(FddListTest, SlotTagsInDecimalAndHexadecimal) {
  // The part after the slash is the slot in upper-case hexadecimal with at least two digits: 100
  // is 6 * 16 + 4, hence 100/64.
  const struct {
    int slot;
    const char* tag;
  } cases[] = {{1, "1/01"},   {9, "9/09"},     {10, "10/0A"},
               {16, "16/10"}, {100, "100/64"}, {255, "255/FF"}};
  for (const auto& c : cases) EXPECT_EQ(SlotTag(c.slot), c.tag) << c.slot;
}

TEST(FddListTest, TagsArePaddedToEightCharacters) {
  // Tags of up to six characters are followed by two spaces and centred or shifted left to fill
  // eight: Boot gets 2 + 4 + 2, 10/0A gets 1 + 5 + 2. Seven characters or none come back
  // unchanged.
  const struct {
    const char* tag;
    const char* padded;
  } cases[] = {{"MBR", "   MBR  "},   {"Boot", "  Boot  "},   {"9/09", "  9/09  "},
               {"10/0A", " 10/0A  "}, {"100/64", "100/64  "}, {"255/FF", "255/FF  "},
               {"del", "   del  "},   {"1234567", "1234567"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(PadListTag(c.tag), c.padded) << c.tag;
}

TEST(FddListTest, TextAfterTheTagStartsAtTheNinthCharacter) {
  EXPECT_EQ(FddListLines("/x/work.hdd", PlanOf(kPosixNameRules, "", "", {}, false)),
            (Lines{"work.hdd", "", "   MBR  ", "  Boot  "}));
  const TImagePlan plan =
      PlanOf(kPosixNameRules, "", "", std::vector<std::string>(100, "/fdd/d.fdd"));
  const Lines lines = FddListLines("/x/work.hdd", plan);
  // Four lines precede the floppies, so slot 100 is at index 4 + 99 = 103.
  ASSERT_EQ(lines.size(), 104u);
  EXPECT_EQ(lines[103], "100/64  d.fdd");
  for (const std::string& line : lines) {
    // The heading work.hdd is exactly eight characters and the MBR and Boot lines end after their
    // tags, so only floppy lines pass this test.
    if (line.size() > 8) {
      EXPECT_EQ(line.substr(8), "d.fdd") << line;
    }
  }
}

TEST(FddListTest, ListNameThatIsTheImagesOwn) {
  TImagePlan plan;
  plan.nameRules = kPosixNameRules;
  const struct {
    const char* image;
    bool clash;
  } cases[] = {{"/x/work.hdd", false}, {"/x/work.txt", true}, {"/x/work.TXT", false},
               {"/x/work.Txt", false}, {"/x/work", false},    {"/x/txt", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FddListWouldReplaceImage(c.image, plan), c.clash) << c.image;
  }
  // Under Windows rules letter case does not count.
  TImagePlan windows;
  windows.nameRules = kWindowsNameRules;
  EXPECT_TRUE(FddListWouldReplaceImage("D:\\x\\work.TXT", windows));
  EXPECT_FALSE(FddListWouldReplaceImage("D:\\x\\work.hdd", windows));
}

// Names of files that exist are the same file whatever their spelling.
TEST(FddListTest, ListThatIsTheImageByAnotherName) {
  testing::TTempDir dir;
  TImagePlan plan;
  plan.nameRules = kPosixNameRules;
  testing::WriteBytes(dir.Name("alias.txt"), {1});
  // The relative target is resolved from the link's own directory, so the link leads to the file
  // beside it.
  std::filesystem::create_symlink("alias.txt", dir.Path() / "alias.hdd");
  EXPECT_TRUE(FddListWouldReplaceImage(dir.Name("alias.hdd"), plan))
      << "the image alias.hdd is a link to alias.txt";
  // Equal contents do not make two files the same one.
  testing::WriteBytes(dir.Name("work.hdd"), {1});
  testing::WriteBytes(dir.Name("work.txt"), {1});
  EXPECT_FALSE(FddListWouldReplaceImage(dir.Name("work.hdd"), plan));
}

}  // namespace
}  // namespace morvane
