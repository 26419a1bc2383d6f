/*
 * Keeps the rows of the source table in one vector: three fixed rows, the FDD rows, and a closing
 * row that stays last. Row numbers are vector indexes, so operations that insert, move or drop FDD
 * rows give the rows behind them new tags. A multi-file choice runs in steps: OpenFddRows makes
 * places, SetFddRow or MarkRefused settles each one, and RemoveRefused closes the gaps. Changes to
 * rows, flags and count text reach the observer separately, and Plan turns the rows into the image
 * plan.
 */
#include "table/source_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "disk/disk_layout.h"
#include "image/list/fdd_list.h"
#include "texts/catalog.h"

namespace morvane {

std::string FddTag(int row) {
  return SlotTag(row - 2);
}

TPlanPartKind RowPartKind(int row) {
  if (row == kMbrRow) return TPlanPartKind::kMbr;
  if (row == kBootRow) return TPlanPartKind::kBoot;
  return TPlanPartKind::kFloppy;
}

int PartRow(const TPlanPart& part) {
  switch (part.kind) {
    case TPlanPartKind::kMbr:
      return kMbrRow;
    case TPlanPartKind::kBoot:
      return kBootRow;
    case TPlanPartKind::kFloppy:
      break;
  }
  // part.floppy counts from 0: floppy 0 is row 3 and floppy 41 is row 44.
  return kFirstFddRow + part.floppy;
}

namespace {

std::string AreaText(const TSourceOrigin& origin) {
  switch (origin.kind) {
    case TOriginKind::kImageMbr:
      return " MBR";
    case TOriginKind::kImageBoot:
      return " Boot";
    case TOriginKind::kImageSlot:
      return " #" + IntToStr(origin.slot);
    case TOriginKind::kFile:
      break;
  }
  return "";
}

}  // namespace

// For a plain file the area is empty and only origin.image is left.
std::string OriginText(const TSourceOrigin& origin) {
  return origin.image + AreaText(origin);
}

std::string OriginDescription(const TSourceOrigin& origin) {
  switch (origin.kind) {
    case TOriginKind::kImageMbr:
      return Fill(Tr("MBR of the image {1}"), {origin.image});
    case TOriginKind::kImageBoot:
      return Fill(Tr("Boot of the image {1}"), {origin.image});
    case TOriginKind::kImageSlot:
      return Fill(Tr("Slot {1} of the image {2}"), {origin.slot, origin.image});
    case TOriginKind::kFile:
      break;
  }
  return "";
}

std::string FddStatusText(int fddCount) {
  return "HDD = " + IntToStr(fddCount) + " FDD";
}

// No observer can be set yet, so this first InitTable notifies nobody.
TSourceTable::TSourceTable(const TNameRules& nameRules) : nameRules_(nameRules) {
  InitTable();
}

TImagePlan TSourceTable::Plan(std::uint8_t startAddress, const TListOptions& listOptions) const {
  TImagePlan plan;
  plan.mbr = Row(kMbrRow).Planned();
  plan.boot = Row(kBootRow).Planned();
  plan.startAddress = startAddress;
  // Stops before the closing row, which holds no source. The MBR and boot rows go in even while
  // unchosen, then with an empty name.
  for (int row = kFirstFddRow; row < ClosingRow(); ++row)
    plan.floppies.push_back(Row(row).Planned());
  plan.list = listOptions;
  plan.nameRules = nameRules_;
  return plan;
}

void TSourceTable::InitTable() {
  // The order must match kHeaderRow, kMbrRow and kBootRow, and these four rows are the 4 that
  // FddCount subtracts.
  rows_ = {{"", kHeaderText, ""}, {kMbrTag, "", ""}, {kBootTag, "", ""}, {kClosingTag, "", ""}};
  mbrReady_ = bootReady_ = fddReady_ = modified_ = false;
  fddCountText_.clear();
  if (observer_ != nullptr) {
    observer_->RowsChanged();
    observer_->FlagsChanged();
    observer_->FddCountTextChanged();
  }
}

void TSourceTable::ClearTable() {
  // The header row holds the same constant texts before and after.
  InitTable();
}

void TSourceTable::SetMbrSource(const std::string& fullName) {
  SetMbrSource(fullName, TSourceOrigin{});
}

void TSourceTable::SetBootSource(const std::string& fullName) {
  SetBootSource(fullName, TSourceOrigin{});
}

void TSourceTable::SetMbrSource(const std::string& listedName, const TSourceOrigin& origin) {
  // SetSource sends RowsChanged before the flags below are set, so a view reading MbrReady at that
  // moment still sees the old value; FlagsChanged follows.
  SetSource(kMbrRow, listedName, origin);
  mbrReady_ = true;
  modified_ = true;
  if (observer_ != nullptr) observer_->FlagsChanged();
}

void TSourceTable::SetBootSource(const std::string& listedName, const TSourceOrigin& origin) {
  SetSource(kBootRow, listedName, origin);
  bootReady_ = true;
  modified_ = true;
  if (observer_ != nullptr) observer_->FlagsChanged();
}

void TSourceTable::OpenFddRows(int at, int count) {
  const int before = RowCount();
  // The upper bound lets `at` be the closing row, which appends. Both checks come before the
  // resize, so a refused call leaves the table as it was.
  CheckRow(at, kFirstFddRow, before - 1);
  if (count < 1 || FddCount() + count > kMaxFddCount) throw std::out_of_range("FDD row count");
  rows_.resize(static_cast<std::size_t>(before + count));
  rows_.back() = {kClosingTag, "", ""};
  // The rows from `at` move down, the last first, so none is overwritten
  // before it has moved. The open places keep their former texts until the
  // choice fills or refuses them.
  for (int row = before - 2; row >= at; --row) {
    TSourceRow& target = rows_[static_cast<std::size_t>(row + count)];
    const TSourceRow& source = rows_[static_cast<std::size_t>(row)];
    target = {FddTag(row + count), source.FileName, source.Directory, source.Origin,
              source.Changed};
  }
  NotifyRows();
}

void TSourceTable::SetFddRow(int row, const std::string& fullName) {
  SetFddRow(row, fullName, TSourceOrigin{});
}

void TSourceTable::SetFddRow(int row, const std::string& listedName, const TSourceOrigin& origin) {
  // RowCount() - 2 is the last FDD row. Without floppies the range is 3 to 2, so any row throws.
  CheckRow(row, kFirstFddRow, RowCount() - 2);
  // An open place may still carry another row's tag, such as the former closing row's "+FDD", or
  // the refused mark.
  rows_[static_cast<std::size_t>(row)].Tag = FddTag(row);
  SetSource(row, listedName, origin);
}

// The row stays in place, so the numbers of the places still to be filled hold until RemoveRefused
// runs.
void TSourceTable::MarkRefused(int row) {
  CheckRow(row, kFirstFddRow, RowCount() - 2);
  rows_[static_cast<std::size_t>(row)].Tag = kRefusedTag;
  NotifyRows();
}

void TSourceTable::RemoveRefused() {
  auto first = std::find_if(rows_.begin(), rows_.end(),
                            [](const TSourceRow& row) { return row.Tag == kRefusedTag; });
  if (first == rows_.end()) return;
  const int from = static_cast<int>(first - rows_.begin());
  rows_.erase(std::remove_if(first, rows_.end(),
                             [](const TSourceRow& row) { return row.Tag == kRefusedTag; }),
              rows_.end());
  // Rows before the first refused one have not moved. If rows 4 and 6 of rows 3 to 6 were refused,
  // the old row 5 is now row 4 and takes its tag.
  RetagFrom(from);
  NotifyRows();
}

// Touches neither the flags nor the count text; the caller updates them, as RemoveSource does.
void TSourceTable::DeleteFddRow(int row) {
  CheckRow(row, kFirstFddRow, RowCount() - 2);
  rows_.erase(rows_.begin() + row);
  RetagFrom(row);
  NotifyRows();
}

void TSourceTable::MoveFddRow(int from, int to) {
  CheckRow(from, kFirstFddRow, RowCount() - 2);
  CheckRow(to, kFirstFddRow, RowCount() - 2);
  if (from == to) return;
  const auto at = [this](int row) { return rows_.begin() + row; };
  if (from < to) {
    // Moving row 3 to 5 turns A B C into B C A.
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else {
    // Moving row 5 to 3 turns A B C into C A B.
    std::rotate(at(to), at(from), at(from + 1));
  }
  // Rows outside the span between the two places keep their positions, so tags are renewed from
  // its lower end.
  RetagFrom(std::min(from, to));
  NotifyRows();
  SetModified(true);
}

TSourceRow TSourceTable::RowOf(const std::string& tag, const TPlannedSource& source) const {
  // An unchosen source becomes a blank row; its origin and change are not carried over.
  if (source.name.empty()) return {tag, "", ""};
  return {tag, ExtractFileName(source.name, nameRules_), ExtractFileDir(source.name, nameRules_),
          source.origin, source.changed};
}

void TSourceTable::SetOpenedSources(const TPlannedSource& mbr, const TPlannedSource& boot,
                                    const std::vector<TPlannedSource>& fdds) {
  if (fdds.size() > static_cast<std::size_t>(kMaxFddCount))
    throw std::out_of_range("FDD row count");
  // The new rows are built aside and then swapped in whole, so a failure while building leaves the
  // old table intact. The FDD rows get empty tags here, which RetagFrom fills once they are in
  // place.
  std::vector<TSourceRow> rows{rows_[kHeaderRow], RowOf(kMbrTag, mbr), RowOf(kBootTag, boot)};
  for (const TPlannedSource& fdd : fdds) rows.push_back(RowOf("", fdd));
  rows.push_back({kClosingTag, "", ""});
  rows_ = std::move(rows);
  RetagFrom(kFirstFddRow);
  mbrReady_ = !mbr.name.empty();
  bootReady_ = !boot.name.empty();
  // A list whose floppies are all missing leaves no floppy chosen.
  fddReady_ = !fdds.empty();
  modified_ = false;
  fddCountText_ = FddStatusText(FddCount());
  if (observer_ != nullptr) {
    observer_->RowsChanged();
    observer_->FlagsChanged();
    observer_->FddCountTextChanged();
  }
}

void TSourceTable::SetRowOrigin(int row, const TSourceOrigin& origin) {
  // Takes the MBR, boot and FDD rows, but not the header or closing row.
  CheckRow(row, kMbrRow, RowCount() - 2);
  TSourceRow& target = rows_[static_cast<std::size_t>(row)];
  target.Origin = origin;
  target.Changed = nullptr;
  NotifyRows();
}

void TSourceTable::SetRowChange(int row, TFloppyChange change) {
  CheckRow(row, kFirstFddRow, RowCount() - 2);
  rows_[static_cast<std::size_t>(row)].Changed = std::move(change);
  NotifyRows();
  SetModified(true);
}

void TSourceTable::AppendNewFloppy(const std::string& fileName, TFloppyChange floppy) {
  if (FddCount() >= kMaxFddCount) throw std::out_of_range("FDD row count");
  const int row = ClosingRow();
  // The new row takes the closing row's index and pushes the closing row down by one, so
  // FddTag(row) is already right.
  rows_.insert(rows_.begin() + row,
               TSourceRow{FddTag(row), fileName, "", TSourceOrigin{}, std::move(floppy)});
  // Compared before both flags are set together, so the observer hears of them once, and not at
  // all if both were already true.
  const bool flagsChange = !fddReady_ || !modified_;
  fddReady_ = modified_ = true;
  NotifyRows();
  if (flagsChange && observer_ != nullptr) observer_->FlagsChanged();
  ShowFddStatus();
}

const TSourceRow& TSourceTable::Row(int row) const {
  CheckRow(row, kHeaderRow, RowCount() - 1);
  return rows_[static_cast<std::size_t>(row)];
}

void TSourceTable::SetFddReady(bool value) {
  SetFlag(fddReady_, value);
}

void TSourceTable::SetModified(bool value) {
  SetFlag(modified_, value);
}

void TSourceTable::ShowFddStatus() {
  SetCountText(FddStatusText(FddCount()));
}

// Leaves the tag alone, and drops a change held by the row because it belonged to the former
// source. The name is split by the table's name rules into the two parts that FullName joins
// again.
void TSourceTable::SetSource(int row, const std::string& fullName, const TSourceOrigin& origin) {
  TSourceRow& target = rows_[static_cast<std::size_t>(row)];
  target.FileName = ExtractFileName(fullName, nameRules_);
  target.Directory = ExtractFileDir(fullName, nameRules_);
  target.Origin = origin;
  target.Changed = nullptr;
  NotifyRows();
}

// Gives every FDD row from `row` on the tag of its place; the last row stays
// the closing row.
void TSourceTable::RetagFrom(int row) {
  // The lower bound protects the header, MBR and boot tags from a smaller `row`.
  for (int r = std::max(row, kFirstFddRow); r < ClosingRow(); ++r) {
    rows_[static_cast<std::size_t>(r)].Tag = FddTag(r);
  }
  rows_.back() = {kClosingTag, "", ""};
}

void TSourceTable::CheckRow(int row, int first, int last) const {
  if (row < first || row > last) throw std::out_of_range("source table row " + IntToStr(row));
}

// `flag` refers to the member itself. Setting the value it already has sends no notice.
void TSourceTable::SetFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  if (observer_ != nullptr) observer_->FlagsChanged();
}

void TSourceTable::SetCountText(const std::string& text) {
  if (fddCountText_ == text) return;
  fddCountText_ = text;
  if (observer_ != nullptr) observer_->FddCountTextChanged();
}

void TSourceTable::NotifyRows() {
  if (observer_ != nullptr) observer_->RowsChanged();
}

}  // namespace morvane
