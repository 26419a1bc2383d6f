/*
 * Adapts the floppy extraction commands, which work on a planned source, to a row of the table.
 * Each function takes the row's Planned() value and passes it to the overload of the same name or
 * to ExtractFloppyTo. Refusals and a locked output file end as notices, while other file failures
 * pass on to the caller.
 */
#include "table/extract_row_command.h"

#include <vector>

#include "commands/extract_floppy_command.h"
#include "platform/io_failure.h"
#include "table/window_lock_wait.h"
#include "texts/catalog.h"
#include "texts/extract_texts.h"

namespace morvane {
namespace {

void NotifyRefusals(const std::vector<TExtractRefusal>& refusals, TUserInterface& ui) {
  std::string notice = Tr("The floppy was NOT written:");
  for (const TExtractRefusal& refusal : refusals) notice += "\n" + ExtractRefusalText(refusal);
  ui.Notify(notice);
}

}  // namespace

bool CanExtractFloppy(const TSourceTable& table, int row) {
  // The row kind is tested first, so Row is not asked for a row that holds no floppy.
  return table.IsFddRow(row) && CanExtractFloppy(table.Row(row).Planned());
}

std::string ExtractedFloppyName(const TSourceTable& table, int row) {
  return ExtractedFloppyName(table.Row(row).Planned(), table.NameRules());
}

bool ExtractFloppyRow(const TSourceTable& table, int row, const std::string& output,
                      TUserInterface& ui) {
  if (!CanExtractFloppy(table, row)) return false;
  // Declared outside the try block because the handler needs it too: the lock wait is given it
  // first, then LockedNotice words the message with it.
  TLockHolder holder;
  TExtractOptions options;
  options.lockWait = WindowLockWait(holder);
  std::vector<TExtractRefusal> refusals;
  try {
    refusals = ExtractFloppyTo(table.Row(row).Planned(), output, options);
  } catch (const TIoFailure& failure) {
    if (failure.Code() != kErrLocked) throw;
    ui.Notify(LockedNotice(failure, holder));
    return false;
  }
  if (refusals.empty()) return true;
  NotifyRefusals(refusals, ui);
  return false;
}

std::optional<std::string> ExtractFloppyCommand(const TSourceTable& table, int row,
                                                TUserInterface& ui, TSaveDialogs& dialogs) {
  if (!CanExtractFloppy(table, row)) return std::nullopt;
  TLockHolder holder;
  TExtractOutcome outcome;
  try {
    outcome = ExtractFloppyCommand(table.Row(row).Planned(), table.NameRules(), dialogs,
                                   WindowLockWait(holder));
  } catch (const TIoFailure& failure) {
    // Only a lock is handled here; any other failure is rethrown unchanged.
    if (failure.Code() != kErrLocked) throw;
    ui.Notify(LockedNotice(failure, holder));
    return std::nullopt;
  }
  if (!outcome.refusals.empty()) NotifyRefusals(outcome.refusals, ui);
  return outcome.written;
}

}  // namespace morvane
