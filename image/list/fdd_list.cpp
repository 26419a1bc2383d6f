/*
 * Names the list beside an image, guards the image against being overwritten by it, and builds the
 * list's lines. The list reader forms its expected prefixes with the same SlotTag and PadListTag,
 * so a change to either also decides which existing lists can still be read.
 */
#include "image/list/fdd_list.h"

#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

namespace morvane {

std::string FddListName(const std::string& imageName, const TImagePlan& plan) {
  return ChangeFileExt(imageName, ".txt", plan.nameRules);
}

bool FddListWouldReplaceImage(const std::string& imageName, const TImagePlan& plan) {
  const std::string listName = FddListName(imageName, plan);
  const bool ignoreCase = plan.nameRules.separators == kWindowsNameRules.separators;
  // The text comparison catches equal names even when no file exists yet; the test after it
  // catches different spellings that lead to one file.
  if (ignoreCase ? UpperCase(listName) == UpperCase(imageName) : listName == imageName) {
    return true;
  }
  return OutputTarget(listName) == OutputTarget(imageName) || SameFile(listName, imageName);
}

std::string SlotTag(int slot) {
  return IntToStr(slot) + "/" + IntToHex(static_cast<unsigned>(slot), 2);
}

// Slot tags are four to six characters long ("1/01", "10/0A", "100/64") and "MBR" is three; each
// comes out eight long. Other lengths are returned unpadded.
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

std::vector<std::string> FddListLines(const std::string& imageName, const TImagePlan& plan) {
  const auto line = [&plan](const std::string& tag, const TPlannedSource& source) {
    const std::string name =
        plan.list.namesOnly ? ExtractFileName(source.name, plan.nameRules) : source.name;
    return PadListTag(tag) + name;
  };
  std::vector<std::string> lines{ExtractFileName(imageName, plan.nameRules), ""};
  lines.push_back(line(kMbrTag, plan.mbr));
  lines.push_back(line(kBootTag, plan.boot));
  for (int k = 0; k < plan.FloppyCount(); ++k) {
    // Plan entries count from 0 and slots from 1, so floppies[9] is listed as "10/0A".
    lines.push_back(line(SlotTag(k + 1), plan.floppies[static_cast<std::size_t>(k)]));
  }
  return lines;
}

}  // namespace morvane
