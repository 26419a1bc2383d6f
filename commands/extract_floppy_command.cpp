/*
 * Writes one floppy row of the table out as a floppy image file. The command checks the row,
 * offers a name in the save dialog and passes the chosen name on; a changed row is then written
 * from the bytes held in memory, an unchanged one is copied from its slot in the image. Both ways
 * return a list of refusals, where an empty list means success, and the refusals are shown
 * together in one Russian notice. File failures travel as exceptions instead.
 */
#include "commands/extract_floppy_command.h"

#include <algorithm>
#include <vector>

#include "commands/russian_counts.h"
#include "disk/disk_layout.h"
#include "image/files/disk_target.h"
#include "image/reading/floppy_extract.h"
#include "model/source_table.h"
#include "model/source_warnings.h"
#include "platform/file_names.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// A refusal in the window's and the page's words.
std::string RussianRefusal(const TExtractRefusal& refusal) {
  switch (refusal.kind) {
    case TExtractRefusalKind::kNoSuchSlot:
      // The three word forms go with counts such as 1, 2 and 5: "1 слот", "2 слота", "5 слотов".
      return refusal.file + ": в образе " +
             RussianCount(refusal.slots, "слот FDD", "слота FDD", "слотов FDD") + ", слота " +
             std::to_string(refusal.slot) + " нет";
    case TExtractRefusalKind::kBlockBeyond:
      // After "за" the noun stands in the instrumental case, where the forms for 2 and 5 are the
      // same, hence the repeated word.
      return refusal.fileName + " (пользователь " + std::to_string(refusal.user) + "): блок " +
             std::to_string(refusal.block) + " лежит за " +
             RussianCount(refusal.floppyBlocks, "блоком", "блоками", "блоками") + " дискеты в " +
             std::to_string(refusal.floppySize) + " байт";
    case TExtractRefusalKind::kNamesSource:
      return refusal.file + ": это источник самой дискеты";
  }
  // A kind without Russian wording above falls back to the refusal's own text.
  return refusal.text;
}

// A changed floppy written whole: a floppy made in the window with its own
// system area; a changed floppy file with its file's system area and size;
// a changed slot with the image's boot area, as a floppy of 82 cylinders.
std::vector<TExtractRefusal> WriteChangedFloppy(const TSourceRow& source,
                                                const std::string& output) {
  // The row must be a changed one; the pointer is not tested here.
  const TChangedFloppy& floppy = *source.Changed;
  TFloppyWrite request;
  request.output = output;
  request.dataArea = floppy.dataArea;
  std::vector<std::uint8_t> systemArea;
  if (floppy.systemArea) {
    request.floppySize = kSystemAreaSize + static_cast<std::int64_t>(floppy.dataArea.size());
    request.systemArea = *floppy.systemArea;
  } else {
    // The system area is missing from the change, so it is read again from where the row came
    // from. The flag tells the reader whether that file is an image or a floppy, and it also picks
    // the size below.
    const bool slot = source.Origin.kind == TOriginKind::kImageSlot;
    const TDiskTarget systemSource{source.SourceFile(), 0, slot};
    TSystemArea read = ReadSystemArea(systemSource);
    // The source was read whole when the row was changed; it has shrunk.
    if (!read.bytes) {
      throw TIoFailure(kErrReadBeyondEnd, "reading " + source.SourceFile(), source.SourceFile());
    }
    systemArea = std::move(*read.bytes);
    request.systemArea = systemArea;
    // Only this branch reads a file, so only here is there a source to name in the request.
    request.sources = {source.SourceFile()};
    request.floppySize =
        slot ? kFloppySize82Cylinders
             : std::min(kSystemAreaSize + static_cast<std::int64_t>(floppy.dataArea.size()),
                        kFloppyBytesKept);
  }
  return WriteFloppy(request);
}

std::vector<TExtractRefusal> ExtractSlot(const TSourceTable& table, int row,
                                         const std::string& output) {
  TExtractRequest request;
  request.image = table.Row(row).Origin.image;
  request.slot = table.Row(row).Origin.slot;
  request.output = output;
  return ExtractFloppy(request);
}

}  // namespace

bool CanExtractFloppy(const TSourceTable& table, int row) {
  // The row is looked up only after it is known to be an FDD row. Either an image slot or a change
  // is enough, since an unchanged floppy file would merely be copied.
  return table.IsFddRow(row) && (table.Row(row).Origin.kind == TOriginKind::kImageSlot ||
                                 table.Row(row).Changed != nullptr);
}

std::string ExtractedFloppyName(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  const TNameRules& rules = table.NameRules();
  // A changed row from an image skips this branch and is named after the image or its own floppy
  // name. For a changed file, game.fdd is offered as game_1.fdd in the same directory.
  if (source.Changed && !source.Origin.FromImage()) {
    // Never the source itself, which the window does not change.
    if (!source.Changed->HasSourceFile()) return source.FullName();
    return source.Directory + ChangeFileExt(source.FileName, "", rules) + "_1.fdd";
  }
  const std::string imageDirectory = ExtractFileDir(source.Origin.image, rules);
  if (IsFloppyName(source.FileName)) {
    // Directory and name are joined with no separator added, so both directory strings must
    // already end in one.
    return (source.Directory.empty() ? imageDirectory : source.Directory) + source.FileName;
  }
  const std::string image = ExtractFileName(source.Origin.image, rules);
  // Slot 7 of card.hdd is offered as card_7.fdd beside the image.
  return imageDirectory + ChangeFileExt(image, "", rules) + "_" +
         std::to_string(source.Origin.slot) + ".fdd";
}

bool ExtractFloppyRow(const TSourceTable& table, int row, const std::string& output,
                      TUserInterface& ui) {
  if (!CanExtractFloppy(table, row)) return false;
  // The change is tested before the origin because a changed slot has both. Taking the slot path
  // for it would write the image's old bytes and lose the edit.
  const std::vector<TExtractRefusal> reasons = table.Row(row).Changed
                                                   ? WriteChangedFloppy(table.Row(row), output)
                                                   : ExtractSlot(table, row, output);
  if (reasons.empty()) return true;
  std::string notice = "Дискета НЕ записана:";
  for (const TExtractRefusal& reason : reasons) notice += "\n" + RussianRefusal(reason);
  ui.Notify(notice);
  return false;
}

std::optional<std::string> ExtractFloppyCommand(const TSourceTable& table, int row,
                                                TUserInterface& ui, TSaveDialogs& dialogs) {
  // Checked ahead of the dialog, so that no name is asked for a row that cannot be written.
  if (!CanExtractFloppy(table, row)) return std::nullopt;
  std::optional<std::string> output = dialogs.RunFloppySaveDialog(ExtractedFloppyName(table, row));
  if (!output || !ExtractFloppyRow(table, row, *output, ui)) return std::nullopt;
  return output;
}

}  // namespace morvane
