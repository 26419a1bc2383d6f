#pragma once

// Which version of a file the window or the page read: the file system's
// device and inode, the size and the modification time. A save over a file
// that changed since, and a card write of such an image, ask first.

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

struct TFileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const TFileVersion&) const = default;
};

// The version the name holds now; nothing when no file is there.
std::optional<TFileVersion> FileVersionOf(const std::string& fullName);

// What changed from `before` to `now`, in the reader's language, for a
// question or the status bar: "the file was deleted", "the file was replaced
// by another", "size 41984 -> 845824 bytes", "another modification time".
std::string VersionChangeText(const TFileVersion& before, const std::optional<TFileVersion>& now);

}  // namespace morvane
