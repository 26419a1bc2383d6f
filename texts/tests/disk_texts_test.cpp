// The full words for the disk layer's results, in English: each kind names
// the numbers and names it carries.

#include "texts/disk_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using K = TDirectoryProblemKind;

// A finished text and the fragments it must contain, in no set order.
struct TWordsCase {
  std::string text;
  std::vector<std::string> words;  // each in the text
};

// Searches for fragments instead of comparing whole texts, so a sentence may be reworded as long
// as it keeps its names and numbers. A failure prints the text and the fragment it lacks.
void ExpectWords(const std::vector<TWordsCase>& cases) {
  for (const TWordsCase& c : cases) {
    for (const std::string& word : c.words) {
      EXPECT_NE(c.text.find(word), std::string::npos) << c.text << " lacks " << word;
    }
  }
}

TEST(DiskTextsTest, DirectoryProblemsNameTheEntryAndTheirNumbers) {
  // Takes the problem by value and completes the copy, so the rows give only what their kind is
  // about. The entry is 7 throughout, and the file name is left out for kNoFile, whose entry has
  // none to show.
  const auto text = [](TDirectoryProblem problem) {
    problem.entry = 7;
    if (problem.kind != K::kNoFile) problem.fileName = "B.COM";
    return DirectoryProblemText(problem);
  };
  // The space or colon after "entry 7" keeps a longer number such as 70 from matching. Byte values
  // are expected in hexadecimal with an h, so 0x5A reads "5Ah", while kUntypeable shows the
  // character itself. The 391 of "DSM (391)" is in no field of its row: the text brings it, and
  // block 392 is the first one above it. In kSizeBeyondBlocks, 2176 bytes are 128 more than the
  // 2048 that the blocks hold.
  ExpectWords({
      {text({.kind = K::kNoFile, .byte = 0x5A}), {"entry 7 ", "5Ah"}},
      {text({.kind = K::kControlFirst}), {"entry 7 B.COM: ", "control"}},
      {text({.kind = K::kTooManyRecords, .records = 129}), {"129 records"}},
      {text({.kind = K::kExBitsAbove, .byte = 0x20}), {"EX byte 20h"}},
      {text({.kind = K::kExtentPastMedium, .extent = 49, .bytes = 798720}),
       {"extent 49", "798720 bytes"}},
      {text({.kind = K::kBlockBeyondDsm, .block = 392}), {"block 392", "DSM (391)"}},
      {text({.kind = K::kBlockBeyondMedium, .block = 385, .mediumBlocks = 380}),
       {"block 385", "380 blocks"}},
      {text({.kind = K::kDirectoryBlock, .block = 1}), {"block 1", "directory"}},
      {text({.kind = K::kBlockClaimedTwice, .block = 2, .otherEntry = 0}), {"block 2", "entry 0"}},
      {text({.kind = K::kSizeBeyondBlocks, .bytes = 2176, .blockBytes = 2048}),
       {"2176 bytes", "2048 bytes"}},
      {text({.kind = K::kShortExtent, .records = 16, .extent = 0}),
       {"extent 0", "16 records", "not the file's last"}},
      {text({.kind = K::kMissingExtent, .extent = 1, .bytes = 16384}),
       {"extent 1 is missing", "16384 bytes"}},
      {text({.kind = K::kSecondEntryForExtent, .extent = 0, .otherEntry = 3}),
       {"second entry for extent 0", "entry 3"}},
      {text({.kind = K::kControlCharacters}), {"entry 7 B.COM: ", "control characters"}},
      {text({.kind = K::kBlankName}), {"entry 7 ", "blank name"}},
      {text({.kind = K::kLowerCase}), {"entry 7 ", "lower-case"}},
      {text({.kind = K::kUntypeable, .byte = '*'}), {"entry 7 ", "holds *"}},
  });
  EXPECT_EQ(DirectoryProblemText({.entry = 1, .kind = K::kNoFile, .byte = 0x31}).find("B.COM"),
            std::string::npos);
}

