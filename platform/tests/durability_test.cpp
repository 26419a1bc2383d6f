// The order in which a commit reaches the disk: the temporary file's content
// is flushed, then it is renamed over the output, then the directory that
// holds the new name is flushed. fsync and rename are replaced, in this test
// program alone, by versions that record each call and forward it
// (testing/sync_interposers.h).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/termination_signals.h"
#include "platform/tests/termination_signals_test_texts.h"
#include "testing/child_wait.h"
#include "testing/sync_interposers.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::syncCalls;
using testing::TTempDir;
using testing::WriteBytes;

class DurabilityTest : public ::testing::TestWithParam<TTemporaryFile> {
 protected:
  void TearDown() override { syncCalls.Reset(); }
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
  syncCalls.recording = true;
  output.Commit();
  syncCalls.recording = false;
  EXPECT_EQ(syncCalls.calls, (std::vector<std::string>{"fsync file", "rename", "fsync directory"}));
}

TEST_P(DurabilityTest, FailedFlushLeavesTheEarlierFile) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
  try {
    TOutputFile output(dir.Name("out.hdd"), GetParam());
    output.Fill(std::byte{0xE5}, 5000);
    syncCalls.failFlushOf = "file";
    syncCalls.failFlushWith = EIO;
    output.Commit();
    ADD_FAILURE() << "committed";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrSystem);
    EXPECT_EQ(failure.SystemError(), EIO);
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kFlushingTemporary, .name = dir.Name("out.hdd")}));
  }
  syncCalls.failFlushOf.clear();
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
    testing::InstallTestTerminationCleanup("prog");
    TOutputFile output(dir.Name("out.hdd"), temporary);
    output.Fill(std::byte{0xE5}, 5000);
    syncCalls.signalAtRename = SIGINT;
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
