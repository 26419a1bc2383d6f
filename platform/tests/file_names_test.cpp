/*
 * Checks how full file names split into directory, name and extension under the Windows and POSIX
 * rule sets, and how letters and numbers become text. The two name tests each walk a table and
 * hand its rows to CheckNames with one rule set. The other tests compare results directly and need
 * no rules.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

struct NameCase {
  const char* fullName;
  const char* directory;
  const char* fileName;
  const char* extension;
  const char* asTxt;  // the name with its extension changed to ".txt"
};

void CheckNames(const NameCase& c, const TNameRules& rules) {
  SCOPED_TRACE(c.fullName);
  EXPECT_EQ(ExtractFileDir(c.fullName, rules), c.directory);
  EXPECT_EQ(ExtractFileName(c.fullName, rules), c.fileName);
  EXPECT_EQ(ExtractFileExt(c.fullName, rules), c.extension);
  EXPECT_EQ(ChangeFileExt(c.fullName, ".txt", rules), c.asTxt);
  // Directory and name must join back to the input exactly, so the directory keeps its closing
  // separator, even the bare colon of "C:".
  EXPECT_EQ(ExtractFileDir(c.fullName, rules) + ExtractFileName(c.fullName, rules), c.fullName);
}

TEST(FileNamesTest, WindowsSeparators) {
  // An extension starts at the last dot after the last separator: in D:\disk.set\work the dot
  // belongs to the directory, so the extension is empty and .txt is appended.
  const NameCase cases[] = {
      {R"(D:\cards\work.hdd)", R"(D:\cards\)", "work.hdd", ".hdd", R"(D:\cards\work.txt)"},
      {R"(D:\cards\work.old.hdd)", R"(D:\cards\)", "work.old.hdd", ".hdd",
       R"(D:\cards\work.old.txt)"},
      {R"(D:\cards\work)", R"(D:\cards\)", "work", "", R"(D:\cards\work.txt)"},
      {R"(D:\disk.set\work)", R"(D:\disk.set\)", "work", "", R"(D:\disk.set\work.txt)"},
      {R"(D:\cards\work.)", R"(D:\cards\)", "work.", ".", R"(D:\cards\work.txt)"},
      {R"(C:\GAMES\ARK.FDD)", R"(C:\GAMES\)", "ARK.FDD", ".FDD", R"(C:\GAMES\ARK.txt)"},
      {"C:ARK.FDD", "C:", "ARK.FDD", ".FDD", "C:ARK.txt"},
      {"D:/cards/boot.com.fdd", "D:/cards/", "boot.com.fdd", ".fdd", "D:/cards/boot.com.txt"},
      {"disk1.fdd", "", "disk1.fdd", ".fdd", "disk1.txt"},
      {"", "", "", "", ".txt"},
  };
  for (const NameCase& c : cases) CheckNames(c, kWindowsNameRules);
}

TEST(FileNamesTest, PosixSeparatorsTakeBackslashAndColonAsOrdinaryCharacters) {
  // With the backslash an ordinary character, the extension of x.d\work runs from the dot to the
  // end, and changing it gives /cards/x.txt.
  const NameCase cases[] = {
      {"/cards/work.hdd", "/cards/", "work.hdd", ".hdd", "/cards/work.txt"},
      {"/disk.set/work", "/disk.set/", "work", "", "/disk.set/work.txt"},
      {"/cards/work.old.hdd", "/cards/", "work.old.hdd", ".hdd", "/cards/work.old.txt"},
      {R"(/cards/a\b.fdd)", "/cards/", R"(a\b.fdd)", ".fdd", R"(/cards/a\b.txt)"},
      {"c:disk.fdd", "", "c:disk.fdd", ".fdd", "c:disk.txt"},
      {R"(/cards/x.d\work)", "/cards/", R"(x.d\work)", R"(.d\work)", "/cards/x.txt"},
      {"/cards/work.", "/cards/", "work.", ".", "/cards/work.txt"},
      {"/", "/", "", "", "/.txt"},
  };
  for (const NameCase& c : cases) CheckNames(c, kPosixNameRules);
}

TEST(FileNamesTest, UpperCaseChangesOnlyLatinLetters) {
  EXPECT_EQ(UpperCase("boot.Fdd"), "BOOT.FDD");
  EXPECT_EQ(UpperCase(".r0m"), ".R0M");
  EXPECT_EQ(UpperCase("диск.fdd"), "диск.FDD");
}

TEST(FileNamesTest, NumberTexts) {
  // digits is a least width, not a limit: 0xABCDEF with 8 is padded to 00ABCDEF, while 0x1FF with
  // 2 keeps its three digits.
  const struct {
    unsigned long long value;
    int digits;
    const char* hex;
  } cases[] = {{0, 2, "00"},      {1, 2, "01"},    {0x0A, 2, "0A"},          {0xFF, 2, "FF"},
               {0x1FF, 2, "1FF"}, {0xC3, 1, "C3"}, {0xABCDEF, 8, "00ABCDEF"}};
  for (const auto& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), c.hex) << c.value;
  EXPECT_EQ(IntToStr(255), "255");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(205021184LL), "205021184");
}

}  // namespace
}  // namespace morvane
