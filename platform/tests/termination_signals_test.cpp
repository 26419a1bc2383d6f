#include "platform/termination_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/tests/termination_signals_test_texts.h"
#include "testing/child_wait.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::InstallTestTerminationCleanup;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

struct TChildEnd {
  bool signaled = false;
  int number = -1;  // the signal, or the exit status
  std::string err;
};

// Runs the action in a child process with standard error going to a file,
// and tells how the child ended.
TChildEnd RunChild(const std::function<void()>& action) {
  TTempDir capture;
  const std::string errName = capture.Name("stderr.txt");
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    action();
    ::_exit(0);
  }
  const int status = testing::WaitForChildEnd(child, "the child that was to be signalled");
  TChildEnd end;
  end.signaled = WIFSIGNALED(status);
  end.number = end.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
  const std::vector<std::uint8_t> err = ReadBytes(errName);
  end.err.assign(err.begin(), err.end());
  return end;
}

struct TSignalCase {
  int signal;
  const char* name;
  TTemporaryFile temporary;
};

class TerminationTest : public ::testing::TestWithParam<TSignalCase> {};

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest,
                         ::testing::Values(TSignalCase{SIGINT, "SIGINT", TTemporaryFile::kNamed},
                                           TSignalCase{SIGTERM, "SIGTERM", TTemporaryFile::kNamed},
                                           TSignalCase{SIGHUP, "SIGHUP", TTemporaryFile::kNamed},
                                           TSignalCase{SIGTERM, "SIGTERM",
                                                       TTemporaryFile::kUnnamed}),
                         [](const ::testing::TestParamInfo<TSignalCase>& param) {
                           return std::string(param.param.name) +
                                  (param.param.temporary == TTemporaryFile::kNamed ? "Named"
                                                                                   : "Unnamed");
                         });

// In the middle of a save the signal removes the temporary file, leaves the
// earlier output as it was, says so in one line and ends the program by the
// same signal.
TEST_P(TerminationTest, HandlerRemovesTheTemporaryFileAndEndsBySignal) {
  const TSignalCase c = GetParam();
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  TChildEnd end = RunChild([&] {
    InstallTestTerminationCleanup("prog");
    TOutputFile output(dir.Name("out.hdd"), c.temporary);
    output.Fill(std::byte{0}, 200000);
    ::kill(::getpid(), c.signal);
    ::_exit(3);  // not reached: the signal ends the process
  });
  EXPECT_TRUE(end.signaled);
  EXPECT_EQ(end.number, c.signal);
  EXPECT_EQ(end.err, std::string("prog: interrupted by ") + c.name +
                         "; the save was stopped and these files were left as they were: " +
                         dir.Name("out.hdd") + "\n");
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(5000, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

// An event loop is only told; it then ends the same way.
TEST_P(TerminationTest, PipeDefersTheCleanUpToTheLoop) {
  const TSignalCase c = GetParam();
  TTempDir dir;
  TChildEnd end = RunChild([&] {
    SetTerminationTexts(testing::kTestTerminationTexts);
    const int pipe = InstallTerminationPipe("window");
    if (pipe < 0) ::_exit(4);
    TOutputFile output(dir.Name("out.hdd"), c.temporary);
    output.Fill(std::byte{0}, 1000);
    ::kill(::getpid(), c.signal);
    // The handler has only written to the pipe: the temporary file is there.
    const std::size_t expected = output.TemporaryIsNamed() ? 1 : 0;
    if (dir.Listing().size() != expected) ::_exit(5);
    unsigned char number = 0;
    if (::read(pipe, &number, 1) != 1) ::_exit(6);
    EndAfterSignal(number);
  });
  EXPECT_TRUE(end.signaled) << end.number;
  EXPECT_EQ(end.number, c.signal);
  EXPECT_EQ(end.err, std::string("window: interrupted by ") + c.name +
                         "; the save was stopped and these files were left as they were: " +
                         dir.Name("out.hdd") + "\n");
  EXPECT_TRUE(dir.Listing().empty());
}

// Between the outputs of one save (the image in place, its list not yet) the
// line tells which file is new and which was left as it was.
TEST(TerminationSignalTest, TheLineNamesTheOutputsAlreadyInPlace) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  WriteBytes(dir.Name("out.txt"), PatternBytes(50, 2));
  TChildEnd end = RunChild([&] {
    InstallTestTerminationCleanup("prog");
    TOutputFile image(dir.Name("out.hdd"));
    TOutputFile list(dir.Name("out.txt"), TTemporaryFile::kNamed);
    image.Fill(std::byte{7}, 3000);
    list.Fill(std::byte{8}, 30);
    image.Commit();
    ::kill(::getpid(), SIGTERM);
    ::_exit(3);  // not reached: the signal ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.number, SIGTERM);
  EXPECT_EQ(end.err,
            "prog: interrupted by SIGTERM; the save was stopped after these files were "
            "put in place: " +
                dir.Name("out.hdd") + "; these were left as they were: " + dir.Name("out.txt") +
                "\n");
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), std::vector<std::uint8_t>(3000, 7));
  EXPECT_EQ(ReadBytes(dir.Name("out.txt")), PatternBytes(50, 2));
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"out.hdd", "out.txt"}));
}

