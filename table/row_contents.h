#pragma once

// What a row of the table holds (image/reading/source_contents.h), read for
// the row's part of the plan with the start address the box shows.

#include <optional>
#include <string>

#include "image/reading/source_contents.h"
#include "table/source_table.h"

namespace morvane {

// The header row, the closing row and empty rows give empty contents.
TSourceContents ReadRowContents(const TSourceTable& table, int row,
                                const std::string& startAddressText);
// Nothing for the header row, the closing row and rows without a source.
std::optional<TSourceStamp> RowStamp(const TSourceTable& table, int row,
                                     const std::string& startAddressText);

// The diskette count of the MBR row, which МикроДос reaches: nothing
// without an MBR, or where the count says nothing (0 or FFFFh, a card not
// prepared) or cannot be read.
std::optional<int> MbrDisketteCount(const TSourceTable& table);

}  // namespace morvane
