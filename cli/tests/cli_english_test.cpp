// End to end: every refusal and warning of the command line is English. The
// sources bear Cyrillic names, which the messages quote as they are; once the
// names given and the word МикроДос are taken out, no Cyrillic letter is
// left.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::MbrBytes;

// The first line of the text that holds a Cyrillic letter (U+0400 to
// U+04FF: the UTF-8 lead bytes D0h to D3h), or nothing.
std::optional<std::string> CyrillicLine(const std::string& text) {
  // Looks at pairs of bytes, so the bound is i + 1: an empty text or a single byte gives nothing,
  // and a letter at the very end is still seen.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    // The second byte must be a UTF-8 continuation byte (10xxxxxx), so a stray lead byte does not
    // count as a letter.
    if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80) {
      // Widens the hit to its line, without the newlines. In "one\nСписок FDD\nthree" the letter
      // is at 4, the newlines at 3 and 20, so the result is the 16 bytes from 4 on. Where a
      // newline is missing, the line runs to that end of the text.
      const std::size_t begin = text.rfind('\n', i);
      const std::size_t end = text.find('\n', i);
      const std::size_t first = begin == std::string::npos ? 0 : begin + 1;
      return text.substr(first, end == std::string::npos ? std::string::npos : end - first);
    }
  }
  return std::nullopt;
}

std::string Without(std::string text, const std::string& part) {
  // The search goes on at the place of the cut, because the text behind it has moved there. The
  // part must not be empty: find would return the same place for ever.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
  return text;
}

TEST(CyrillicLineTest, FindsTheLineOfTheFirstCyrillicLetter) {
  EXPECT_EQ(CyrillicLine("plain\nwords\n"), std::nullopt);
  // Letters outside the range on both sides: lead byte C3h lies below D0h, and E2h, that of the
  // dash, above D3h.
  EXPECT_EQ(CyrillicLine("caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 ok"), std::nullopt);
  EXPECT_EQ(CyrillicLine("one\nСписок FDD\nthree"), "Список FDD");
  EXPECT_EQ(CyrillicLine("ends in ё"), "ends in ё");
  // The two ends of the range, D0h 80h here and D3h BFh below.
  EXPECT_EQ(CyrillicLine("Ѐ"), "Ѐ");  // U+0400
  EXPECT_EQ(CyrillicLine("ӿ"), "ӿ");  // U+04FF
}

// Files of Cyrillic names, made once for every case.
const char kMbr[] = "мбр.img";               // 32 diskettes by its geometry, a count of 2
const char kShortMbr[] = "короткий.img";     // 512 bytes
const char kUnpreparedMbr[] = "нуль.img";    // a count of 0
const char kSlowMbr[] = "медленный.img";     // 1 sector per track
const char kBoot[] = "загрузка.fdd";         // a boot floppy of 0100h
const char kOddBoot[] = "сомнительный.fdd";  // its boot record differs from the template
const char kShortBoot[] = "обрезок.fdd";     // 40959 bytes
const char kC300Boot[] = "с300.fdd";         // a boot floppy of C300h
const char kOs[] = "система.com";            // 300 bytes
const char kLargeOs[] = "большая.com";       // 32769 bytes
const char kHugeOs[] = "огромная.bin";       // 40833 bytes
const char kFloppy[] = "диск.fdd";           // an empty floppy of 819200 bytes
const char kOddFloppy[] = "странный.fdd";    // 819201 bytes
const char kPattern[] = "данные.fdd";        // no МикроДос directory
const char kDamaged[] = "повреждённый.fdd";  // two files share a block
const char kLong[] = "длинный.fdd";          // data beyond its slot
const char kCard[] = "карта.hdd";            // an image of 3 slots
const char kListDirectory[] = "папка.txt";   // a directory
const char kListSource[] = "список.txt";     // an MBR source named as a list
const char kMissing[] = "нет.com";           // no such file

// The names the cases give, and those the command line makes of them.
const char* const kNames[] = {
    kMbr,         kShortMbr,   kUnpreparedMbr, kSlowMbr,       kBoot,       kOddBoot,   kShortBoot,
    kC300Boot,    kOs,         kLargeOs,       kHugeOs,        kFloppy,     kOddFloppy, kPattern,
    kDamaged,     kLong,       kCard,          kListDirectory, kListSource, kMissing,   "папка.hdd",
    "список.hdd", "образ.txt", "вывод.hdd",    "вывод.txt",    "новый.fdd", "новый.mbr"};

