#include "table/source_versions.h"

#include <set>

#include "platform/file_names.h"

namespace morvane {
namespace {

std::set<std::string> FilesRead(const TSourceTable& table) {
  std::set<std::string> files;
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    const std::string file = table.Row(row).SourceFile();
    if (!file.empty()) files.insert(file);
  }
  return files;
}

}  // namespace

void TSourceVersions::Remember(const TSourceTable& table) {
  versions_.clear();
  for (const std::string& file : FilesRead(table)) versions_[file] = FileVersionOf(file);
}

void TSourceVersions::Follow(const TSourceTable& table) {
  const std::set<std::string> files = FilesRead(table);
  std::erase_if(versions_, [&files](const auto& entry) { return !files.contains(entry.first); });
  for (const std::string& file : files) {
    if (!versions_.contains(file)) versions_[file] = FileVersionOf(file);
  }
}

void TSourceVersions::Renew(const std::string& file) {
  if (versions_.contains(file)) versions_[file] = FileVersionOf(file);
}

std::optional<TFileVersion> TSourceVersions::Known(const std::string& file) const {
  const auto found = versions_.find(file);
  if (found == versions_.end()) return std::nullopt;
  return found->second;
}

std::optional<TVersionChange> TSourceVersions::ChangeOf(const std::string& file) const {
  const auto found = versions_.find(file);
  if (found == versions_.end() || !found->second) return std::nullopt;
  const std::optional<TFileVersion> now = FileVersionOf(file);
  if (now == found->second) return std::nullopt;
  return TVersionChange{file, VersionChangeText(*found->second, now)};
}

std::vector<TVersionChange> TSourceVersions::Changes() const {
  std::vector<TVersionChange> changes;
  for (const auto& [file, version] : versions_) {
    if (std::optional<TVersionChange> change = ChangeOf(file)) changes.push_back(*change);
  }
  return changes;
}

std::string ChangedImageQuestion(const TVersionChange& change) {
  return "Файл " + change.file + " изменён на диске после того, как Morvane его прочёл (" +
         change.what +
         "). Записать образ поверх него? Изменения, сделанные в файле, будут потеряны.";
}

std::string ChangedSourcesStatus(const std::vector<TVersionChange>& changes) {
  if (changes.empty()) return {};
  std::string text = "Изменён на диске: " + ExtractFileName(changes.front().file) + " (" +
                     changes.front().what + ")";
  if (changes.size() > 1) text += " и ещё " + std::to_string(changes.size() - 1);
  return text;
}

}  // namespace morvane
