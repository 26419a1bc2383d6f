#pragma once

#include <sys/types.h>

#include <string>

namespace morvane {

// What a file of this mode is, for messages: "a regular file", "a directory",
// "a block device", "a character device", "a FIFO", "a socket".
std::string FileKindText(mode_t mode);

}  // namespace morvane
