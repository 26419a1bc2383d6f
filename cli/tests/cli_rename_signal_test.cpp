// A signal that falls on the rename at the end of a save: the program runs
// with a rename that sends it SIGINT as it begins (signal_at_rename.cpp), so
// that the moment is the same in every run. What the program says of each
// file matches what the disk holds.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "cli/tests/cli_fixture.h"
#include "testing/child_wait.h"

namespace morvane::cli::testing {
namespace {

struct TRenameSignalEnd {
  int signal = 0;       // the signal that ended the program, or 0
  int exitStatus = -1;  // its exit status when no signal ended it
  std::string err;
};

class CliRenameSignalTest : public CliTest {
 protected:
  void SetUp() override {
    if (std::getenv("MORVANE_CLI_COMMAND") != nullptr) {
      GTEST_SKIP() << "the rename that sends a signal is linked into the native program only";
    }
  }

  // Runs the program with SIGINT sent at the rename onto `signalledName`.
  TRenameSignalEnd Run(const std::vector<std::string>& arguments,
                       const std::string& signalledName) {
    const std::string errName = Name("stderr.txt");
    std::vector<std::string> argv{MORVANE_CLI_SIGNAL_AT_RENAME_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int nothing = ::open("/dev/null", O_RDWR);
      const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (nothing < 0 || err < 0) ::_exit(127);
      ::dup2(nothing, STDIN_FILENO);
      ::dup2(nothing, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::setenv("MORVANE_TEST_SIGNAL_AT_RENAME", signalledName.c_str(), 1);
      // The line checked is the English one, whatever the machine's locale.
      ::setenv("LANGUAGE", "en", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    const int status = morvane::testing::WaitForChildEnd(child, "morvane-cli");
    TRenameSignalEnd end;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
    const Bytes err = ReadBytes(errName);
    end.err.assign(err.begin(), err.end());
    std::filesystem::remove(errName);
    return end;
  }
};

// A build puts the image in place, then the list: a signal at the image's
// rename leaves a new image beside the old list, one at the list's rename
// two new files, and the line tells each as it is.
TEST_F(CliRenameSignalTest, ABuildSaysWhichFilesAreNew) {
  const struct {
    const char* signalledAt;
    bool listIsNew;
    const char* tail;  // what the line says after the files put in place
  } cases[] = {
      {"out.hdd", false, "; these were left as they were: "},
      {"out.txt", true, ", "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signalledAt);
    const Bytes earlierImage = PatternBytes(300, 9);
    const Bytes earlierList = PatternBytes(30, 8);
    Make("out.hdd", earlierImage);
    Make("out.txt", earlierList);
    const std::vector<std::string> arguments{"build",
                                             "-o",
                                             Name("out.hdd"),
                                             "--mbr",
                                             Make("mbr.img", PatternBytes(1024, 1)),
                                             "--boot",
                                             Make("os.com", PatternBytes(300, 2)),
                                             Make("a.fdd", PatternBytes(819200, 3)),
                                             "--yes"};
    const TRenameSignalEnd end = Run(arguments, Name(c.signalledAt));
    EXPECT_EQ(end.signal, SIGINT) << "exit status " << end.exitStatus << ": " << end.err;
    EXPECT_TRUE(Contains(end.err,
                         "morvane-cli: interrupted by SIGINT; the save was stopped after "
                         "these files were put in place: " +
                             Name("out.hdd") + c.tail + Name("out.txt") + "\n"));
    EXPECT_EQ(Read("out.hdd").size(), static_cast<std::size_t>(ImageSize(1)));
    EXPECT_EQ(Read("out.txt") != earlierList, c.listIsNew);
    EXPECT_EQ(dir_.Listing(),
              (std::vector<std::string>{"a.fdd", "mbr.img", "os.com", "out.hdd", "out.txt"}));
  }
}

}  // namespace
}  // namespace morvane::cli::testing
