/*
 * Checks the English sentences that SourceWarningText builds in its full wording. Small builders
 * fill a TSourceWarning with the numbers its kind needs, and kWordingCases pairs each one with
 * pieces the sentence must hold and, in some rows, pieces it must not. One parameterized test runs
 * once per row; a last test compares the sentences of the kinds with each other. The pieces are
 * matched as exact text, so rewording a sentence means changing its row too.
 */
#include "texts/warning_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "texts/disk_texts.h"

namespace morvane {
namespace {

// The words of each warning that carry its numbers, each number in its
// place: a count taken for another, a slot range off by one or an address
// in decimal shows.
struct WordingCase {
  // Also becomes the last part of the test's name, so GoogleTest needs it unique in the table and
  // made of letters, digits and underscores.
  const char* name;
  TSourceWarning warning;
  // Each piece is searched for by itself; the order of the pieces in the sentence is not checked.
  std::vector<std::string> said;
  // A row may leave this out: the list is then empty and the test's second loop has nothing to
  // check.
  std::vector<std::string> unsaid = {};
};

// GoogleTest finds this overload through the namespace of WordingCase and prints a row with it.
// Moved to another namespace it would no longer be found, and the row would be printed as raw
// bytes.
void PrintTo(const WordingCase& c, std::ostream* os) {
  *os << c.name;
}

// The base of the other builders: it sets the part and the kind and leaves the other fields at
// their defaults. A builder whose warning concerns the Boot or a floppy replaces the part
// afterwards.
TSourceWarning Warning(TSourceWarningKind kind) {
  return {.part = MbrPart(), .kind = kind};
}

TSourceWarning NotPrepared(int count) {
  TSourceWarning warning = Warning(TSourceWarningKind::kMbrNotPrepared);
  warning.disketteCount = count;
  return warning;
}

// Works on its own copy and returns it, so it can wrap NotPrepared or FewerDiskettes inside a
// table row. The flag turns the sentence from "its diskette count" to the --diskettes option.
TSourceWarning GivenCount(TSourceWarning warning) {
  warning.countGiven = true;
  return warning;
}

// geometryHolds is set although the sentence does not use it: the row with 83 lists "83" as unsaid
// and so proves that the number stays out.
TSourceWarning FewerDiskettes(int count, int fddCount, int geometryHolds) {
  TSourceWarning warning = Warning(TSourceWarningKind::kFewerDiskettesThanFdd);
  warning.disketteCount = count;
  warning.fddCount = fddCount;
  warning.diskettesGeometryHolds = geometryHolds;
  return warning;
}

// The sentence works out cylinder 0 as 16 times sectorsPerTrack, so 5 and 81 must read as 80
// sectors against 81 read, one too few.
TSourceWarning BootBlocked(int sectorsPerTrack, int sectorsRead) {
  TSourceWarning warning = Warning(TSourceWarningKind::kBootBlockedAtCylinderZero);
  warning.sectorsPerTrack = sectorsPerTrack;
  warning.sectorsRead = sectorsRead;
  return warning;
}

TSourceWarning LoadsAt(std::uint16_t address) {
  TSourceWarning warning = Warning(TSourceWarningKind::kBootLoadsElsewhere);
  warning.part = BootPart();
  warning.loadAddress = address;
  return warning;
}

TSourceWarning Damaged(std::vector<TDirectoryProblem> problems) {
  TSourceWarning warning = Warning(TSourceWarningKind::kDamagedDirectory);
  warning.part = FloppyPart(0);
  warning.problems = std::move(problems);
  return warning;
}

// Both ends belong to the lost range: 844800 to 849919 are 5120 bytes, and the sentence must show
// the two numbers unchanged.
TSourceWarning BeyondSlot(std::int64_t first, std::int64_t last) {
  TSourceWarning warning = Warning(TSourceWarningKind::kDataBeyondSlot);
  warning.part = FloppyPart(2);
  warning.firstByteLost = first;
  warning.lastByteLost = last;
  return warning;
}

// The slot rows pin the first slot out of reach as the count plus one: 40 diskettes for 42 images
// leave slots 41 to 42, while 2 for 3 leave slot 3 alone, where the unsaid "slots" catches a
// plural. The rows with 0 and 0000h hold the hexadecimal numbers to four digits.
const WordingCase kWordingCases[] = {
    {"CountOfZero",
     NotPrepared(0),
     {"diskette count (bytes 84h and 85h) is 0000h", "prepared card"}},
    {"CountOfFFFFh", NotPrepared(0xFFFF), {"is FFFFh", "prepared card"}},
    {"GivenCountOfFFFFh",
     GivenCount(NotPrepared(0xFFFF)),
     {"--diskettes 65535 writes FFFFh into bytes 84h and 85h", "never prepared", "1 to 65534"},
     {"its diskette count"}},
    {"GivenCountBelowTheFloppies",
     GivenCount(FewerDiskettes(2, 3, 0)),
     {"--diskettes 2 is fewer than the 3 FDD images", "cannot reach slot 3"},
     {"its diskette count"}},
    {"FewerDiskettesThanFloppies",
     FewerDiskettes(40, 42, 83),
     {"diskette count is 40", "fewer than the 42 FDD images",
      "МикроДос cannot reach slots 41 to 42"},
     {"83"}},
    {"OneSlotOutOfReach",
     FewerDiskettes(2, 3, 0),
     {"diskette count is 2", "fewer than the 3 FDD images", "cannot reach slot 3"},
     {"slots"}},
    {"BootBlockedAtCylinderZero",
     BootBlocked(5, 81),
     {"its 5 sectors per track (byte 80h)", "cylinder 0 80 sectors", "fewer than the 81",
      "boot ROM reads", "will not boot from the card"}},
    {"BootLoadsAtC300h",
     LoadsAt(0xC300),
     {"bytes 0 and 1 hold C300h, not 0100h", "from the card it loads at C300h"}},
    {"BootLoadsAt0000h",
     LoadsAt(0x0000),
     {"bytes 0 and 1 hold 0000h, not 0100h", "from the card it loads at 0000h"}},
    {"NotMicroDos",
     Warning(TSourceWarningKind::kNotMicroDosDirectory),
     {"not a МикроДос directory", "taken all the same"}},
    {"DamagedDirectory",
     Damaged({{.entry = 1,
               .kind = TDirectoryProblemKind::kBlockClaimedTwice,
               .fileName = "B.COM",
               .block = 2,
               .otherEntry = 0},
              {.entry = 3,
               .kind = TDirectoryProblemKind::kBlockBeyondMedium,
               .fileName = "C.COM",
               .block = 900,
               .mediumBlocks = 390}}),
     {"the directory is damaged (taken all the same): entry 1 B.COM: block 2 is claimed by entry 0 "
      "too; entry 3 C.COM: block 900 lies beyond the 390 blocks of the medium"}},
    {"DataBeyondTheSlot",
     BeyondSlot(844800, 849919),
     {"bytes 844800 to 849919", "beyond the slot", "the image loses"}},
};

class SourceWarningTextTest : public ::testing::TestWithParam<WordingCase> {};

TEST_P(SourceWarningTextTest, CarriesItsNumbers) {
  const WordingCase& c = GetParam();
  // The full wording matters for the damaged directory, whose brief form gives a count in place of
  // the entries this table expects.
  const std::string text = SourceWarningText(c.warning, TWording::kFull);
  for (const std::string& part : c.said) {
    EXPECT_NE(text.find(part), std::string::npos) << "\"" << part << "\" is not in: " << text;
  }
  for (const std::string& part : c.unsaid) {
    EXPECT_EQ(text.find(part), std::string::npos) << "\"" << part << "\" is in: " << text;
  }
  // The command line puts the source's name before it and ends the line.
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
}

// The lambda names each test after its row, as in
// Kinds/SourceWarningTextTest.CarriesItsNumbers/CountOfZero, where GoogleTest would otherwise use
// the row's index.
INSTANTIATE_TEST_SUITE_P(Kinds, SourceWarningTextTest, ::testing::ValuesIn(kWordingCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Each kind has words of its own, whatever the numbers.
TEST(SourceWarningKindTextTest, EachKindIsWordedApart) {
  // A list kept by hand: a kind added to the enum is compared here only once it is added to this
  // array.
  const TSourceWarningKind kinds[] = {TSourceWarningKind::kMbrNotPrepared,
                                      TSourceWarningKind::kFewerDiskettesThanFdd,
                                      TSourceWarningKind::kBootBlockedAtCylinderZero,
                                      TSourceWarningKind::kBootLoadsElsewhere,
                                      TSourceWarningKind::kNotMicroDosDirectory,
                                      TSourceWarningKind::kDamagedDirectory,
                                      TSourceWarningKind::kDataBeyondSlot};
  // Equal strings are kept once, so two kinds that shared a sentence would leave six texts for
  // seven kinds and fail the size check.
  std::set<std::string> texts;
  for (TSourceWarningKind kind : kinds) {
    const std::string text = SourceWarningText(Warning(kind), TWording::kFull);
    EXPECT_FALSE(text.empty()) << static_cast<int>(kind);
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(kinds));
}

}  // namespace
}  // namespace morvane
