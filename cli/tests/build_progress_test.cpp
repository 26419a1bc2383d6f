#include "cli/build_progress.h"
#include "cli/terminal_bar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "image/writing/image_writer.h"

namespace morvane::cli {
namespace {

// Drives the sink as the Save command does, up to the given number of
// progress steps (MBR, boot, slots), and stops there as a failure would.
void Drive(TBuildProgress& progress, int steps, bool complete) {
  progress.SetMaximum(4);
  progress.SetPosition(0);
  progress.ShowStatus(TWriteStatus::kWriting);
  progress.Yield();
  if (steps >= 1) progress.SetPosition(1);
  if (steps >= 2) progress.SetPosition(2);
  for (int k = 3; k <= steps; ++k) progress.Advance();
  if (complete) {
    progress.ShowStatus(TWriteStatus::kWritten);
    progress.SetPosition(0);
  }
}

struct AftermathCase {
  const char* name;
  bool outputExisted;
  int steps;  // -1: the write has not begun
  bool complete;
  std::string expected;
};

void PrintTo(const AftermathCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildProgressAftermathTest : public ::testing::TestWithParam<AftermathCase> {};

TEST_P(BuildProgressAftermathTest, SaysWhatAFailureLeaves) {
  const AftermathCase& c = GetParam();
  TFailureAftermath aftermath;
  // A text set beforehand shows whether the sink has replaced it.
  aftermath.Set("earlier");
  TBuildProgress progress("out.hdd", c.outputExisted, aftermath, nullptr);
  // Setting the maximum and the position alone must not count as the start of the write, so
  // "earlier" has to survive.
  if (c.steps < 0) {
    progress.SetMaximum(4);
    progress.SetPosition(0);
  } else {
    Drive(progress, c.steps, c.complete);
  }
  EXPECT_EQ(aftermath.Text(), c.expected);
}

const AftermathCase kAftermathCases[] = {
    {"NotBegun", true, -1, false, "earlier"},
    {"FirstArea", true, 0, false, "out.hdd is left as it was"},
    {"LastSlot", true, 3, false, "out.hdd is left as it was"},
    {"NewOutput", false, 2, false, "no file out.hdd was created"},
    {"Done", true, 4, true, ""},
};
INSTANTIATE_TEST_SUITE_P(Steps, BuildProgressAftermathTest, ::testing::ValuesIn(kAftermathCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(BuildProgressTest, DrawsABarThatEndsItsLine) {
  struct {
    int steps;
    bool complete;
    const char* lastDraw;
  } cases[] = {{4, true, "written [##############################] 4/4\n"},
               {2, false, "writing [###############...............] 2/4\n"}};
  for (const auto& c : cases) {
    std::ostringstream bar;
    TFailureAftermath aftermath;
    {
      TBuildProgress progress("out.hdd", true, aftermath, &bar);
      Drive(progress, c.steps, c.complete);
    }
    std::string text = bar.str();
    std::size_t last = text.rfind('\r');
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.substr(last + 1), c.lastDraw);
  }
}

// A shorter line drawn over a longer one is filled with blanks up to the
// longer one's length, counted in characters, not bytes: a UTF-8 label of a
// file's name takes as many columns as it has characters.
TEST(TerminalBarTest, BlanksCoverWhatALongerLineLeft) {
  const struct {
    const char* firstLabel;
    const char* secondLabel;
    const char* lastDraw;
  } cases[] = {
      {"comparing", "verifying", "verifying [##############################] 4/4\n"},
      {"verifying card.hdd", "written",
       "written [##############################] 4/4           \n"},
      {"дискета.fdd", "written", "written [##############################] 4/4    \n"},
      {"written", "дискета.fdd", "дискета.fdd [##############################] 4/4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLabel);
    std::ostringstream out;
    {
      TTerminalBar bar(&out);
      bar.Draw(c.firstLabel, 0, 4, "0/4");
      bar.Draw(c.secondLabel, 4, 4, "4/4");
    }
    const std::string text = out.str();
    const std::size_t last = text.rfind('\r');
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.substr(last + 1), c.lastDraw);
  }
}

}  // namespace
}  // namespace morvane::cli
