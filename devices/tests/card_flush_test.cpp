// The order in which a card write reaches the card: every block is written,
// then the card is flushed, then its cached pages are dropped, and only then
// is it read back, so that the read-back sees the card and not the system's
// cache. A stopped write is flushed too, and not read back. The system calls
// are replaced here, in this test program alone, by versions that record each
// call on the card's file and forward it.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/card_writer.h"
#include "devices/device_file.h"
#include "disk/disk_layout.h"
#include "testing/temp_dir.h"

namespace {

// The card's inode while a test records; 0 records nothing.
ino_t cardInode = 0;
std::vector<std::string> calls;

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Records the call when it concerns the card, once for a run of the same.
void Record(int fd, const char* call) {
  struct stat status;
  if (cardInode == 0 || ::fstat(fd, &status) != 0 || status.st_ino != cardInode) return;
  if (calls.empty() || calls.back() != call) calls.emplace_back(call);
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  Record(fd, "flush");
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  Record(fd, "flush");
  return real(fd);
}

extern "C" int posix_fadvise(int fd, off_t offset, off_t length, int advice) noexcept {
  static auto real = Real<int (*)(int, off_t, off_t, int)>("posix_fadvise");
  if (advice == POSIX_FADV_DONTNEED) Record(fd, "drop cache");
  return real(fd, offset, length, advice);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  Record(fd, "write");
  return real(fd, data, size, offset);
}

extern "C" ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  Record(fd, "read");
  return real(fd, data, size, offset);
}

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::TTempDir;
using testing::WriteBytes;

class StoppingSink : public TCardWriteSink {
 public:
  void Progress(TCardWriteStage, const TCardWriteCounts& counts) override { last_ = counts; }
  bool StopRequested() override { return stopAfter_ > 0 && last_.compared >= stopAfter_; }

  std::int64_t stopAfter_ = 0;  // bytes compared before a stop; 0: none

 private:
  TCardWriteCounts last_;
};

// The calls on the card after its last write.
std::vector<std::string> AfterTheLastWrite() {
  std::vector<std::string> after;
  for (const std::string& call : calls) {
    if (call == "write") {
      after.clear();
    } else {
      after.push_back(call);
    }
  }
  return after;
}

class CardFlushTest : public ::testing::Test {
 protected:
  void TearDown() override {
    cardInode = 0;
    calls.clear();
  }

  // Writes an image of 3 slots over a card of other bytes.
  TCardWriteResult Write(StoppingSink& sink) {
    const std::int64_t imageSize = HddImageSize(3);
    WriteBytes(dir_.Name("image.hdd"), PatternBytes(imageSize, 1));
    WriteBytes(dir_.Name("card.img"), PatternBytes(imageSize, 2));
    struct stat status;
    if (::stat(dir_.Name("card.img").c_str(), &status) != 0) ADD_FAILURE() << "no card";
    TDeviceFile image(dir_.Name("image.hdd"), TDeviceAccess::kRead);
    TDeviceFile card(dir_.Name("card.img"), TDeviceAccess::kWriteExclusive);
    cardInode = status.st_ino;
    const TCardWriteResult result = WriteCard(image, imageSize, card, sink);
    cardInode = 0;
    return result;
  }

  TTempDir dir_;
};

TEST_F(CardFlushTest, ACompletedWriteIsFlushedBeforeTheCacheIsDroppedAndTheCardReadBack) {
  StoppingSink sink;
  const TCardWriteResult result = Write(sink);
  ASSERT_FALSE(result.Stopped());
  ASSERT_GT(result.counts.verified, 0);
  EXPECT_EQ(AfterTheLastWrite(), (std::vector<std::string>{"flush", "drop cache", "read"}));
}

TEST_F(CardFlushTest, AStoppedWriteIsFlushedAndNotReadBack) {
  StoppingSink sink;
  sink.stopAfter_ = 2 * kCardBlockSize;
  const TCardWriteResult result = Write(sink);
  ASSERT_EQ(result.stoppedIn, TCardWriteStage::kComparing);
  EXPECT_EQ(AfterTheLastWrite(), (std::vector<std::string>{"flush"}));
}

}  // namespace
}  // namespace morvane
