// The helper that runs morvane-cli for the end-to-end tests: a child that
// cannot get as far as running the program is reported as such, never as
// an exit status of the program's own.

#include "cli/tests/cli_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

TEST_F(CliTest, AChildThatCannotStartTheProgramIsReportedAsSuch) {
  const struct {
    const char* name;
    TCliSetup setup;
    std::string message;
  } cases[] = {
      {"work directory", WorkingIn(Name("none")),
       "morvane-cli was not started: changing to the directory " + Name("none") +
           ": No such file or directory"},
      {"standard output", WritingTo(Name("none/out.txt")),
       "morvane-cli was not started: opening " + Name("none/out.txt") +
           " for standard output: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const TCliRun run = RunMorvaneCli({"--help"}, c.setup);
      ADD_FAILURE() << "reported as a run with status " << run.exitCode;
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(failure.what(), c.message);
    }
  }
}

TEST_F(CliTest, ARunAsAnotherUserStartsACopyThatUserMayReach) {
  if (::geteuid() != 0) GTEST_SKIP() << "taking another user's place needs root";
  // The program itself may lie where that user may not go; the run must
  // not depend on it.
  const TCliRun run = RunMorvaneCli({"--help"}, AsUser(65534));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "build"));
}

TEST_F(CliTest, AccessOfAnotherUserIsJudgedOnTheWholeWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "taking another user's place needs root";
  std::filesystem::create_directories(Name("closed/inner"));
  Make("closed/inner/file", {1});
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(Name("closed"), std::filesystem::perms::owner_all);
  std::filesystem::permissions(Name("closed/inner"), std::filesystem::perms::all);
  std::filesystem::permissions(Name("closed/inner/file"), std::filesystem::perms::all);
  if (std::string why = WhyUserCannotAccess(65534, dir_.Path().string(), X_OK); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(WhyUserCannotAccess(65534, Name("closed/inner/file"), R_OK),
            "user 65534 may not enter the directory " + Name("closed"));
  std::filesystem::permissions(Name("closed"), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(WhyUserCannotAccess(65534, Name("closed/inner/file"), R_OK), "");
  std::filesystem::permissions(Name("closed/inner/file"), std::filesystem::perms::owner_all);
  EXPECT_EQ(WhyUserCannotAccess(65534, Name("closed/inner/file"), R_OK),
            "user 65534 may not read " + Name("closed/inner/file"));
}

}  // namespace
}  // namespace morvane::cli::testing
