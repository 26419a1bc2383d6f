/*
 * Names the list after the image, tells whether that name would land on the image itself, and
 * builds the lines from the source table. Nothing is written here: the caller writes the lines and
 * has to ask FddListWouldReplaceImage first.
 */
#include "image/list/fdd_list.h"

#include "model/source_table.h"
#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

namespace morvane {

std::string FddListName(const std::string& imageName, const TSourceTable& table) {
  return ChangeFileExt(imageName, ".txt", table.NameRules());
}

bool FddListWouldReplaceImage(const std::string& imageName, const TSourceTable& table) {
  const std::string listName = FddListName(imageName, table);
  const bool ignoreCase = table.NameRules().separators == kWindowsNameRules.separators;
  if (ignoreCase ? UpperCase(listName) == UpperCase(imageName) : listName == imageName) {
    return true;
  }
  // Names that differ as text can still lead to one file, through a link for instance, so unequal
  // text settles nothing yet.
  return OutputTarget(listName) == OutputTarget(imageName) || SameFile(listName, imageName);
}

std::string PadListTag(const std::string& tag) {
  switch (tag.size()) {
    case 6:
      return tag + "  ";
    case 5:
      return " " + tag + "  ";
    case 4:
      return "  " + tag + "  ";
    case 3:
      return "   " + tag + "  ";
    default:
      return tag;
  }
}

std::vector<std::string> FddListLines(const std::string& imageName, const TSourceTable& table,
                                      bool namesOnly) {
  std::vector<std::string> lines{ExtractFileName(imageName, table.NameRules()), ""};
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    const TSourceRow& source = table.Row(row);
    // Nothing is put between Directory and FileName, so Directory has to end with its own
    // separator.
    lines.push_back(PadListTag(source.Tag) + (namesOnly ? "" : source.Directory) + source.FileName);
  }
  return lines;
}

}  // namespace morvane
