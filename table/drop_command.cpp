/*
 * Sorts a drop into opening an image or choosing sources for a row, then hands the work to the
 * matching command with the same context.
 */
#include "table/drop_command.h"

#include "platform/file_names.h"
#include "table/command_texts.h"
#include "table/open_command.h"

namespace morvane {

bool IsHddImageName(const std::string& fullName) {
  return UpperCase(ExtractFileExt(fullName)) == ".HDD";
}

std::string OpenDroppedQuestion(const std::string& fileName) {
  return Fill(Tr("{1}  Open as an HDD image?"), {fileName});
}

std::optional<TOpenedImage> DropFiles(TCommandContext& context, int row,
                                      const std::vector<std::string>& files) {
  if (files.empty()) return std::nullopt;
  // The question comes up only for a single .hdd file. After Yes, a refusal inside OpenImageFile
  // ends the drop; the file is not then chosen as a source.
  if (files.size() == 1 && IsHddImageName(files.front()) &&
      context.ui.Ask(Tr(kOpenCaption), OpenDroppedQuestion(ExtractFileName(
                                           files.front(), context.table.NameRules())))) {
    return OpenImageFile(context, files.front());
  }
  ChooseDroppedSources(context, row, files);
  return std::nullopt;
}

}  // namespace morvane
