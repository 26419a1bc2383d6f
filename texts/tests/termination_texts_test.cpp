/*
 * Checks the lines that tell of a save cut short by a signal, first as patterns and then as real
 * output. The pattern tests read the texts under a language guard and compare them in full for
 * English, by their numbered places for Russian. The last test forks a child that sets language
 * and texts twice, installs the handler, commits one file of two and signals itself. The parent
 * waits for its death and reads the line from the file that took its stderr.
 */
#include "texts/termination_texts.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "testing/child_wait.h"
#include "testing/language_guard.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::TTempDir;

// Copies into strings, so the Russian texts can still be compared after the language has changed.
// The order has to match kPlaces, which is indexed by the same form.
std::vector<std::string> Patterns(const TTerminationTexts& texts) {
  return {std::string(texts.interrupted), std::string(texts.placed),
          std::string(texts.placedAndLeft), std::string(texts.left)};
}

// The numbered places a pattern must hold, in the order of the line's forms.
const std::vector<std::vector<std::string>> kPlaces = {
    {"{1}", "{2}"}, {"{1}", "{2}", "{3}"}, {"{1}", "{2}", "{3}", "{4}"}, {"{1}", "{2}", "{3}"}};

TEST(TerminationTextsTest, EnglishPatterns) {
  TLanguageGuard english(TLanguage::kEnglish);
  const TTerminationTexts texts = TerminationTexts();
  EXPECT_EQ(texts.interrupted, "{1}: interrupted by {2}");
  EXPECT_EQ(texts.placed,
            "{1}: interrupted by {2}; the save was stopped after these files were put in place: "
            "{3}");
  EXPECT_EQ(texts.placedAndLeft,
            "{1}: interrupted by {2}; the save was stopped after these files were put in place: "
            "{3}; these were left as they were: {4}");
  EXPECT_EQ(texts.left,
            "{1}: interrupted by {2}; the save was stopped and these files were left as they "
            "were: {3}");
}

// In Russian every form is translated, keeps its places, and no Latin letter
// is left outside them.
TEST(TerminationTextsTest, RussianPatternsHoldNoLatinLetter) {
  TLanguageGuard russian(TLanguage::kRussian);
  const std::vector<std::string> patterns = Patterns(TerminationTexts());
  TLanguageGuard english(TLanguage::kEnglish);
  const std::vector<std::string> englishPatterns = Patterns(TerminationTexts());
  for (std::size_t form = 0; form < patterns.size(); ++form) {
    std::string text = patterns[form];
    SCOPED_TRACE(text);
    EXPECT_NE(text, englishPatterns[form]);
    EXPECT_EQ(text.rfind("{1}: ", 0), 0U) << "the program's name begins the line";
    // The places found are cut out of the text, so a brace left over shows one that is doubled or
    // unknown. The assertion has to come before the cut, since erase throws when given npos.
    for (const std::string& place : kPlaces[form]) {
      const std::size_t at = text.find(place);
      ASSERT_NE(at, std::string::npos) << place;
      text.erase(at, place.size());
    }
    EXPECT_EQ(text.find('{'), std::string::npos);
    for (char c : text) EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << text;
  }
}

// What a signal in the middle of a save writes, after the texts were given
// in one language and then, the language changed, given again.
std::string LineAfterSignal(const TTempDir& dir, TLanguage first, TLanguage then) {
  const std::string errName = dir.Name("stderr.txt");
  // The signal ends the process that raises it, so the save runs in a child; the handler and the
  // languages set there leave the test process as it was.
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    UseLanguage(first);
    UseTerminationTexts();
    UseLanguage(then);
    UseTerminationTexts();
    InstallTerminationCleanup("prog");
    TOutputFile image(dir.Name("out.hdd"));
    TOutputFile list(dir.Name("out.txt"));
    image.Fill(std::byte{1}, 100);
    list.Fill(std::byte{2}, 10);
    // With the image committed and the list not, the line takes its longest form: out.hdd fills
    // {3} and out.txt fills {4}.
    image.Commit();
    ::kill(::getpid(), SIGTERM);
    ::_exit(3);  // not reached: the signal ends the process
  }
  const int status = testing::WaitForChildEnd(child, "the child that was to be signalled");
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A child that
  // outlives the signal exits with 3 and fails here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  const std::vector<std::uint8_t> err = ReadBytes(errName);
  return {err.begin(), err.end()};
}

TEST(TerminationTextsTest, TheHandlerWritesTheLineInTheLanguageLastUsed) {
  {
    TTempDir dir;
    EXPECT_EQ(LineAfterSignal(dir, TLanguage::kEnglish, TLanguage::kRussian),
              "prog: прервано сигналом SIGTERM; сохранение остановлено, когда эти файлы уже были "
              "записаны: " +
                  dir.Name("out.hdd") + "; эти остались прежними: " + dir.Name("out.txt") + "\n");
  }
  {
    TTempDir dir;
    EXPECT_EQ(LineAfterSignal(dir, TLanguage::kRussian, TLanguage::kEnglish),
              "prog: interrupted by SIGTERM; the save was stopped after these files were put in "
              "place: " +
                  dir.Name("out.hdd") + "; these were left as they were: " + dir.Name("out.txt") +
                  "\n");
  }
}

}  // namespace
}  // namespace morvane
