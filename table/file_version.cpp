#include "table/file_version.h"

#include <sys/stat.h>

namespace morvane {

std::optional<TFileVersion> FileVersionOf(const std::string& fullName) {
  struct stat status {};
  if (::stat(fullName.c_str(), &status) != 0) return std::nullopt;
  return TFileVersion{.device = static_cast<std::uint64_t>(status.st_dev),
                      .inode = static_cast<std::uint64_t>(status.st_ino),
                      .size = static_cast<std::int64_t>(status.st_size),
                      .modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec),
                      .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

std::string VersionChangeText(const TFileVersion& before, const std::optional<TFileVersion>& now) {
  if (!now) return "файл удалён";
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (now->device != before.device || now->inode != before.inode) add("файл заменён другим");
  if (now->size != before.size) {
    add("размер " + std::to_string(before.size) + " → " + std::to_string(now->size) + " байт");
  }
  if (now->modifiedSeconds != before.modifiedSeconds ||
      now->modifiedNanoseconds != before.modifiedNanoseconds) {
    add("время изменения другое");
  }
  return text;
}

}  // namespace morvane
