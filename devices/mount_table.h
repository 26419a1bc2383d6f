#pragma once

// The file systems mounted on this system, as /proc/self/mountinfo tells them.
// Each line there reads
//   ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
// with a space, tab, newline or backslash in a path written as \040, \011,
// \012 or \134.

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TMountEntry {
  // The device number the file system reports. A file system that spans
  // several devices (btrfs) or none (tmpfs) reports a major number of 0; its
  // source then names the device, if any.
  unsigned major = 0;
  unsigned minor = 0;
  std::string mountPoint;
  std::string fileSystem;
  std::string source;

  bool operator==(const TMountEntry&) const = default;
};

// The entries of a mountinfo text, in its order. Lines that do not have the
// shape above are skipped.
std::vector<TMountEntry> ParseMountInfo(std::string_view text);

// The mounts seen by this process. Throws TIoFailure when the table cannot be
// read.
std::vector<TMountEntry> ReadMountTable();

}  // namespace morvane
