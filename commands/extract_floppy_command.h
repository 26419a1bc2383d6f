#pragma once

// Extracting a floppy: a slot of an image, or a floppy changed in memory,
// written as a floppy image of its own. The same for every front end:
//   a slot       its data with a system area from the image's boot area (or
//                another floppy's) as a floppy of 839680 bytes (82
//                cylinders) or 819200 (80);
//   a change     a floppy made in memory whole; a changed floppy file with
//                that file's system area and size; a changed slot with the
//                image's boot area, as a floppy of 82 cylinders.

#include <optional>
#include <string>
#include <vector>

#include "commands/save_dialogs.h"
#include "image/reading/floppy_extract.h"
#include "model/image_plan.h"
#include "platform/file_lock.h"

namespace morvane {

// True for a floppy whose bytes are a slot of an image, or that is changed.
bool CanExtractFloppy(const TPlannedSource& floppy);

// The name the save dialog offers: the floppy's name when it is a floppy's
// (".fdd"), else the image's name with the slot number ("card_7.fdd"), in
// the image's directory. A changed floppy file is offered beside itself
// ("game_1.fdd"), never its own name.
std::string ExtractedFloppyName(const TPlannedSource& floppy, const TNameRules& rules);

// How a slot is extracted; a change keeps its own system area and size.
struct TExtractOptions {
  std::optional<std::string> systemSource = {};  // a floppy whose system area to take
  int cylinders = 82;
  // How long to wait for another process that changes the output.
  TLockWait lockWait = {};
};

// Writes the floppy to `output`. Returns the reasons that refuse it (a slot
// the image does not hold, files the floppy's size does not hold, an output
// that names a source); nothing is written then. A file failure throws
// TIoFailure. The output's file is locked (TFileLock) before anything is
// checked and until the new floppy has taken its name, so that a change
// another process makes in it (a put) comes wholly before or after; a lock
// kept past the wait throws kErrLocked's TIoFailure.
std::vector<TExtractRefusal> ExtractFloppyTo(const TPlannedSource& floppy,
                                             const std::string& output,
                                             const TExtractOptions& options = {});

// The whole command with the floppy save dialog, which offers
// ExtractedFloppyName. Nothing written on a cancel or a refusal.
struct TExtractOutcome {
  std::optional<std::string> written;
  std::vector<TExtractRefusal> refusals;
};
TExtractOutcome ExtractFloppyCommand(const TPlannedSource& floppy, const TNameRules& rules,
                                     TSaveDialogs& dialogs, const TLockWait& lockWait = {});

}  // namespace morvane
