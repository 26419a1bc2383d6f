/*
 * Writes a planned floppy out as a floppy image of its own. ExtractFloppyCommand handles the
 * dialog: it screens the floppy, offers a name and passes the chosen one to ExtractFloppyTo, which
 * takes the output's lock and picks the writer. An unchanged slot goes to ExtractFloppy by image
 * and slot number; a floppy with changes in memory goes to WriteChangedFloppy, which builds a
 * TFloppyWrite request. Refusals come back as a list, empty on success, while file failures are
 * thrown.
 */
#include "commands/extract_floppy_command.h"

#include <algorithm>
#include <vector>

#include "disk/disk_layout.h"
#include "image/files/disk_target.h"
#include "model/source_warnings.h"
#include "platform/file_names.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// A changed floppy written whole: a floppy made in memory with its own
// system area; a changed floppy file with its file's system area and size;
// a changed slot with the image's boot area, as a floppy of 82 cylinders.
std::vector<TExtractRefusal> WriteChangedFloppy(const TPlannedSource& source,
                                                const std::string& output) {
  // `changed` must be set: ExtractFloppyTo tests it before calling.
  const TChangedFloppy& floppy = *source.changed;
  TFloppyWrite request;
  request.output = output;
  request.dataArea = floppy.dataArea;
  std::vector<std::uint8_t> systemArea;
  if (floppy.systemArea) {
    request.floppySize = kSystemAreaSize + static_cast<std::int64_t>(floppy.dataArea.size());
    request.systemArea = *floppy.systemArea;
  } else {
    const bool slot = source.origin.kind == TOriginKind::kImageSlot;
    const TDiskTarget systemSource{source.SourceFile(), 0, slot};
    TSystemArea read = ReadSystemArea(systemSource);
    // The source was read whole when the floppy was changed; it has shrunk.
    if (!read.bytes) {
      throw TIoFailure(kErrReadBeyondEnd,
                       {.kind = TIoStepKind::kReading, .name = source.SourceFile()},
                       source.SourceFile());
    }
    systemArea = std::move(*read.bytes);
    request.systemArea = systemArea;
    // The file that gave the system area is named as a source, so that an output naming it is
    // refused.
    request.sources = {source.SourceFile()};
    // A changed slot takes the fixed 82-cylinder size, whatever its data area holds; a changed
    // file is its system area plus its data, capped at kFloppyBytesKept.
    request.floppySize =
        slot ? kFloppySize82Cylinders
             : std::min(kSystemAreaSize + static_cast<std::int64_t>(floppy.dataArea.size()),
                        kFloppyBytesKept);
  }
  return WriteFloppy(request);
}

}  // namespace

bool CanExtractFloppy(const TPlannedSource& floppy) {
  return floppy.origin.kind == TOriginKind::kImageSlot || floppy.changed != nullptr;
}

std::string ExtractedFloppyName(const TPlannedSource& floppy, const TNameRules& rules) {
  const std::string directory = ExtractFileDir(floppy.name, rules);
  const std::string fileName = ExtractFileName(floppy.name, rules);
  // A changed slot fails this test and is named below, like an unchanged one.
  if (floppy.changed && !floppy.origin.FromImage()) {
    // Never the source itself, which is not changed.
    if (!floppy.changed->HasSourceFile()) return floppy.name;
    // "game.fdd" is offered as "game_1.fdd". The suffix is fixed, so a second extraction offers
    // the same name again.
    return directory + ChangeFileExt(fileName, "", rules) + "_1.fdd";
  }
  const std::string imageDirectory = ExtractFileDir(floppy.origin.image, rules);
  // A slot's floppy name without a directory gets the image's; otherwise slot 7 of "card.img"
  // gives "card_7.fdd".
  if (IsFloppyName(fileName)) return (directory.empty() ? imageDirectory : directory) + fileName;
  const std::string image = ExtractFileName(floppy.origin.image, rules);
  return imageDirectory + ChangeFileExt(image, "", rules) + "_" +
         std::to_string(floppy.origin.slot) + ".fdd";
}

std::vector<TExtractRefusal> ExtractFloppyTo(const TPlannedSource& floppy,
                                             const std::string& output,
                                             const TExtractOptions& options) {
  const TFileLock lock(output, options.lockWait);
  // Tested first because a changed slot also has an image and a slot number, and ExtractFloppy is
  // not given the changes. `systemSource` and `cylinders` have no effect on this path.
  if (floppy.changed) return WriteChangedFloppy(floppy, output);
  return ExtractFloppy({.image = floppy.origin.image,
                        .slot = floppy.origin.slot,
                        .output = output,
                        .systemSource = options.systemSource,
                        .floppySize = FloppySizeForCylinders(options.cylinders)});
}

TExtractOutcome ExtractFloppyCommand(const TPlannedSource& floppy, const TNameRules& rules,
                                     TSaveDialogs& dialogs, const TLockWait& lockWait) {
  TExtractOutcome outcome;
  if (!CanExtractFloppy(floppy)) return outcome;
  std::optional<std::string> output =
      dialogs.RunFloppySaveDialog(ExtractedFloppyName(floppy, rules));
  if (!output) return outcome;
  TExtractOptions options;
  options.lockWait = lockWait;
  outcome.refusals = ExtractFloppyTo(floppy, *output, options);
  // `written` stays empty on a refusal; with `refusals` empty too, the user cancelled or the
  // floppy cannot be extracted.
  if (outcome.refusals.empty()) outcome.written = output;
  return outcome;
}

}  // namespace morvane
