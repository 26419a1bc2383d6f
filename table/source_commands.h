#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/source_table.h"
#include "table/start_address_box.h"
#include "table/user_interface.h"

namespace morvane {

// What the choose and remove commands act on; the window owns all of it.
struct TCommandContext {
  TSourceTable& table;
  TStartAddressBox& startAddress;
  TOpenDialogState& openDialog;
  TUserInterface& ui;
};

// The question put before the table grows to `total` floppies that
// МикроДос would not all reach: past the MBR row's diskette count, or past
// 40 where the table has no MBR whose count says more. Nothing when it
// reaches them all.
std::optional<std::string> FddReachQuestion(const TSourceTable& table, int total);

// The choose command on the current row: the MBR source on row 1, the boot
// source on row 2, FDD images inserted before an FDD row or appended at the
// closing row. A check whose file cannot be read ends it with TIoFailure; on
// the FDD rows the images taken so far stay and the rows opened for the rest
// are closed up before the failure goes on, so the table is whole again. The
// header row and rows outside the table do nothing.
void ChooseSources(TCommandContext& context, int currentRow);
// The same choice made of files dropped on a row instead of picked in the
// dialog: the same checks, questions, limits and refusals, and the dialog
// keeps its file name. The MBR and boot rows take the first file; on an FDD
// row the files go in before it, on the closing row after the last FDD row.
void ChooseDroppedSources(TCommandContext& context, int row, const std::vector<std::string>& files);
// The remove command on the current row (an FDD row only; the MBR, boot and
// closing rows are refused with a notice).
void RemoveSource(TCommandContext& context, int currentRow);

}  // namespace morvane
