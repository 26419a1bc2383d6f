// The device file a card is written through, on the tests' own files and
// loop devices.

#include "devices/device_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/io_failure.h"
#include "testing/child_wait.h"
#include "testing/io_failure_code.h"
#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::FailureCode;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TLoopDevice;
using testing::TMountedFileSystem;
using testing::TTempDir;
using testing::WriteBytes;

// Checks how TDeviceFile opens, reads, writes and refuses, first on ordinary files and then on a
// loop device backed by card.img. Bytes written through the device node are looked up again in the
// backing file, by a path that does not use the class. Failures arrive as TIoFailure and are
// turned into plain values: SystemFailure gives the system's error and the step, FailureCode the
// program's own code. The loop tests share a fixture that sets up a new device for each test, and
// they skip where loop devices or mounts are not available.
constexpr std::int64_t kMiB = 1 << 20;

// The system's error number of the failure, and its step.
std::pair<int, TIoStep> SystemFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const TIoFailure& failure) {
    return {failure.SystemError(), failure.Step()};
  }
  // An action that does not throw gives error 0, so a comparison with EBUSY fails instead of
  // passing unnoticed.
  return {0, {}};
}

std::vector<std::byte> AsBytes(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::byte> converted(bytes.size());
  // Converted one by one, because a std::uint8_t does not turn into a std::byte implicitly.
  std::transform(bytes.begin(), bytes.end(), converted.begin(),
                 [](std::uint8_t byte) { return std::byte{byte}; });
  return converted;
}

TEST(DeviceFileTest, ReadsAndWritesARegularFileInPlace) {
  TTempDir dir;
  WriteBytes(dir.Name("card.img"), PatternBytes(3000, 1));
  {
    TDeviceFile file(dir.Name("card.img"), TDeviceAccess::kWriteExclusive);
    EXPECT_EQ(file.Size(), 3000);
    EXPECT_FALSE(file.IsBlockDevice());
    std::vector<std::byte> block(100);
    file.ReadAt(1000, block);
    EXPECT_EQ(std::to_integer<int>(block[0]), PatternBytes(3000, 1)[1000]);
    // 2950 + 50 = 3000, so this write ends exactly at the end of the file and does not change its
    // size.
    file.WriteAt(2950, AsBytes(PatternBytes(50, 9)));
    file.Flush();
    try {
      // Only 10 of the 100 bytes asked for exist from 2990 on; a short read must be reported as a
      // failure, not returned as success.
      file.ReadAt(2990, block);
      ADD_FAILURE() << "read past the end";
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
      EXPECT_EQ(
          failure.Step(),
          (TIoStep{.kind = TIoStepKind::kReadingAt, .name = dir.Name("card.img"), .offset = 2990}));
    }
    file.Close();
  }
  std::vector<std::uint8_t> expected = PatternBytes(3000, 1);
  std::vector<std::uint8_t> tail = PatternBytes(50, 9);
  std::copy(tail.begin(), tail.end(), expected.begin() + 2950);
  EXPECT_EQ(ReadBytes(dir.Name("card.img")), expected);
}

TEST(DeviceFileTest, OnlyBlockDevicesAndRegularFilesOpen) {
  TTempDir dir;
  ASSERT_EQ(::mkfifo(dir.Name("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Name("dir"));
  // A FIFO is refused before it is opened, so nothing waits for a writer.
  for (const char* name : {"fifo", "dir"}) {
    try {
      // The temporary would be closed again at the end of this statement; only the constructor's
      // refusal matters.
      TDeviceFile(dir.Name(name), TDeviceAccess::kRead);
      ADD_FAILURE() << name << " opened";
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrNotAFile);
      EXPECT_EQ(failure.Step(), (TIoStep{.kind = TIoStepKind::kOpening, .name = dir.Name(name)}));
      EXPECT_EQ(failure.Reason().fileKind,
                std::string(name) == "fifo" ? TFileKind::kFifo : TFileKind::kDirectory);
      EXPECT_EQ(failure.Reason().need, TFileNeed::kDeviceOrFile);
    }
  }
  EXPECT_EQ(FailureCode([&] { TDeviceFile(dir.Name("none"), TDeviceAccess::kRead); }),
            kErrFileNotFound);
}

class LoopFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test meets a null loop_.
    if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    WriteBytes(dir_.Name("card.img"), PatternBytes(4 * kMiB, 3));
    loop_ = std::make_unique<TLoopDevice>(dir_.Name("card.img"));
  }

  TTempDir dir_;
  // Declared after dir_ and so destroyed before it: the device goes while the directory with its
  // backing file still exists.
  std::unique_ptr<TLoopDevice> loop_;
};

