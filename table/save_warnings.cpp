#include "table/save_warnings.h"

#include "image/reading/image_opening.h"
#include "platform/byte_reader.h"
#include "platform/file_names.h"
#include "table/russian_warning_texts.h"
#include "table/source_table.h"

namespace morvane {

std::string WarningRowName(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  return source.Tag + " " + source.FileName;
}

std::string SourceWarningsQuestion(const TSourceTable& table,
                                   const std::vector<TSourceWarning>& warnings,
                                   const std::vector<std::string>& firstLines) {
  std::string text = "Источники образа:\n";
  for (const std::string& line : firstLines) text += "\n" + line;
  for (std::size_t i = 0; i < warnings.size() && i < kListedWarnings; ++i) {
    text += "\n" + WarningRowName(table, PartRow(warnings[i].part)) + ": " +
            RussianWarningText(warnings[i]);
  }
  if (warnings.size() > kListedWarnings) {
    text += "\n... и ещё " + std::to_string(warnings.size() - kListedWarnings);
  }
  return text + "\n\nЗаписать образ HDD?";
}

std::optional<TSlotLoss> SlotLoss(const std::string& imageName, int floppies) {
  if (imageName.empty() || !FileExists(imageName)) return std::nullopt;
  const std::optional<int> slots = HddSlotCount(FileSize(imageName));
  if (!slots || *slots <= floppies) return std::nullopt;
  return TSlotLoss{.image = imageName, .slotCount = *slots, .floppies = floppies};
}

std::string SlotLossLine(const TSlotLoss& loss) {
  const std::string lost = loss.floppies + 1 == loss.slotCount
                               ? "FDD " + std::to_string(loss.slotCount) + " потеряна"
                               : "FDD " + std::to_string(loss.floppies + 1) + "–" +
                                     std::to_string(loss.slotCount) + " потеряны";
  return ExtractFileName(loss.image) + ": образ из " + std::to_string(loss.slotCount) +
         " FDD будет заменён образом из " + std::to_string(loss.floppies) + " FDD, " + lost;
}

}  // namespace morvane
