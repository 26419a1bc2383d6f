#pragma once

namespace morvane {

// Makes the file open as `destination` (for writing, empty) share every block
// of the file open as `source`, as the file system's reflink does (FICLONE:
// XFS with reflink, btrfs). False, with nothing changed, where the file
// system cannot (another file system, ext4, tmpfs) or the system has no such
// call (the browser's files).
bool ShareBlocks(int destination, int source);

}  // namespace morvane
