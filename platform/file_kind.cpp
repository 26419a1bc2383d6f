/*
 * Sorts a stat mode by its file type bits; the permission bits play no part.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

namespace morvane {

TFileKind FileKindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return TFileKind::kRegular;
  if (S_ISDIR(mode)) return TFileKind::kDirectory;
  if (S_ISBLK(mode)) return TFileKind::kBlockDevice;
  if (S_ISCHR(mode)) return TFileKind::kCharacterDevice;
  if (S_ISFIFO(mode)) return TFileKind::kFifo;
  if (S_ISSOCK(mode)) return TFileKind::kSocket;
  // A symbolic link's own mode, from lstat, ends here.
  return TFileKind::kOther;
}

}  // namespace morvane