TEST_F(LoopFileTest, TakesTheDevicesTrueSizeAndWritesThrough) {
  {
    TDeviceFile card(loop_->Node(), TDeviceAccess::kWriteExclusive);
    EXPECT_TRUE(card.IsBlockDevice());
    EXPECT_EQ(card.Size(), 4 * kMiB);
    card.WriteAt(kMiB, AsBytes(PatternBytes(kMiB, 5)));
    card.Flush();
    // Follows the flush, in the card writer's order, so that the read below is not simply answered
    // from the pages just written.
    card.ForgetCache();
    std::vector<std::byte> block(static_cast<std::size_t>(kMiB));
    card.ReadAt(kMiB, block);
    EXPECT_TRUE(block == AsBytes(PatternBytes(kMiB, 5)));
    card.Close();
  }
  std::vector<std::uint8_t> file = ReadBytes(dir_.Name("card.img"));
  std::vector<std::uint8_t> expected = PatternBytes(4 * kMiB, 3);
  std::vector<std::uint8_t> written = PatternBytes(kMiB, 5);
  // Only the second MiB may differ; the old bytes on both sides of it must have survived.
  std::copy(written.begin(), written.end(), expected.begin() + kMiB);
  EXPECT_TRUE(file == expected) << "the backing file lacks the written block";
}

TEST_F(LoopFileTest, WritingIsExclusive) {
  // An unmounted file system on the card, so that only the open file can
  // keep it from being mounted.
  const bool canMount = TMountedFileSystem::WhyUnavailable().empty();
  // Has to come before the exclusive open below, which would be in the way of another writer.
  if (canMount) TMountedFileSystem::MakeFileSystem(loop_->Node());
  const std::string mountPoint = dir_.Name("mnt");
  std::filesystem::create_directory(mountPoint);
  auto mountCard = [&] {
    return ::mount(loop_->Node().c_str(), mountPoint.c_str(), "ext4", MS_RDONLY, nullptr);
  };

  TDeviceFile card(loop_->Node(), TDeviceAccess::kWriteExclusive);
  EXPECT_EQ(SystemFailure([&] { TDeviceFile(loop_->Node(), TDeviceAccess::kWriteExclusive); }),
            std::pair(EBUSY, TIoStep{.kind = TIoStepKind::kOpening, .name = loop_->Node()}));
  // Reading beside it is fine.
  EXPECT_EQ(TDeviceFile(loop_->Node(), TDeviceAccess::kRead).Size(), 4 * kMiB);
  if (!canMount) return;
  // errno is copied right after the mount, since the umount or the checks that follow may
  // overwrite it.
  errno = 0;
  const int whileOpen = mountCard();
  const int whileOpenError = errno;
  // An unexpected mount is undone before the check reports it, so that a failing test leaves
  // nothing mounted.
  if (whileOpen == 0) ::umount(mountPoint.c_str());
  EXPECT_NE(whileOpen, 0) << "mounted while open for writing";
  EXPECT_EQ(whileOpenError, EBUSY) << std::strerror(whileOpenError);

  // The same mount succeeds once the file is closed.
  card.Close();
  const int afterClose = mountCard();
  const int afterCloseError = errno;
  if (afterClose == 0) ::umount(mountPoint.c_str());
  EXPECT_EQ(afterClose, 0) << "not mounted after closing: " << std::strerror(afterCloseError);
}

TEST_F(LoopFileTest, AMountedDeviceIsBusy) {
  if (std::string why = TMountedFileSystem::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  std::filesystem::create_directory(dir_.Name("mnt"));
  // The reverse of the test above: here the mount holds the device first, and has to last until
  // the open is tried.
  TMountedFileSystem mounted(loop_->Node(), dir_.Name("mnt"));
  EXPECT_EQ(
      SystemFailure([&] { TDeviceFile(loop_->Node(), TDeviceAccess::kWriteExclusive); }).first,
      EBUSY);
}

// Another user, who is not in the device's group, may not write it.
TEST_F(LoopFileTest, AUserWithoutPermissionIsDenied) {
  struct stat status {};
  ASSERT_EQ(::stat(loop_->Node().c_str(), &status), 0);
  // With write permission for everyone, user 65534 would be let in and the test would prove
  // nothing.
  if (status.st_mode & S_IWOTH) GTEST_SKIP() << loop_->Node() << " is writable by everyone";
  // The identity is given up in a child, because a process that has dropped the super-user this
  // way cannot take it back for later tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without the super-user's groups, which might let it write the device.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(FailureCode([&] { TDeviceFile(loop_->Node(), TDeviceAccess::kWriteExclusive); }));
  }
  const int result = testing::WaitForChildEnd(child, "the child running as user 65534");
  ASSERT_TRUE(WIFEXITED(result));
  // The failure code travels as the exit status, which keeps only 8 bits, so this works for codes
  // up to 255.
  EXPECT_EQ(WEXITSTATUS(result), kErrAccessDenied);
}

}  // namespace
}  // namespace morvane
