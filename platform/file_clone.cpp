/*
 * Clones a whole file with one ioctl, where the headers define it.
 */
#include "platform/file_clone.h"

#include <sys/ioctl.h>

#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

namespace morvane {

bool ShareBlocks(int destination, int source) {
#ifdef FICLONE
  // Every ioctl error becomes false.
  return ::ioctl(destination, FICLONE, source) == 0;
#else
  (void)destination;
  (void)source;
  return false;
#endif
}

}  // namespace morvane
