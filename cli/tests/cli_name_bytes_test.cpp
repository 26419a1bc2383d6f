// A name that holds a byte that is not UTF-8, as a Linux file name may: the
// program takes it as the bytes it is, or, where its build cannot reach such
// a name, refuses it saying so, never as a file that is not there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

TEST_F(CliTest, ANameThatIsNotUtf8IsTakenOrRefusedPlainly) {
  const std::string name = Make("g\xFF.fdd", FloppyImage({}, 819200));
  TCliRun run = RunMorvaneCli({"inspect", name});
  EXPECT_EQ(run.err.find("File not found"), std::string::npos) << run.err;
  if (std::getenv("MORVANE_CLI_COMMAND") == nullptr || run.exitCode == 0) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "Floppy: " + name + "\n"));
  } else {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "g\\xFF.fdd: its bytes are not UTF-8")) << run.err;
  }
}

}  // namespace
}  // namespace morvane::cli::testing
