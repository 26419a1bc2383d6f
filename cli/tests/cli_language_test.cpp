// End to end: the command line speaks the language of the locale it is run
// in. A warning, a refusal and a file failure under a Russian locale hold no
// Latin letter beyond the file names and the fixed names (the program's, its
// options', FDD, MBR); under an English locale they hold no Cyrillic letter
// beyond the file names. The help follows the locale too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

// The names a message may hold in either language.
const std::vector<std::string> kFixedNames = {"morvane-cli", "--replace", "--size",  "MBR",
                                              "FDD",         "HDD",       "МикроДос"};

// The files the cases name: Cyrillic but for their extensions, which are
// named here too.
const char kFloppy[] = "дискета.fdd";
const char kMissing[] = "нет.fdd";
const char kMbrOut[] = "мбр.img";

std::string Without(std::string text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
  return text;
}

// The text with the file names and the fixed names taken out.
std::string WithoutNames(std::string text, const std::vector<std::string>& files) {
  for (const std::string& file : files) text = Without(text, file);
  for (const std::string& name : kFixedNames) text = Without(text, name);
  return text;
}

bool HasLatin(const std::string& text) {
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

// A Cyrillic letter: the UTF-8 lead bytes D0h to D3h before a continuation.
bool HasCyrillic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80) return true;
  }
  return false;
}

// Runs the command in `dir` under `locale`.
TCliRun RunInLocale(const std::vector<std::string>& arguments, const std::string& locale,
                    const TTempDir& dir) {
  TCliSetup setup = InLocale(locale);
  setup.workDir = dir.Path().string();
  return RunMorvaneCli(arguments, setup);
}

struct TLanguageCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  // A part of standard error under each locale.
  const char* russian;
  const char* english;
};

const TLanguageCase kLanguageCases[] = {
    {"Warning",
     {"mbr", "-o", kMbrOut, "--diskettes", "2", "--size", "300T"},
     0,
     ": предупреждение: байт карты (",
     ": warning: the card's "},
    {"Refusal", {"format", kFloppy}, 1, ": ошибка: ", " exists (--replace replaces it)"},
    {"FileNotFound", {"inspect", kMissing}, 1, ": ошибка: ", ": error: "},
};

class LanguageTest : public ::testing::TestWithParam<TLanguageCase> {
 protected:
  void SetUp() override { WriteBytes(dir_.Name(kFloppy), FloppyImage({})); }

  TCliRun Run(const std::string& locale) { return RunInLocale(GetParam().arguments, locale, dir_); }

  TTempDir dir_;
};

TEST_P(LanguageTest, SpeaksTheLocalesLanguageOnly) {
  const TLanguageCase& c = GetParam();
  const std::vector<std::string> files = {kFloppy, kMissing, kMbrOut};

  const TCliRun russian = Run("ru_RU.UTF-8");
  EXPECT_EQ(russian.exitCode, c.exitCode) << russian.err;
  EXPECT_NE(russian.err.find(c.russian), std::string::npos) << russian.err;
  EXPECT_FALSE(HasLatin(WithoutNames(russian.err, files))) << russian.err;

  const TCliRun english = Run("en_US.UTF-8");
  EXPECT_EQ(english.exitCode, c.exitCode) << english.err;
  EXPECT_NE(english.err.find(c.english), std::string::npos) << english.err;
  EXPECT_FALSE(HasCyrillic(WithoutNames(english.err, files))) << english.err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, LanguageTest, ::testing::ValuesIn(kLanguageCases),
                         [](const ::testing::TestParamInfo<TLanguageCase>& kind) {
                           return std::string(kind.param.name);
                         });

// The help of build: its usage lead and option lines in Russian under a
// Russian locale, in English under any other.
TEST(LanguageHelpTest, FollowsTheLocale) {
  TTempDir dir;
  const TCliRun russian = RunInLocale({"build", "--help"}, "ru_RU.UTF-8", dir);
  ASSERT_EQ(russian.exitCode, 0) << russian.err;
  EXPECT_EQ(russian.out.rfind("Запуск: morvane-cli build -o OUT", 0), 0U) << russian.out;
  EXPECT_NE(russian.out.find("  --no-list              не писать файл списка\n"), std::string::npos)
      << russian.out;
  EXPECT_EQ(russian.out.find("the image to write"), std::string::npos) << russian.out;
  // The usage's further lines stand under its first words, whatever the
  // lead's length in bytes.
  EXPECT_NE(russian.out.find("\n" + std::string(26, ' ') + "[--start-address TEXT]"),
            std::string::npos)
      << russian.out;

  const TCliRun english = RunInLocale({"build", "--help"}, "en_US.UTF-8", dir);
  ASSERT_EQ(english.exitCode, 0) << english.err;
  EXPECT_EQ(english.out.rfind("Usage: morvane-cli build -o OUT", 0), 0U) << english.out;
  EXPECT_FALSE(HasCyrillic(Without(english.out, "МикроДос"))) << english.out;
}

}  // namespace
}  // namespace morvane::cli::testing
