/*
 * Holds what was read from each row's source together with its summary, so that later lookups
 * touch no file. Refresh first stamps the rows and passes the floppies missing from the cache to
 * ReadDirectoriesAhead, then fills every stamped row from the cache or by a new read. Contents and
 * Summary answer from the last Refresh, so a change of the table shows only after the next one.
 */
#include "ui/contents_column.h"

#include "model/image_plan.h"
#include "table/source_table.h"
#include "texts/contents_texts.h"

namespace morvane {
namespace {

// Contents and Summary return references, so their empty answers need objects that outlive the
// call.
const TSourceContents kNoContents;
const std::string kNoSummary;

}  // namespace

void TContentsColumn::Refresh(const TSourceTable& table, const std::string& startAddressText) {
  std::map<TSourceStamp, std::shared_ptr<const TSourceContents>> kept;
  rows_.assign(static_cast<std::size_t>(table.RowCount()), nullptr);
  summaries_.assign(static_cast<std::size_t>(table.RowCount()), std::string());
  // The first entry belongs to kMbrRow, so the second loop subtracts kMbrRow from the row to find
  // its stamp.
  std::vector<std::optional<TSourceStamp>> stamps;
  std::vector<TPlannedSource> floppiesToRead;
  for (int row = kMbrRow; row < table.RowCount(); ++row) {
    stamps.push_back(RowStamp(table, row, startAddressText));
    if (stamps.back() && !cache_.contains(*stamps.back()) &&
        RowPartKind(row) == TPlanPartKind::kFloppy) {
      floppiesToRead.push_back(table.Row(row).Planned());
    }
  }
  // An image just opened has a floppy row for each of its slots.
  ReadDirectoriesAhead(floppiesToRead);
  for (int row = kMbrRow; row < table.RowCount(); ++row) {
    const std::optional<TSourceStamp>& stamp = stamps[static_cast<std::size_t>(row - kMbrRow)];
    if (!stamp) continue;
    const TSourceStamp& key = *stamp;
    // Rows with equal stamps share one object: the first puts it into kept, the second finds it
    // there, and readCount_ grows by one at most.
    auto found = kept.find(key);
    if (found == kept.end()) {
      auto cached = cache_.find(key);
      std::shared_ptr<const TSourceContents> contents;
      if (cached != cache_.end()) {
        contents = cached->second;
      } else {
        contents =
            std::make_shared<const TSourceContents>(ReadRowContents(table, row, startAddressText));
        ++readCount_;
      }
      found = kept.emplace(key, std::move(contents)).first;
    }
    rows_[static_cast<std::size_t>(row)] = found->second;
    // Made anew even for cached contents, since the text also depends on the row's kind and the
    // start address.
    summaries_[static_cast<std::size_t>(row)] =
        ContentsSummaryText(*found->second, RowPartKind(row), startAddressText);
  }
  // Only what the table shows now is kept.
  cache_.swap(kept);
}

const TSourceContents& TContentsColumn::Contents(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<std::size_t>(row)]) {
    return kNoContents;
  }
  return *rows_[static_cast<std::size_t>(row)];
}

const std::string& TContentsColumn::Summary(int row) const {
  if (row < 0 || row >= static_cast<int>(summaries_.size())) return kNoSummary;
  return summaries_[static_cast<std::size_t>(row)];
}

}  // namespace morvane