TEST(DiskTextsTest, RefusalsNameTheFileAndTheirNumbers) {
  using R = TAreaRefusalKind;
  // kBadName carries a whole name problem, and the words of that problem have to show in the
  // refusal. kDiskFull sets the need against the free space, 6 KiB against 4, while kTooLarge sets
  // it against the medium, 758 KiB against 756; its row also gives 10 KiB free, which is not among
  // the words looked for. The 128 entries of kDirectoryFull come from the text, not from the row.
  ExpectWords({
      {AreaRefusalText({.kind = R::kBadName,
                        .nameProblem = {.kind = TCpmNameProblemKind::kForbiddenCharacter,
                                        .fileName = "my_game",
                                        .character = '_'}},
                       TWording::kFull),
       {"\"my_game\"", "character _"}},
      {AreaRefusalText({.kind = R::kBadUser, .user = 16}, TWording::kFull), {"user 16"}},
      {AreaRefusalText({.kind = R::kDirectoryNotGood, .health = TDirectoryHealth::kDamaged},
                       TWording::kFull),
       {"damaged"}},
      {AreaRefusalText({.kind = R::kExists, .user = 3, .fileName = "GAME.COM"}, TWording::kFull),
       {"user 3 GAME.COM"}},
      {AreaRefusalText(
           {.kind = R::kDirectoryFull, .fileName = "NEW", .neededEntries = 2, .freeEntries = 1},
           TWording::kFull),
       {"1 of its 128 entries", "NEW needs 2"}},
      {AreaRefusalText({.kind = R::kDiskFull, .fileName = "NEW", .neededKiB = 6, .freeKiB = 4},
                       TWording::kFull),
       {"4 KiB free", "NEW needs 6 KiB"}},
      {AreaRefusalText({.kind = R::kTooLarge,
                        .fileName = "BIG",
                        .neededKiB = 758,
                        .freeKiB = 10,
                        .mediumKiB = 756,
                        .mediumBlocks = 380},
                       TWording::kFull),
       {"BIG needs 758 KiB", "756 KiB", "380 blocks"}},
      {AreaRefusalText({.kind = R::kNoSuchFile, .user = 2, .fileName = "A.TXT"}, TWording::kFull),
       {"user 2 A.TXT"}},
  });
}

TEST(DiskTextsTest, NameProblemsQuoteTheNameGiven) {
  using P = TCpmNameProblemKind;
  // In the two length rows the name is just "x", so the 9 and the 4 can only come from the length
  // field: the text does not count the characters again. "ИГРА" is expected in its own letters, so
  // escaping must leave text outside ASCII readable.
  ExpectWords({
      {CpmNameProblemText({.kind = P::kNoName, .fileName = ".COM"}, TWording::kFull),
       {"\".COM\"", "a name"}},
      {CpmNameProblemText({.kind = P::kTwoDots, .fileName = "A.B.C"}, TWording::kFull),
       {"\"A.B.C\"", "one dot"}},
      {CpmNameProblemText({.kind = P::kNameTooLong, .fileName = "x", .length = 9}, TWording::kFull),
       {"name has 9", "8"}},
      {CpmNameProblemText({.kind = P::kTypeTooLong, .fileName = "x", .length = 4}, TWording::kFull),
       {"type has 4", "3"}},
      {CpmNameProblemText({.kind = P::kUntypeable, .fileName = "ИГРА"}, TWording::kFull),
       {"\"ИГРА\"", "type"}},
  });
}

// A host file's name reaches the terminal with its control characters
// escaped, as inspect shows names: no escape sequence of a name is sent.
TEST(DiskTextsTest, NameProblemsEscapeControlCharacters) {
  using P = TCpmNameProblemKind;
  // The name holds a real escape byte and a real line break. In the literal, \x1B ends at the
  // bracket, which is not a hexadecimal digit.
  const std::string untypeable =
      CpmNameProblemText({.kind = P::kUntypeable, .fileName = "a\x1B[31mb\n.com"}, TWording::kFull);
  // The raw bytes must be gone from the text as a whole, not only from the quoted name.
  EXPECT_EQ(untypeable.find('\x1B'), std::string::npos) << untypeable;
  EXPECT_EQ(untypeable.find('\n'), std::string::npos) << untypeable;
  // The doubled backslashes stand for one each: the text shows \x1B and \n as visible characters,
  // and the rest of the name is unchanged.
  EXPECT_NE(untypeable.find("\"a\\x1B[31mb\\n.com\""), std::string::npos) << untypeable;
  // This kind prints the offending character a second time, outside the quoted name, from its own
  // field, so that place needs the escaping too.
  const std::string forbidden = CpmNameProblemText(
      {.kind = P::kForbiddenCharacter, .fileName = "a\x07", .character = '\x07'}, TWording::kFull);
  EXPECT_EQ(forbidden.find('\x07'), std::string::npos) << forbidden;
  EXPECT_NE(forbidden.find("character \\x07,"), std::string::npos) << forbidden;
}

}  // namespace
}  // namespace morvane
