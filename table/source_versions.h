#pragma once

// The versions of the files the table's rows read (the images whose areas
// and slots they show, and the plain source files), as they were when the
// window or the page read them, so that a change made outside is noticed.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "table/file_version.h"
#include "table/source_table.h"

namespace morvane {

// A file that changed on disk since it was read.
struct TVersionChange {
  std::string file;
  std::string what;  // VersionChangeText
  bool operator==(const TVersionChange&) const = default;
};

class TSourceVersions {
 public:
  // After an Open or a save: every file the rows read, as it is now; all
  // else forgotten.
  void Remember(const TSourceTable& table);
  // After a change of the rows: the files that rows newly read, as they are
  // now; those that no row reads any more are forgotten, the rest keep the
  // version they had.
  void Follow(const TSourceTable& table);
  void Clear() { versions_.clear(); }
  // After a save: the file written is known as it is now, if a row reads it.
  void Renew(const std::string& file);

  // The version of the file as it was read; nothing for a file not known.
  std::optional<TFileVersion> Known(const std::string& file) const;
  // The file's change since it was read; nothing when it is as it was or
  // not known.
  std::optional<TVersionChange> ChangeOf(const std::string& file) const;
  // Every known file that changed since it was read, in name order.
  std::vector<TVersionChange> Changes() const;

 private:
  // Nothing: the file was not there when it was read.
  std::map<std::string, std::optional<TFileVersion>> versions_;
};

// The question before a save over an image that changed on disk since it
// was read: it names the file and what changed; No keeps the file on disk.
std::string ChangedImageQuestion(const TVersionChange& change);
// The status bar's text on coming back to the window after such a change.
std::string ChangedSourcesStatus(const std::vector<TVersionChange>& changes);

}  // namespace morvane
