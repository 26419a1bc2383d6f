#include "model/area_name.h"

#include <algorithm>
#include <string_view>

#include <sys/stat.h>

#include "platform/byte_reader.h"

namespace morvane {
namespace {

constexpr int kLastSlot = 255;

bool IsDirectory(const std::string& name) {
  struct stat status;
  return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A slot number: decimal digits, leading zeros allowed; 0 or one above 255
// gives kSlotOutOfRange's marker -1, anything but digits nothing.
std::optional<int> SlotNumber(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
  const std::string_view digits = text.substr(first);
  if (digits.empty() || digits.size() > 3) return -1;
  const int value = std::stoi(std::string(digits));
  return value > kLastSlot ? -1 : value;
}

// The area after the @, or why it is none.
TAreaNameParse ParseArea(const std::string& image, std::string_view area) {
  TAreaNameParse parse;
  parse.image = image;
  TAreaName name{.kind = TAreaNameKind::kSlots, .file = image};
  if (area == "mbr") {
    name.kind = TAreaNameKind::kMbr;
  } else if (area == "boot") {
    name.kind = TAreaNameKind::kBoot;
  } else {
    const std::size_t dash = area.find('-');
    const std::optional<int> first = SlotNumber(area.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : SlotNumber(area.substr(dash + 1));
    if (!first || !last) {
      parse.problem = TAreaNameProblem::kBadArea;
      return parse;
    }
    if (*first < 0 || *last < 0) {
      parse.problem = TAreaNameProblem::kSlotOutOfRange;
      return parse;
    }
    if (*first > *last) {
      parse.problem = TAreaNameProblem::kRangeBackwards;
      return parse;
    }
    name.firstSlot = *first;
    name.lastSlot = *last;
  }
  parse.name = name;
  return parse;
}

}  // namespace

TAreaNameParse ParseAreaName(const std::string& text) {
  const TAreaName file{.kind = TAreaNameKind::kFile, .file = text};
  const std::size_t at = text.rfind('@');
  if (at == std::string::npos || at == 0) return {file, TAreaNameProblem::kNone, {}};
  const std::string image = text.substr(0, at);
  const std::string_view area = std::string_view(text).substr(at + 1);
  if (FileExists(text)) {
    TAreaName taken = file;
    taken.shadowsArea = FileExists(image) && ParseArea(image, area).name.has_value();
    return {taken, TAreaNameProblem::kNone, {}};
  }
  if (IsDirectory(image)) {
    return {std::nullopt, TAreaNameProblem::kImageIsDirectory, image};
  }
  // Neither the whole name nor the part before the @ is a file: the name of
  // a missing file, told as such when it is opened.
  if (!FileExists(image)) return {file, TAreaNameProblem::kNone, {}};
  return ParseArea(image, area);
}

}  // namespace morvane
