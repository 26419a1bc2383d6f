#pragma once

// "Extract floppy..." on an FDD row that comes from a slot of an image: the
// slot is written back as a floppy image of 839680 bytes, its system area
// taken from the image's boot area, as the command line's extract does. A
// changed row is written as changed: a floppy made in the window whole, a
// changed floppy file with that file's system area and size.

#include <optional>
#include <string>

#include "commands/user_interface.h"

namespace morvane {

class TSourceTable;

// True for an FDD row whose bytes are a slot of an image, or that is changed.
bool CanExtractFloppy(const TSourceTable& table, int row);

// The name the save dialog offers: the row's name when it is a floppy's
// (".fdd"), else the image's name with the slot number ("card_7.fdd"), in
// the image's directory. A changed floppy file is offered beside itself
// ("game_1.fdd"), never its own name.
std::string ExtractedFloppyName(const TSourceTable& table, int row);

// Writes the row's slot to `output`. What refuses it (files the floppy's
// size does not hold, an output that names the image) is one notice and
// nothing is written. True when the floppy was written; a file failure
// throws TIoFailure.
bool ExtractFloppyRow(const TSourceTable& table, int row, const std::string& output,
                      TUserInterface& ui);

// The whole command: the floppy save dialog offers ExtractedFloppyName, then
// ExtractFloppyRow. Returns the name of the floppy written; nothing when the
// row has no slot, on a cancel or a refusal.
std::optional<std::string> ExtractFloppyCommand(const TSourceTable& table, int row,
                                                TUserInterface& ui, TSaveDialogs& dialogs);

}  // namespace morvane