// One command line and its expected outcome. The exit code is 0 where the tool only warns and goes
// on, 1 or 2 where it refuses.
struct EnglishCase {
  // Becomes part of the test's name, so it must be unique and hold only ASCII letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string said;  // what shows that the case met the message it is about
};

// GoogleTest finds this by the namespace of EnglishCase; without it a failure would show the
// struct as raw bytes.
void PrintTo(const EnglishCase& c, std::ostream* os) {
  *os << c.name;
}

// The defaults are an MBR and a boot floppy that build accepts, so a case replaces just the part
// it is about. The floppies go into the options too, since they follow the named arguments.
std::vector<std::string> Build(std::vector<std::string> options, const std::string& mbr = kMbr,
                               const std::string& boot = kBoot) {
  std::vector<std::string> arguments{"build", "-o", "вывод.hdd", "--mbr", mbr, "--boot", boot};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

// Repeats one path, so 256 floppies need a single file on disk.
std::vector<std::string> Floppies(int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), kFloppy);
}

// The list takes the image's name with .txt in place of the extension. That is how папка.hdd meets
// the directory папка.txt, список.hdd meets its own MBR source, and образ.txt meets itself. A bad
// area name exits with 2 from build but with 1 from inspect.
const EnglishCase kEnglishCases[] = {
    // Sources the build doubts or refuses.
    {"DoubtfulBootFloppy", Build({kFloppy}, kMbr, kOddBoot), 1,
     ": refused: the floppy's boot record differs from the template (--yes takes it)"},
    {"DoubtfulBootFloppyTaken", Build({"--yes", kFloppy}, kMbr, kOddBoot), 0,
     ": taken by --yes: the floppy's boot record differs from the template"},
    {"ShortMbr", Build({kFloppy}, kShortMbr), 1, "shorter than the 1024 bytes of the MBR area"},
    {"ShortBootFloppy", Build({kFloppy}, kMbr, kShortBoot), 1,
     "shorter than the 40960 bytes of a boot area"},
    {"OsFileOver32KiB", Build({kFloppy}, kMbr, kLargeOs), 1, "an OS file larger than 32 KiB"},
    {"OsFileOver40832Bytes", Build({"--yes", kFloppy}, kMbr, kHugeOs), 1,
     "an OS file over 40832 bytes does not fit into the boot area"},
    {"FloppyOfOddSize", Build({kOddFloppy}), 1, "not the size of a floppy image"},
    {"MissingSource", Build({kFloppy}, kMbr, kMissing), 1, kMissing},
    // The start address.
    {"BadStartAddress", Build({"--start-address", "12", kFloppy}, kMbr, kOs), 1,
     "start address \"12\" is not valid"},
    {"CyrillicStartAddress", Build({"--start-address", "ЁЁ00h", kFloppy}, kMbr, kOs), 1,
     "is not valid"},
    {"StartAddressOfAFloppyBoot", Build({"--start-address", "0100h", kFloppy}), 0,
     "--start-address is not used for a floppy boot source"},
    // The list.
    {"ListWouldReplaceTheImage",
     {"build", "-o", "образ.txt", "--mbr", kMbr, "--boot", kBoot, kFloppy},
     0,
     "the list is not written: its name"},
    {"ListIsADirectory",
     {"build", "-o", "папка.hdd", "--mbr", kMbr, "--boot", kBoot, kFloppy},
     1,
     "cannot be written (Is a directory"},
    {"ListWouldReplaceASource",
     {"build", "-o", "список.hdd", "--mbr", kListSource, "--boot", kBoot, kFloppy},
     1,
     "would replace the source"},
    // The floppies and the diskette count.
    {"MoreThan40Floppies", Build(Floppies(41), kUnpreparedMbr), 0,
     "41 FDD images: МикроДос handles at most 40 floppies where the MBR gives no diskette count "
     "(building all the same)"},
    {"MoreThan255Floppies", Build(Floppies(256)), 1, "a card holds at most 255 FDD images"},
    {"DisketteCountBelowTheFloppies", Build(Floppies(3)), 0,
     "its diskette count is 2, fewer than the 3 FDD images: МикроДос cannot reach slot 3"},
    {"DisketteCountOverTheGeometry", Build({"--diskettes", "33", kFloppy}), 1,
     "holds at most 32 diskettes, fewer than the 33 --diskettes asks for"},
    {"FitWithoutFloppies", Build({"--diskettes", "fit"}), 1, "there are no FDD images to count"},
    {"BadDisketteCount", Build({"--diskettes", "много", kFloppy}), 2,
     "option --diskettes takes a number from 1 to 65535 or fit"},
    {"MbrNotPrepared", Build({kFloppy}, kUnpreparedMbr), 0,
     "it does not look like a prepared card"},
    {"BootBlockedAtCylinderZero", Build({kFloppy}, kSlowMbr), 0,
     "the system will not boot from the card"},
    {"NewMbrTooSmall",
     {"mbr", "-o", "новый.mbr", "--diskettes", "33", "--geometry", "100/16/32"},
     1,
     "holds at most 32 diskettes, fewer than 33"},
    // What the floppies would lose.
    {"BootLoadsElsewhere", Build({kFloppy}, kMbr, kC300Boot), 0, "not 0100h"},
    {"NotAMicroDosDirectory", Build({kPattern}), 0, "not a МикроДос directory"},
    {"DamagedDirectory", Build({kDamaged}), 0, "the directory is damaged (taken all the same)"},
    {"DataBeyondTheSlot", Build({kLong}), 0, "lie beyond the slot"},
    // Names of areas.
    {"BadAreaName", Build({std::string(kCard) + "@два"}), 2, "after @ comes a slot"},
    {"SlotNotHeld", Build({std::string(kCard) + "@9"}), 1, "holds 3 slots (1 to 3)"},
    {"SlotZero", Build({std::string(kCard) + "@000"}), 1, "holds 3 slots (1 to 3)"},
    {"NotAnImage", Build({std::string(kFloppy) + "@1"}), 1, "is not a hard-disk image"},
    {"AreaOfADirectory", Build({std::string(kListDirectory) + "@1"}), 1,
     "is a directory, not a hard-disk image"},
    {"InspectSlotZero", {"inspect", std::string(kCard) + "@0"}, 1, "a slot is 1 to 255"},
    {"InspectMbrArea", {"inspect", std::string(kCard) + "@mbr"}, 1, "an MBR area holds no files"},
    {"InspectBadArea", {"inspect", std::string(kCard) + "@ы"}, 1, "after @ comes a slot"},
    {"GetSlotNotHeld", {"get", std::string(kCard) + "@9"}, 1, "holds 3 FDD slots, no slot 9"},
    {"PutIntoTheImage", {"put", kCard, kOs}, 1, "is an image: name one of its slots"},
    {"PutIntoTheBootArea",
     {"put", std::string(kCard) + "@boot", kOs},
     1,
     "a boot area holds no files"},
    {"PutARange", {"put", std::string(kCard) + "@1-2", kOs}, 1, "name one slot, not a range"},
    {"PutAForbiddenName",
     {"put", kFloppy, "my_game.com"},
     1,
     "which МикроДос cannot take in a name"},
    {"ExtractSlotNotHeld",
     {"extract", kCard, "--slot", "9", "-o", "новый.fdd"},
     1,
     "holds 3 FDD slots, no slot 9"},
    {"ExtractShortSystem",
     {"extract", kCard, "--slot", "1", "-o", "новый.fdd", "--system", kShortBoot},
     1,
     "fewer than the 40960 bytes of a system area"},
    {"FormatShortSystem",
     {"format", "новый.fdd", "--system", kShortBoot},
     1,
     "too short to hold a system area of 40960 bytes"},
    {"FormatSystemOfASlot",
     {"format", "новый.fdd", "--system", std::string(kCard) + "@1"},
     1,
     "a slot has no system area"},
};

