#pragma once

// Loop devices and mounts that a test makes over its own temporary files, so
// that device code runs on real block devices without touching one of the
// machine. Each is undone when its object goes, also when the test fails;
// the loop device is set to detach itself when the last user closes it, so
// that even a test that dies leaves none behind. Both need root: a test
// checks Available() and skips where they cannot be made.

#include <fcntl.h>
#include <linux/blkpg.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/child_wait.h"

namespace morvane::testing {

class TLoopDevice {
 public:
  // Why loop devices cannot be made here, or an empty text when they can.
  static std::string WhyUnavailable() {
    if (::geteuid() != 0) return "loop devices need root";
    int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) return std::string("no /dev/loop-control: ") + std::strerror(errno);
    ::close(control);
    return {};
  }

  enum class TAccess { kReadWrite, kReadOnly };

  // Attaches a free loop device to the file. Read-only, the kernel refuses
  // every write to the device, as it does a card whose lock switch is set:
  // the file is attached opened for reading only. Throws std::runtime_error
  // when none can be had.
  explicit TLoopDevice(const std::string& backingFile, TAccess access = TAccess::kReadWrite) {
    const int backing =
        ::open(backingFile.c_str(), (access == TAccess::kReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (backing < 0) Fail("opening " + backingFile);
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
      ::close(backing);
      Fail("opening /dev/loop-control");
    }
    // Another process may take the free device between the two calls: try
    // the next one then.
    for (int attempt = 0; attempt < 20 && device_ < 0; ++attempt) {
      const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
      if (number < 0) break;
      node_ = "/dev/loop" + std::to_string(number);
      device_ = ::open(node_.c_str(), O_RDWR | O_CLOEXEC);
      if (device_ < 0) continue;
      if (::ioctl(device_, LOOP_SET_FD, backing) != 0) {
        ::close(device_);
        device_ = -1;
      }
    }
    ::close(control);
    ::close(backing);
    if (device_ < 0) Fail("attaching a loop device");
    // Partition scanning also drops partitions left by an earlier user of
    // the device, and lets the kernel drop ours when it detaches.
    loop_info64 info{};
    info.lo_flags = LO_FLAGS_AUTOCLEAR | LO_FLAGS_PARTSCAN;
    ::ioctl(device_, LOOP_SET_STATUS64, &info);
  }
  ~TLoopDevice() {
    for (int number : partitions_) Partition(BLKPG_DEL_PARTITION, number, 0, 0);
    ::ioctl(device_, LOOP_CLR_FD, 0);
    ::close(device_);
  }
  TLoopDevice(const TLoopDevice&) = delete;
  TLoopDevice& operator=(const TLoopDevice&) = delete;

  const std::string& Node() const { return node_; }

  // Makes partition `number` over the given bytes of the device, as a
  // partition table would; its node is Node() + "p" + number.
  std::string AddPartition(int number, long long start, long long length) {
    if (!Partition(BLKPG_ADD_PARTITION, number, start, length)) {
      Fail("adding partition to " + node_);
    }
    partitions_.push_back(number);
    const std::string node = node_ + "p" + std::to_string(number);
    // Without a udev daemon the kernel's own device file system makes the
    // node; wait for it, within a deadline.
    const TClock::time_point deadline = TClock::now() + kNodeDeadline;
    struct stat status;
    while (::stat(node.c_str(), &status) != 0) {
      if (TClock::now() >= deadline) {
        throw std::runtime_error(node + " did not appear within " +
                                 std::to_string(kNodeDeadline.count()) + " s");
      }
      ::usleep(10000);
    }
    return node;
  }

 private:
  static constexpr std::chrono::seconds kNodeDeadline{10};

  [[noreturn]] static void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
  }

  bool Partition(int operation, int number, long long start, long long length) {
    blkpg_partition partition{};
    partition.start = start;
    partition.length = length;
    partition.pno = number;
    blkpg_ioctl_arg request{};
    request.op = operation;
    request.datalen = sizeof partition;
    request.data = &partition;
    return ::ioctl(device_, BLKPG, &request) == 0;
  }

  std::string node_;
  int device_ = -1;
  std::vector<int> partitions_;
};

// The file systems a test makes: ext4, and XFS whose files may share blocks
// (reflink), which needs a device of 300 MiB at least.
enum class TFileSystemKind { kExt4, kXfsReflink };

// A file system made on a device and mounted on a directory for as long as
// the object lives.
class TMountedFileSystem {
 public:
  // Why a file system cannot be made and mounted here (no mkfs, not root),
  // or an empty text.
  static std::string WhyUnavailable(TFileSystemKind kind = TFileSystemKind::kExt4) {
    if (::geteuid() != 0) return "mounting needs root";
    if (MkfsPath(kind).empty()) {
      return kind == TFileSystemKind::kExt4 ? "no mkfs.ext4 (Debian package e2fsprogs)"
                                            : "no mkfs.xfs (Debian package xfsprogs)";
    }
    return {};
  }

  // Makes an empty file system on the device and leaves it unmounted.
  static void MakeFileSystem(const std::string& device,
                             TFileSystemKind kind = TFileSystemKind::kExt4) {
    const std::string mkfs = MkfsPath(kind);
    std::vector<const char*> argv{mkfs.c_str(), "-q", "-F", device.c_str(), nullptr};
    if (kind == TFileSystemKind::kXfsReflink) {
      argv = {mkfs.c_str(), "-q", "-f", "-m", "reflink=1", device.c_str(), nullptr};
    }
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execv(argv[0], const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    if (child < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    const int status = WaitForChildEnd(child, mkfs + " on " + device);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw std::runtime_error(mkfs + " failed on " + device);
    }
  }

  TMountedFileSystem(const std::string& device, const std::string& directory,
                     TFileSystemKind kind = TFileSystemKind::kExt4)
      : directory_(directory) {
    MakeFileSystem(device, kind);
    const char* type = kind == TFileSystemKind::kExt4 ? "ext4" : "xfs";
    if (::mount(device.c_str(), directory.c_str(), type, 0, nullptr) != 0) {
      throw std::runtime_error("mounting " + device + ": " + std::strerror(errno));
    }
  }
  ~TMountedFileSystem() {
    if (::umount(directory_.c_str()) != 0) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  TMountedFileSystem(const TMountedFileSystem&) = delete;
  TMountedFileSystem& operator=(const TMountedFileSystem&) = delete;

 private:
  static std::string MkfsPath(TFileSystemKind kind) {
    const bool ext4 = kind == TFileSystemKind::kExt4;
    for (const char* path :
         ext4 ? std::vector<const char*>{"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"}
              : std::vector<const char*>{"/usr/sbin/mkfs.xfs", "/sbin/mkfs.xfs"}) {
      if (::access(path, X_OK) == 0) return path;
    }
    return {};
  }

  std::string directory_;
};

}  // namespace morvane::testing
