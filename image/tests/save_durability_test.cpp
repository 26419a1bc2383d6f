// The order in which a save's image and list reach the disk: both temporary
// files are flushed before the first rename, so that a list that cannot be
// flushed leaves the earlier image and list as they were. fsync and rename
// are replaced here, in this test program alone, by versions that record
// each call and forward it.

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disk/disk_layout.h"
#include "image/writing/image_writer.h"
#include "image_fixture.h"
#include "platform/io_failure.h"

namespace {

std::vector<std::string> calls;
bool recording = false;
// The kind of file ("image" or "list") whose flush fails, or empty.
std::string failFlushOf;

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The file by its size: an image holds at least the MBR and boot areas, a
// list a few lines.
std::string KindOf(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return "?";
  if (S_ISDIR(status.st_mode)) return "directory";
  return status.st_size >= morvane::kFirstSlotOffset ? "image" : "list";
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  const std::string kind = KindOf(fd);
  if (recording) calls.push_back("fsync " + kind);
  if (recording && kind == failFlushOf) {
    errno = EIO;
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
using testing::TImageFixture;
using testing::TRecordingSink;
using testing::WriteBytes;

class SaveDurabilityTest : public ::testing::Test, public TImageFixture {
 protected:
  void SetUp() override {
    Fill(Source("cf.img", 1024, 1), Source("os.com", 300, 2),
         {Source("a.fdd", 839680, 3), Source("b.fdd", 819200, 4)});
    WriteBytes(dir.Name("card.hdd"), PatternBytes(HddImageSize(1), 5));
    WriteBytes(dir.Name("card.txt"), PatternBytes(100, 6));
  }
  void TearDown() override {
    recording = false;
    failFlushOf.clear();
    calls.clear();
  }
  void Save() {
    TRecordingSink sink;
    recording = true;
    WriteHddImage(table, dir.Name("card.hdd"), "0100h", TListOptions{}, sink);
    recording = false;
  }
};

TEST_F(SaveDurabilityTest, BothFilesAreFlushedBeforeTheFirstRename) {
  Save();
  const auto firstRename = std::find(calls.begin(), calls.end(), "rename");
  ASSERT_NE(firstRename, calls.end());
  EXPECT_NE(std::find(calls.begin(), firstRename, "fsync image"), firstRename)
      << ::testing::PrintToString(calls);
  EXPECT_NE(std::find(calls.begin(), firstRename, "fsync list"), firstRename)
      << ::testing::PrintToString(calls);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 2);
  EXPECT_EQ(ReadBytes(dir.Name("card.hdd")).size(), static_cast<std::size_t>(HddImageSize(2)));
}

// A flush that fails, of either file, leaves the earlier image and list.
TEST_F(SaveDurabilityTest, AFailedFlushOfEitherFileLeavesBothEarlierFiles) {
  for (const char* kind : {"image", "list"}) {
    SCOPED_TRACE(kind);
    failFlushOf = kind;
    EXPECT_THROW(Save(), TIoFailure);
    recording = false;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 0)
        << ::testing::PrintToString(calls);
    EXPECT_EQ(ReadBytes(dir.Name("card.hdd")), PatternBytes(HddImageSize(1), 5));
    EXPECT_EQ(ReadBytes(dir.Name("card.txt")), PatternBytes(100, 6));
    calls.clear();
  }
}

}  // namespace
}  // namespace morvane