// The cases share one directory of sources, so a case must not alter them: a change would reach
// the cases after it.
class EnglishMessagesTest : public ::testing::TestWithParam<EnglishCase> {
 protected:
  // Runs once before the first case. Many sources miss a limit by a single byte or field, so that
  // the message under test is the one that appears.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TTempDir>();
    // 32 sectors, 16 heads and 100 cylinders of 512-byte sectors make 26214400 bytes. Less the
    // 41984 bytes before the first slot, that holds 32 slots of 803840 bytes, so --diskettes 33 is
    // one too many.
    const Bytes mbr = MbrBytes(PatternBytes(1024, 3), 32, 16, 100, 2);
    Make(kMbr, mbr);
    // The same bytes as kMbr: only its name, which the list would take, gets it refused.
    Make(kListSource, mbr);
    Make(kShortMbr, PatternBytes(512, 3));
    Make(kUnpreparedMbr, MbrBytes(PatternBytes(1024, 3), 32, 16, 100, 0));
    // With one sector per track, cylinder 0 has 16 sectors, or 8 KiB, too few for a boot area of
    // 40960 bytes.
    Make(kSlowMbr, MbrBytes(PatternBytes(1024, 3), 1, 16, 100, 2));
    Bytes boot = BootFloppy(819200);
    // Sets the high byte of the load address, turning the C300h of BootFloppy into 0100h;
    // kC300Boot below keeps it as it was.
    boot[1] = 0x01;
    Make(kBoot, boot);
    Bytes oddBoot = boot;
    // The only byte in which it differs from kBoot, so the doubt comes from the boot record alone.
    oddBoot[0] = 0xC3;
    Make(kOddBoot, oddBoot);
    Make(kShortBoot, BootFloppy(40959));
    Make(kC300Boot, BootFloppy(819200));
    Make(kOs, PatternBytes(300, 2));
    Make(kLargeOs, PatternBytes(32769, 2));
    // One byte over the limit of 40832. Its case passes --yes, which does not lift this limit.
    Make(kHugeOs, PatternBytes(40833, 2));
    Make(kFloppy, FloppyImage({}, 819200));
    Make(kOddFloppy, PatternBytes(819201, 4));
    // The right size for a floppy, so the build gets past the size check and comes to the
    // directory.
    Make(kPattern, PatternBytes(819200, 5));
    // A and B both claim block 2; C has block 3 to itself.
    Make(kDamaged,
         FloppyImage({{0, "A", "", 0, 1, {2}}, {0, "B", "", 0, 1, {2}}, {0, "C", "", 0, 1, {3}}},
                     819200));
    // 849920 bytes are 83 cylinders. A slot takes the floppy's bytes 40960 to 844799, so the 100
    // bytes filled at the end lie beyond it; without them the excess would be an empty floppy's
    // filler.
    Bytes longFloppy = FloppyImage({}, 849920);
    std::fill(longFloppy.end() - 100, longFloppy.end(), 0x42);
    Make(kLong, longFloppy);
    // 41984 bytes are the 1024 of the MBR area and the 40960 of the boot area; the slots follow
    // directly.
    Bytes card = PatternBytes(41984, 6);
    for (int k = 0; k < 3; ++k) {
      // A slot is a floppy without its system area, so each is made as a whole floppy and the
      // front is left out.
      const Bytes slot = FloppyImage({}, kSystemArea + kSlot);
      card.insert(card.end(), slot.begin() + kSystemArea, slot.end());
    }
    Make(kCard, card);
    // It has to exist, so that put refuses the underscore in its name and not a missing file.
    Make("my_game.com", PatternBytes(100, 7));
    std::filesystem::create_directory(dir_->Name(kListDirectory));
  }
  static void TearDownTestSuite() { dir_.reset(); }

  // What a case makes goes, so that each begins with the same files.
  void TearDown() override {
    // Removing a file that is not there is no error, so cases that refuse before writing need no
    // special care.
    for (const char* made :
         {"вывод.hdd", "вывод.txt", "образ.txt", "новый.fdd", "новый.mbr", "список.hdd"}) {
      std::filesystem::remove(dir_->Name(made));
    }
  }

  // Static, because SetUpTestSuite has no fixture object to call it on.
  static void Make(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir_->Name(name), bytes);
  }

  static std::unique_ptr<TTempDir> dir_;
};

