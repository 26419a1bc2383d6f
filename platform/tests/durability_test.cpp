// The order in which a commit reaches the disk: the temporary file's content
// is flushed, then it is renamed over the output, then the directory that
// holds the new name is flushed. fsync and rename are replaced, in this test
// program alone, by versions that record each call and forward it
// (testing/sync_interposers.h).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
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
    EXPECT_EQ(failure.UserText(), "flushing the temporary file for " + dir.Name("out.hdd") +
                                      ": Input/output error (I/O error 5)");
  }
  syncCalls.failFlushOf.clear();
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(10, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

}  // namespace
}  // namespace morvane