// An output whose save has ended is no longer named.
TEST(TerminationSignalTest, AnOutputIsNamedUntilItsSaveEnds) {
  TTempDir dir;
  TChildEnd end = RunChild([&] {
    InstallTestTerminationCleanup("prog");
    {
      TOutputFile done(dir.Name("done.fdd"));
      done.Fill(std::byte{1}, 100);
      done.Commit();
    }
    TOutputFile image(dir.Name("new.hdd"));
    image.Fill(std::byte{2}, 100);
    image.Commit();
    ::kill(::getpid(), SIGINT);
    ::_exit(3);  // not reached: the signal ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.err,
            "prog: interrupted by SIGINT; the save was stopped after these files were "
            "put in place: " +
                dir.Name("new.hdd") + "\n");
}

// A signal that comes while the scope lives takes effect when it ends.
TEST(TerminationSignalTest, AHeldSignalWaitsForTheEndOfTheScope) {
  TChildEnd end = RunChild([] {
    InstallTestTerminationCleanup("prog");
    {
      THoldTerminationSignals hold;
      ::kill(::getpid(), SIGHUP);
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "held\n", 5);
    }
    ::_exit(3);  // not reached: the held signal ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.number, SIGHUP);
  EXPECT_EQ(end.err, "held\nprog: interrupted by SIGHUP\n");
}

TEST(TerminationSignalTest, OutsideASaveTheLineNamesNoFile) {
  TChildEnd end = RunChild([] {
    InstallTestTerminationCleanup("prog");
    ::kill(::getpid(), SIGINT);
  });
  EXPECT_TRUE(end.signaled);
  EXPECT_EQ(end.number, SIGINT);
  EXPECT_EQ(end.err, "prog: interrupted by SIGINT\n");
}

// The outputs of a save at the moment of a signal: `placed` are put in place,
// `left` are still being written.
void SaveInProgress(const TTempDir& dir, int placed, int left) {
  // Kept alive until the signal ends the process.
  static std::vector<std::unique_ptr<TOutputFile>> outputs;
  for (int i = 0; i < placed + left; ++i) {
    outputs.push_back(std::make_unique<TOutputFile>(dir.Name("out" + std::to_string(i) + ".hdd")));
    outputs.back()->Fill(std::byte{1}, 100);
  }
  for (int i = 0; i < placed; ++i) outputs[i]->Commit();
}

struct TWordlessCase {
  int placed;
  int left;
  const char* line;  // with A, B, C for the outputs' names
};

// Until a front end gives its words, the line holds the names and no word of
// any language: the placed ones after the signal, the left ones after a ";".
TEST(TerminationSignalTest, WithoutTextsTheLineHoldsOnlyTheNames) {
  const TWordlessCase cases[] = {
      {0, 0, "prog: SIGTERM\n"},
      {1, 0, "prog: SIGTERM: A\n"},
      {1, 2, "prog: SIGTERM: A; B, C\n"},
      {0, 2, "prog: SIGTERM: ; A, B\n"},
  };
  for (const TWordlessCase& c : cases) {
    SCOPED_TRACE(c.line);
    TTempDir dir;
    TChildEnd end = RunChild([&] {
      InstallTerminationCleanup("prog");
      SaveInProgress(dir, c.placed, c.left);
      ::kill(::getpid(), SIGTERM);
      ::_exit(3);  // not reached: the signal ends the process
    });
    std::string expected = c.line;
    for (char letter : {'A', 'B', 'C'}) {
      const std::size_t at = expected.find(letter, 6);
      if (at != std::string::npos) {
        expected.replace(at, 1, dir.Name("out" + std::to_string(letter - 'A') + ".hdd"));
      }
    }
    EXPECT_TRUE(end.signaled) << "exit status " << end.number;
    EXPECT_EQ(end.err, expected);
  }
}

// The patterns put the names where their places are, in any order; a later
// call replaces the earlier patterns; a place with no value stays as written.
TEST(TerminationSignalTest, TheLastTextsSetPutTheNamesInTheirPlaces) {
  TTempDir dir;
  TChildEnd end = RunChild([&] {
    SetTerminationTexts(testing::kTestTerminationTexts);
    SetTerminationTexts({.interrupted = "-",
                         .placed = "-",
                         .placedAndLeft = "[{4}] kept, [{3}] new, {2} to {1} {5}",
                         .left = "-"});
    InstallTerminationCleanup("prog");
    SaveInProgress(dir, 1, 1);
    ::kill(::getpid(), SIGHUP);
    ::_exit(3);  // not reached: the signal ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.err, "[" + dir.Name("out1.hdd") + "] kept, [" + dir.Name("out0.hdd") +
                         "] new, SIGHUP to prog {5}\n");
}

// A program with no name takes the "{1}: " that begins a pattern with it.
TEST(TerminationSignalTest, AnEmptyProgramNameDropsItsPlace) {
  TChildEnd end = RunChild([] {
    InstallTestTerminationCleanup("");
    ::kill(::getpid(), SIGINT);
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.err, "interrupted by SIGINT\n");
}

// A pattern longer than the room for it is cut before a whole character.
TEST(TerminationSignalTest, AnOverlongPatternIsCutBetweenCharacters) {
  std::string pattern = "x";
  for (int i = 0; i < kTerminationTextCapacity; ++i) pattern += "\u044f";  // two bytes each
  TChildEnd end = RunChild([&] {
    SetTerminationTexts({.interrupted = pattern, .placed = "", .placedAndLeft = "", .left = ""});
    InstallTerminationCleanup("prog");
    ::kill(::getpid(), SIGTERM);
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  // The byte at the limit is a character's second byte: the cut comes before it.
  EXPECT_EQ(end.err, pattern.substr(0, kTerminationTextCapacity - 1) + "\n");
}

TEST(TerminationSignalTest, ASignalWithoutANameIsItsNumber) {
  EXPECT_STREQ(SignalName(SIGTERM), "SIGTERM");
  EXPECT_EQ(std::string(SignalName(SIGUSR1)), std::to_string(SIGUSR1));
  EXPECT_STREQ(SignalName(0), "0");
  EXPECT_STREQ(SignalName(127), "127");
  EXPECT_STREQ(SignalName(128), "?");
  EXPECT_STREQ(SignalName(-1), "?");
}

// Over the file-size limit the write fails; the program is not killed.
TEST(TerminationSignalTest, FileSizeLimitMakesTheWriteFail) {
  TTempDir dir;
  TChildEnd end = RunChild([&] {
    InstallTestTerminationCleanup("prog");
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      TOutputFile output(dir.Name("out.hdd"));
      output.Fill(std::byte{0}, 10000);
    } catch (const TIoFailure& failure) {
      ::_exit(failure.SystemError() == EFBIG ? 1 : 2);
    }
    ::_exit(3);
  });
  EXPECT_FALSE(end.signaled) << "killed by signal " << end.number;
  EXPECT_EQ(end.number, 1);
  EXPECT_TRUE(dir.Listing().empty());
}

// While a stop scope lives, each termination signal is only recorded: the
// operation stops between its steps and then ends through the clean-up.
TEST(StopOnSignalsTest, ASignalInTheScopeIsARequestNotAnEnd) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TChildEnd end = RunChild([signal] {
      InstallTestTerminationCleanup("prog");
      TStopOnSignals scope;
      if (TStopOnSignals::Requested() != 0) ::_exit(1);
      ::kill(::getpid(), signal);
      if (TStopOnSignals::Requested() != signal) ::_exit(2);
      EndAfterSignal(TStopOnSignals::Requested());
    });
    EXPECT_TRUE(end.signaled) << "exit status " << end.number;
    EXPECT_EQ(end.number, signal);
    EXPECT_EQ(end.err.rfind("prog: interrupted by SIG", 0), 0U) << end.err;
  }
}

TEST(StopOnSignalsTest, TheCleanUpComesBackAfterTheScope) {
  TChildEnd end = RunChild([] {
    InstallTestTerminationCleanup("prog");
    { TStopOnSignals scope; }
    ::kill(::getpid(), SIGTERM);
    ::_exit(3);  // not reached: the clean-up ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.number, SIGTERM);
  EXPECT_EQ(end.err, "prog: interrupted by SIGTERM\n");
}

// A scope inside another (a wait within a long operation) keeps the outer
// scope's request, and the clean-up comes back only when the outer one ends.
TEST(StopOnSignalsTest, AnInnerScopeKeepsTheOuterRequestAndHandlers) {
  TChildEnd end = RunChild([] {
    InstallTestTerminationCleanup("prog");
    {
      TStopOnSignals outer;
      ::kill(::getpid(), SIGTERM);
      { TStopOnSignals inner; }
      if (TStopOnSignals::Requested() != SIGTERM) ::_exit(1);
      ::kill(::getpid(), SIGINT);  // still a request after the inner scope
      if (TStopOnSignals::Requested() != SIGINT) ::_exit(2);
    }
    ::kill(::getpid(), SIGTERM);
    ::_exit(3);  // not reached: the clean-up ends the process
  });
  EXPECT_TRUE(end.signaled) << "exit status " << end.number;
  EXPECT_EQ(end.number, SIGTERM);
  EXPECT_EQ(end.err, "prog: interrupted by SIGTERM\n");
}

TEST(StopOnSignalsTest, AnIgnoredSignalStaysIgnored) {
  TChildEnd end = RunChild([] {
    std::signal(SIGHUP, SIG_IGN);
    TStopOnSignals scope;
    ::kill(::getpid(), SIGHUP);
    ::_exit(TStopOnSignals::Requested() == 0 ? 0 : 1);
  });
  EXPECT_FALSE(end.signaled);
  EXPECT_EQ(end.number, 0);
}

}  // namespace
}  // namespace morvane
