#include "model/area_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::TTempDir;
using testing::WriteBytes;

// One parser for every command that takes IMAGE@AREA: each case is a name
// relative to a directory holding the image "card.hdd", a file really named
// "x@3" beside a file "x", and a directory "disks".
TEST(AreaNameTest, EveryFormOfTheName) {
  TTempDir dir;
  WriteBytes(dir.Name("card.hdd"), std::vector<std::uint8_t>(41984, 0));
  WriteBytes(dir.Name("x"), std::vector<std::uint8_t>(10, 0));
  WriteBytes(dir.Name("x@3"), std::vector<std::uint8_t>(10, 0));
  WriteBytes(dir.Name("mail@home.fdd"), std::vector<std::uint8_t>(10, 0));
  std::filesystem::create_directory(dir.Name("disks"));
  const struct {
    const char* name;
    TAreaNameProblem problem;
    TAreaNameKind kind;
    const char* file;  // relative to the directory
    int first;
    int last;
    bool shadows;
  } cases[] = {
      {"card.hdd", TAreaNameProblem::kNone, TAreaNameKind::kFile, "card.hdd", 0, 0, false},
      {"card.hdd@7", TAreaNameProblem::kNone, TAreaNameKind::kSlots, "card.hdd", 7, 7, false},
      {"card.hdd@0007", TAreaNameProblem::kNone, TAreaNameKind::kSlots, "card.hdd", 7, 7, false},
      {"card.hdd@255", TAreaNameProblem::kNone, TAreaNameKind::kSlots, "card.hdd", 255, 255,
       false},
      {"card.hdd@1-40", TAreaNameProblem::kNone, TAreaNameKind::kSlots, "card.hdd", 1, 40, false},
      {"card.hdd@001-010", TAreaNameProblem::kNone, TAreaNameKind::kSlots, "card.hdd", 1, 10,
       false},
      {"card.hdd@mbr", TAreaNameProblem::kNone, TAreaNameKind::kMbr, "card.hdd", 0, 0, false},
      {"card.hdd@boot", TAreaNameProblem::kNone, TAreaNameKind::kBoot, "card.hdd", 0, 0, false},
      {"card.hdd@0", TAreaNameProblem::kSlotOutOfRange, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@256", TAreaNameProblem::kSlotOutOfRange, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@1000", TAreaNameProblem::kSlotOutOfRange, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@5-2", TAreaNameProblem::kRangeBackwards, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@MBR", TAreaNameProblem::kBadArea, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@-3", TAreaNameProblem::kBadArea, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@3-", TAreaNameProblem::kBadArea, TAreaNameKind::kFile, "", 0, 0, false},
      {"card.hdd@", TAreaNameProblem::kBadArea, TAreaNameKind::kFile, "", 0, 0, false},
      // A file that bears the whole name stays that file.
      {"x@3", TAreaNameProblem::kNone, TAreaNameKind::kFile, "x@3", 0, 0, true},
      {"mail@home.fdd", TAreaNameProblem::kNone, TAreaNameKind::kFile, "mail@home.fdd", 0, 0,
       false},
      // Neither the whole name nor the part before the @ is a file: a name
      // of a missing file.
      {"missing.hdd@3", TAreaNameProblem::kNone, TAreaNameKind::kFile, "missing.hdd@3", 0, 0,
       false},
      {"disks@3", TAreaNameProblem::kImageIsDirectory, TAreaNameKind::kFile, "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TAreaNameParse parse = ParseAreaName(dir.Name(c.name));
    EXPECT_EQ(parse.problem, c.problem);
    if (c.problem != TAreaNameProblem::kNone) {
      EXPECT_FALSE(parse.name.has_value());
      continue;
    }
    ASSERT_TRUE(parse.name.has_value());
    EXPECT_EQ(parse.name->kind, c.kind);
    EXPECT_EQ(parse.name->file, dir.Name(c.file));
    EXPECT_EQ(parse.name->firstSlot, c.first);
    EXPECT_EQ(parse.name->lastSlot, c.last);
    EXPECT_EQ(parse.name->shadowsArea, c.shadows);
  }
  // A name with no @, or one that begins with it, is a file whatever lies
  // on the disk.
  EXPECT_EQ(ParseAreaName("@3").name->kind, TAreaNameKind::kFile);
  EXPECT_EQ(ParseAreaName("plain").name->file, "plain");
}

}  // namespace
}  // namespace morvane
