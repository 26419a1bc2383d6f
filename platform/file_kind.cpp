/*
 * Turns a stat mode into a phrase with its article, ready to stand after "Is " in a failure's
 * reason.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

namespace morvane {

std::string FileKindText(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a file of no usual kind";
}

}  // namespace morvane
