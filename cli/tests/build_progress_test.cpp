#include "cli/build_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "image/writing/image_writer.h"

namespace morvane::cli {
namespace {

TBuildSteps TwoFloppies() {
  return {"out.hdd", "m.img", "b.com", {"a.fdd", "c.fdd"}, "out.txt", true};
}

// Drives the sink as the Save command does, up to the given number of
// progress steps (MBR, boot, slots), and stops there as a failure would.
void Drive(TBuildProgress& progress, int steps, bool complete) {
  progress.SetMaximum(4);
  progress.SetPosition(0);
  progress.ShowStatus(kStatusWriting);
  progress.Yield();
  if (steps >= 1) progress.SetPosition(1);
  if (steps >= 2) progress.SetPosition(2);
  for (int k = 3; k <= steps; ++k) progress.Advance();
  if (complete) {
    progress.ShowStatus(kStatusWritten);
    progress.SetPosition(0);
  }
}

struct PlaceCase {
  const char* name;
  int steps;
  bool complete;
  std::string expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildProgressPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BuildProgressPlaceTest, NamesTheFileBeingCopied) {
  TFailurePlace place;
  TBuildProgress progress(TwoFloppies(), place, nullptr);
  Drive(progress, GetParam().steps, GetParam().complete);
  EXPECT_EQ(place.Describe("Reason."), GetParam().expected);
}

const PlaceCase kPlaceCases[] = {
    {"Mbr", 0, false, "out.hdd: writing stopped while copying the MBR source m.img: Reason."},
    {"Boot", 1, false, "out.hdd: writing stopped while copying the boot source b.com: Reason."},
    {"FirstSlot", 2, false, "out.hdd: writing stopped while copying FDD image 1 a.fdd: Reason."},
    {"LastSlot", 3, false, "out.hdd: writing stopped while copying FDD image 2 c.fdd: Reason."},
    {"Completing", 4, false, "out.hdd: writing stopped while completing it: Reason."},
    {"Done", 4, true, "out.hdd: Reason."},
};
INSTANTIATE_TEST_SUITE_P(Steps, BuildProgressPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(BuildProgressTest, DrawsABarThatEndsItsLine) {
  struct {
    int steps;
    bool complete;
    const char* lastDraw;
  } cases[] = {{4, true, "Файл записан. [##############################] 4/4  \n"},
               {2, false, "Запись файла... [###############...............] 2/4\n"}};
  for (const auto& c : cases) {
    std::ostringstream bar;
    TFailurePlace place;
    {
      TBuildProgress progress(TwoFloppies(), place, &bar);
      Drive(progress, c.steps, c.complete);
    }
    std::string text = bar.str();
    std::size_t last = text.rfind('\r');
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.substr(last + 1), c.lastDraw);
  }
}

}  // namespace
}  // namespace morvane::cli
