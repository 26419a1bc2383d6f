#include "table/save_warnings.h"

#include "table/russian_warning_texts.h"
#include "table/source_table.h"

namespace morvane {

std::string WarningRowName(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  return source.Tag + " " + source.FileName;
}

std::string SourceWarningsQuestion(const TSourceTable& table,
                                   const std::vector<TSourceWarning>& warnings) {
  std::string text = "Источники образа:\n";
  for (std::size_t i = 0; i < warnings.size() && i < kListedWarnings; ++i) {
    text += "\n" + WarningRowName(table, PartRow(warnings[i].part)) + ": " +
            RussianWarningText(warnings[i]);
  }
  if (warnings.size() > kListedWarnings) {
    text += "\n... и ещё " + std::to_string(warnings.size() - kListedWarnings);
  }
  return text + "\n\nЗаписать образ HDD?";
}

}  // namespace morvane
