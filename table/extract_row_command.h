#pragma once

// "Извлечь дискету..." on an FDD row that comes from a slot of an image, or
// that is changed: the Extract command (commands/extract_floppy_command.h)
// on the row's floppy, its refusals told in one notice.

#include <optional>
#include <string>

#include "commands/save_dialogs.h"
#include "table/source_table.h"
#include "table/user_interface.h"

namespace morvane {

// True for an FDD row whose bytes are a slot of an image, or that is changed.
bool CanExtractFloppy(const TSourceTable& table, int row);
// The name the floppy save dialog offers (ExtractedFloppyName).
std::string ExtractedFloppyName(const TSourceTable& table, int row);

// Writes the row's floppy to `output`; what refuses it is one notice and
// nothing is written. True when the floppy was written; a file failure
// throws TIoFailure.
bool ExtractFloppyRow(const TSourceTable& table, int row, const std::string& output,
                      TUserInterface& ui);

// The whole command: the floppy save dialog, then ExtractFloppyRow. Returns
// the name of the floppy written; nothing when the row has no slot, on a
// cancel or a refusal.
std::optional<std::string> ExtractFloppyCommand(const TSourceTable& table, int row,
                                                TUserInterface& ui, TSaveDialogs& dialogs);

}  // namespace morvane