std::unique_ptr<TTempDir> EnglishMessagesTest::dir_;

TEST_P(EnglishMessagesTest, HoldNoCyrillicSentence) {
  const EnglishCase& c = GetParam();
  // The names in the cases are relative, so the command has to run inside the shared directory.
  TCliRun run = RunMorvaneCli(c.arguments, WorkingIn(dir_->Path().string()));
  // EXPECT and not ASSERT: after a wrong exit code the language of the output is still checked.
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(Contains(run.err, c.said));

  std::string left = run.out + run.err;
  // The longest names first, so that a name within another goes with it.
  std::vector<std::string> names(std::begin(kNames), std::end(kNames));
  // Messages also quote arguments that are no file names, such as много or ЁЁ00h.
  for (const std::string& argument : c.arguments) names.push_back(argument);
  // If карта.hdd went before карта.hdd@два, the rest @два would be taken for a Cyrillic sentence.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& name : names) left = Without(left, name);
  left = Without(left, "МикроДос");
  const std::optional<std::string> line = CyrillicLine(left);
  // The streamed text is evaluated only on failure, when line holds a value, so reading *line is
  // valid there.
  EXPECT_FALSE(line.has_value()) << "a Cyrillic sentence: " << *line << "\nin:\n" << run.err;
}

// Names each test after its case, so that one can be picked by a filter such as *ShortMbr.
INSTANTIATE_TEST_SUITE_P(Messages, EnglishMessagesTest, ::testing::ValuesIn(kEnglishCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace morvane::cli::testing
