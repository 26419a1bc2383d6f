/*
 * Takes a snapshot of a file's identity, size and modification time from the file system, and
 * words the differences between an earlier snapshot and a later one.
 */
#include "table/file_version.h"

#include <sys/stat.h>

#include "texts/catalog.h"

namespace morvane {

std::optional<TFileVersion> FileVersionOf(const std::string& fullName) {
  struct stat status {};
  // Any failure of stat gives nothing, not only an absent file. A symbolic link is followed, so
  // the values are those of its target.
  if (::stat(fullName.c_str(), &status) != 0) return std::nullopt;
  return TFileVersion{.device = static_cast<std::uint64_t>(status.st_dev),
                      .inode = static_cast<std::uint64_t>(status.st_ino),
                      .size = static_cast<std::int64_t>(status.st_size),
                      .modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec),
                      .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

std::string VersionChangeText(const TFileVersion& before, const std::optional<TFileVersion>& now) {
  if (!now) return Tr("the file was deleted");
  std::string text;
  // Joins the parts with commas, as in "size 41984 -> 845824 bytes, another modification time";
  // equal versions leave the text empty.
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (now->device != before.device || now->inode != before.inode)
    add(Tr("the file was replaced by another"));
  if (now->size != before.size) {
    add(Fill(Tr("size {1} -> {2} bytes"), {before.size, now->size}));
  }
  if (now->modifiedSeconds != before.modifiedSeconds ||
      now->modifiedNanoseconds != before.modifiedNanoseconds) {
    add(Tr("another modification time"));
  }
  return text;
}

}  // namespace morvane
