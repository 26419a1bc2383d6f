/*
 * Reads what the source of one table row holds, or a stamp of it, and takes the diskette count
 * from the MBR row. The contents and the stamp go through the same guard and pass on the same
 * three inputs: the row's part kind, its planned source and the parsed start address. The table is
 * only read.
 */
#include "table/row_contents.h"

#include "disk/disk_reader.h"
#include "disk/mbr_info.h"
#include "model/start_address.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// The range is tested first, so table.Row is asked only for rows from the MBR row up to, not
// including, the closing row.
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

std::optional<int> MbrDisketteCount(const TSourceTable& table) {
  const TSourceRow& mbr = table.Row(kMbrRow);
  if (mbr.FileName.empty()) return std::nullopt;
  try {
    TDiskReader reader(mbr.SourceFile());
    // Checked before ReadMbr, so that a source ending before the MBR's fields gives no count.
    if (reader.Size() < kMbrFieldsEnd) return std::nullopt;
    const TMbrInfo info = ReadMbr(reader);
    reader.Close();
    if (!info.LooksPrepared()) return std::nullopt;
    return info.disketteCount;
  } catch (const TIoFailure&) {
    // A source that cannot be read says nothing; the save tells why.
    return std::nullopt;
  }
}

}  // namespace morvane
