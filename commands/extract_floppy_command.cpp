#include "commands/extract_floppy_command.h"

#include <vector>

#include "image/reading/floppy_extract.h"
#include "model/source_table.h"
#include "platform/file_names.h"

namespace morvane {

bool CanExtractFloppy(const TSourceTable& table, int row) {
  return table.IsFddRow(row) && table.Row(row).Origin.kind == TOriginKind::kImageSlot;
}

std::string ExtractedFloppyName(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  const TNameRules& rules = table.NameRules();
  const std::string imageDirectory = ExtractFileDir(source.Origin.image, rules);
  if (IsFloppyName(source.FileName)) {
    return (source.Directory.empty() ? imageDirectory : source.Directory) + source.FileName;
  }
  const std::string image = ExtractFileName(source.Origin.image, rules);
  return imageDirectory + ChangeFileExt(image, "", rules) + "_" +
         std::to_string(source.Origin.slot) + ".fdd";
}

bool ExtractFloppyRow(const TSourceTable& table, int row, const std::string& output,
                      TUserInterface& ui) {
  if (!CanExtractFloppy(table, row)) return false;
  TExtractRequest request;
  request.image = table.Row(row).Origin.image;
  request.slot = table.Row(row).Origin.slot;
  request.output = output;
  const std::vector<std::string> reasons = ExtractFloppy(request);
  if (reasons.empty()) return true;
  std::string notice = "Дискета НЕ записана:";
  for (const std::string& reason : reasons) notice += "\n" + reason;
  ui.Notify(notice);
  return false;
}

std::optional<std::string> ExtractFloppyCommand(const TSourceTable& table, int row,
                                                TUserInterface& ui, TSaveDialogs& dialogs) {
  if (!CanExtractFloppy(table, row)) return std::nullopt;
  std::optional<std::string> output = dialogs.RunFloppySaveDialog(ExtractedFloppyName(table, row));
  if (!output || !ExtractFloppyRow(table, row, *output, ui)) return std::nullopt;
  return output;
}

}  // namespace morvane
