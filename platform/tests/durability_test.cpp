// The order in which a commit reaches the disk: the temporary file's content
// is flushed, then it is renamed over the output, then the directory that
// holds the new name is flushed. The system calls are replaced here, in this
// test program alone, by versions that record each call and forward it; the
// rename may also send the process a signal of its own as it begins, the
// moment a user's Ctrl+C can fall on.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/termination_signals.h"
#include "testing/child_wait.h"
#include "testing/temp_dir.h"

namespace {

std::vector<std::string> calls;
bool recording = false;
int failFsyncWith = 0;
int signalAtRename = 0;

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string KindOf(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return "?";
  return S_ISDIR(status.st_mode) ? "directory" : "file";
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (recording) calls.push_back("fsync " + KindOf(fd));
  if (failFsyncWith != 0) {
    errno = failFsyncWith;
    return -1;
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (recording) calls.push_back("rename");
  if (signalAtRename != 0) ::kill(::getpid(), signalAtRename);
  return real(from, to);
}

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

class DurabilityTest : public ::testing::TestWithParam<TTemporaryFile> {
 protected:
  void TearDown() override {
    recording = false;
    failFsyncWith = 0;
    calls.clear();
  }
};

INSTANTIATE_TEST_SUITE_P(TTemporaryFiles, DurabilityTest,
                         ::testing::Values(TTemporaryFile::kUnnamed, TTemporaryFile::kNamed),
                         [](const ::testing::TestParamInfo<TTemporaryFile>& param) {
                           return param.param == TTemporaryFile::kUnnamed ? "Unnamed" : "Named";
                         });

TEST_P(DurabilityTest, FileIsFlushedBeforeTheRenameAndTheDirectoryAfter) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
  TOutputFile output(dir.Name("out.hdd"), GetParam());
  output.Fill(std::byte{0xE5}, 5000);
  recording = true;
  output.Commit();
  recording = false;
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync file", "rename", "fsync directory"}));
}

TEST_P(DurabilityTest, FailedFlushLeavesTheEarlierFile) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
  try {
    TOutputFile output(dir.Name("out.hdd"), GetParam());
    output.Fill(std::byte{0xE5}, 5000);
    failFsyncWith = EIO;
    output.Commit();
    ADD_FAILURE() << "committed";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.UserText(), "flushing the temporary file for " + dir.Name("out.hdd") +
                                      ": Input/output error (I/O error 5)");
  }
  failFsyncWith = 0;
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(10, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

// A signal that falls on the rename waits for it: the new file is in place,
// and the line says so instead of "left as it was".
TEST_P(DurabilityTest, ASignalAtTheRenameWaitsAndTheLineNamesTheNewFile) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
  const std::string errName = dir.Name("stderr.txt");
  const TTemporaryFile temporary = GetParam();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    InstallTerminationCleanup("prog");
    TOutputFile output(dir.Name("out.hdd"), temporary);
    output.Fill(std::byte{0xE5}, 5000);
    signalAtRename = SIGINT;
    output.Commit();
    ::_exit(3);  // not reached: the signal ends the process after the rename
  }
  const int status = testing::WaitForChildEnd(child, "the child signalled at its rename");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  const std::vector<std::uint8_t> err = ReadBytes(errName);
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "prog: interrupted by SIGINT; the save was stopped after these files were put in "
            "place: " +
                dir.Name("out.hdd") + "\n");
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), std::vector<std::uint8_t>(5000, 0xE5));
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"out.hdd", "stderr.txt"}));
}

}  // namespace
}  // namespace morvane
