#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/reading/source_contents.h"
#include "table/row_contents.h"

namespace morvane {

class TSourceTable;

// What each row of the table holds, for the grid's "Содержимое" column and
// the file list below it. Refresh reads a row's source only when the row is
// new or its file changed (by size or time of last change); painting reads
// nothing. Rows that move keep what was read for them.
class TContentsColumn {
 public:
  // Follows the table after a change of it, and the files after they may
  // have changed (the window regains the focus). The start-address text
  // gives an OS boot file's load address.
  void Refresh(const TSourceTable& table, const std::string& startAddressText);

  // Empty contents for a row without a source or beyond the table.
  const TSourceContents& Contents(int row) const;
  // The row's cell in words; empty for a row without a source.
  const std::string& Summary(int row) const;
  // How many times a source has been read since the column was made.
  int ReadCount() const { return readCount_; }

 private:
  std::map<TSourceStamp, std::shared_ptr<const TSourceContents>> cache_;
  std::vector<std::shared_ptr<const TSourceContents>> rows_;
  std::vector<std::string> summaries_;
  int readCount_ = 0;
};

}  // namespace morvane
