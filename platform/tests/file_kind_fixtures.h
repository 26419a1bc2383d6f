#pragma once

// Names that hold something other than a regular file, made inside a test's
// own temporary directory: a FIFO, a socket, a character device node (only
// as root) and a block device node over a loop device on the test's own file
// (only as root, with loop devices).

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "testing/temp_dir.h"

namespace morvane::testing {

inline bool MakeFifo(const std::string& name) {
  return ::mkfifo(name.c_str(), 0644) == 0;
}

// A socket bound to the name; the name stays after the socket is closed.
inline bool MakeSocket(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// A node of the character device 1:5 (the zero device: endless zero bytes,
// size 0). Needs the super-user.
inline bool MakeZeroDeviceNode(const std::string& name) {
  return ::geteuid() == 0 && ::mknod(name.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
}

// A loop device over a file of the test's own, and a block device node for it
// in the test's directory. Detached when the object goes.
class LoopDevice {
 public:
  LoopDevice(const TTempDir& dir, std::int64_t size) {
    if (::geteuid() != 0) return;
    const std::string backing = dir.Name("loop-backing.img");
    MakeSizedFile(backing, size);
    const std::string answer = dir.Name("loop-name.txt");
    const std::string command =
        "losetup -f --show '" + backing + "' > '" + answer + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return;
    std::ifstream(answer) >> device_;
    struct stat status;
    if (device_.empty() || ::stat(device_.c_str(), &status) != 0) return;
    node_ = dir.Name("card");
    if (::mknod(node_.c_str(), S_IFBLK | 0644, status.st_rdev) != 0) node_.clear();
  }
  ~LoopDevice() {
    if (!device_.empty()) {
      const std::string command = "losetup -d '" + device_ + "' 2>/dev/null";
      [[maybe_unused]] int ignored = std::system(command.c_str());
    }
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // The node in the test's directory; empty when none could be made.
  const std::string& Node() const { return node_; }

 private:
  std::string device_;
  std::string node_;
};

}  // namespace morvane::testing
