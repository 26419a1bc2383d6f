#include "table/row_contents.h"

#include "model/start_address.h"

namespace morvane {
namespace {

bool HasSource(const TSourceTable& table, int row) {
  return row >= kMbrRow && row < table.ClosingRow() && !table.Row(row).FileName.empty();
}

}  // namespace

TSourceContents ReadRowContents(const TSourceTable& table, int row,
                                const std::string& startAddressText) {
  if (!HasSource(table, row)) return {};
  return ReadSourceContents(RowPartKind(row), table.Row(row).Planned(),
                            ParseStartAddress(startAddressText));
}

std::optional<TSourceStamp> RowStamp(const TSourceTable& table, int row,
                                     const std::string& startAddressText) {
  if (!HasSource(table, row)) return std::nullopt;
  return SourceStamp(RowPartKind(row), table.Row(row).Planned(),
                     ParseStartAddress(startAddressText));
}

}  // namespace morvane
