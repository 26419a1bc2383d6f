// The order in which a commit reaches the disk: the temporary file's content
// is flushed, then it is renamed over the output, then the directory that
// holds the new name is flushed. The system calls are replaced here, in this
// test program alone, by versions that record each call and forward it.

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "testing/temp_dir.h"

namespace {

std::vector<std::string> calls;
bool recording = false;
int failFsyncWith = 0;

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

}  // namespace
}  // namespace morvane
