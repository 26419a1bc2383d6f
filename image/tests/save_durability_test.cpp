// The order in which a save's image and list reach the disk: both temporary
// files are flushed before the first rename, so that a list that cannot be
// flushed leaves the earlier image and list as they were. fsync and rename
// are replaced, in this test program alone, by versions that record each
// call and forward it (testing/sync_interposers.h).

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disk/disk_layout.h"
#include "image/writing/image_writer.h"
#include "image_fixture.h"
#include "platform/io_failure.h"
#include "testing/sync_interposers.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::syncCalls;
using testing::TImageFixture;
using testing::TRecordingSink;
using testing::WriteBytes;

// The file by its size: an image holds at least the MBR and boot areas, a
// list a few lines.
std::string KindOf(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return "?";
  if (S_ISDIR(status.st_mode)) return "directory";
  return status.st_size >= kFirstSlotOffset ? "image" : "list";
}

class SaveDurabilityTest : public ::testing::Test, public TImageFixture {
 protected:
  void SetUp() override {
    syncCalls.kindOf = KindOf;
    Fill(Source("cf.img", 1024, 1), Source("os.com", 300, 2),
         {Source("a.fdd", 839680, 3), Source("b.fdd", 819200, 4)});
    WriteBytes(dir.Name("card.hdd"), PatternBytes(HddImageSize(1), 5));
    WriteBytes(dir.Name("card.txt"), PatternBytes(100, 6));
  }
  void TearDown() override { syncCalls.Reset(); }
  void Save() {
    TRecordingSink sink;
    syncCalls.recording = true;
    Write(dir.Name("card.hdd"), TListOptions{}, sink);
    syncCalls.recording = false;
  }
};

TEST_F(SaveDurabilityTest, BothFilesAreFlushedBeforeTheFirstRename) {
  const std::vector<std::string>& calls = syncCalls.calls;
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
  const std::vector<std::string>& calls = syncCalls.calls;
  for (const char* kind : {"image", "list"}) {
    SCOPED_TRACE(kind);
    syncCalls.failFlushOf = kind;
    EXPECT_THROW(Save(), TIoFailure);
    syncCalls.recording = false;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 0)
        << ::testing::PrintToString(calls);
    EXPECT_EQ(ReadBytes(dir.Name("card.hdd")), PatternBytes(HddImageSize(1), 5));
    EXPECT_EQ(ReadBytes(dir.Name("card.txt")), PatternBytes(100, 6));
    syncCalls.calls.clear();
  }
}

}  // namespace
}  // namespace morvane
