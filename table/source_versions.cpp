/*
 * Takes a snapshot of the disk versions of the files the table's rows read and later compares it
 * with the disk. Remember rebuilds the snapshot and Follow fits it to changed rows; the queries
 * look at the disk again but leave the snapshot alone. So a change stays reported until Remember
 * or Renew takes the new version or the file is dropped.
 */
#include "table/source_versions.h"

#include <set>

#include "platform/file_names.h"
#include "texts/catalog.h"

namespace morvane {
namespace {

// A set, so that a file read by several rows is looked up once; rows without a source file are
// skipped.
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
    // A file already known keeps its old version: taking it again here would hide a change made
    // since the rows read it.
    if (!versions_.contains(file)) versions_[file] = FileVersionOf(file);
  }
}

void TSourceVersions::Renew(const std::string& file) {
  // Without the check, operator[] would add a file that no row reads.
  if (versions_.contains(file)) versions_[file] = FileVersionOf(file);
}

std::optional<TFileVersion> TSourceVersions::Known(const std::string& file) const {
  const auto found = versions_.find(file);
  if (found == versions_.end()) return std::nullopt;
  return found->second;
}

std::optional<TVersionChange> TSourceVersions::ChangeOf(const std::string& file) const {
  const auto found = versions_.find(file);
  // A file that was absent when read holds an empty version, so its later appearance is not
  // reported as a change.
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
  return Fill(Tr("The file {1} was changed on the disk after Morvane read it ({2}). Write the "
                 "image over it? The changes made in the file will be lost."),
              {change.file, change.what});
}

std::string ChangedSourcesStatus(const std::vector<TVersionChange>& changes) {
  if (changes.empty()) return {};
  const std::string file = ExtractFileName(changes.front().file);
  if (changes.size() == 1) {
    return Fill(Tr("Changed on the disk: {1} ({2})"), {file, changes.front().what});
  }
  // Three changes give the first file's name and "2 more".
  return Fill(Tr("Changed on the disk: {1} ({2}) and {3} more"),
              {file, changes.front().what, changes.size() - 1});
}

}  // namespace morvane
