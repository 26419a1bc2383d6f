/*
 * Turns a name from the command line into table rows: one for a plain file, one per area for
 * IMAGE@AREA. ResolveSourceName first settles whether the whole name is a file, then reads the
 * image's slot count, and only then judges the text after @ by the use asked for. SlotRange and
 * Number report bad text as an empty optional, so the caller words the error with the full name in
 * it.
 */
#include "cli/source_names.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli_messages.h"
#include "image/reading/image_opening.h"
#include "platform/byte_reader.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kAreaSyntax[] =
    "after @ comes a slot (3), a range of slots (1-40), mbr (for --mbr) or boot (for --boot)";

// Three characters at most keep the value far from overflow, and from_chars must use them all, so
// "3a" fails. It does accept a minus sign: "1--5" gives a last slot of -5, which the caller turns
// down as a backwards range.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  if (text.empty() || text.size() > 3) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct TSlotRange {
  int first = 0;
  int last = 0;
};

// A lone "3" becomes the range 3 to 3. Order and bounds are left to the caller, which knows the
// slot count.
std::optional<TSlotRange> SlotRange(const std::string& area) {
  const std::size_t dash = area.find('-');
  if (dash == std::string::npos) {
    const std::optional<int> slot = Number(area);
    if (!slot) return std::nullopt;
    return TSlotRange{*slot, *slot};
  }
  const std::optional<int> first = Number(std::string_view(area).substr(0, dash));
  const std::optional<int> last = Number(std::string_view(area).substr(dash + 1));
  if (!first || !last) return std::nullopt;
  return TSlotRange{*first, *last};
}

}  // namespace

std::string TableName(const std::string& given) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(given), error);
  if (error) return given;
  fs::path cleaned;
  for (const fs::path& part : absolute) {
    // For example, /a/./b/../c becomes /a/b/../c.
    if (part != ".") cleaned /= part;
  }
  return cleaned.string();
}

std::vector<TNamedSource> ResolveSourceName(const std::string& given, TSourceUse use,
                                            std::ostream& err) {
  const std::string file = TableName(given);
  const std::size_t at = given.rfind('@');
  const TNamedSource plain{given, file, TSourceOrigin{}, file};
  // A leading @ leaves no image name before it, so "@3" is a plain file name.
  if (at == std::string::npos || at == 0) return {plain};
  const std::string imageGiven = given.substr(0, at);
  const std::string area = given.substr(at + 1);
  const std::string image = TableName(imageGiven);
  if (FileExists(file)) {
    // The size of a regular file only: a directory gives an error.
    std::error_code error;
    const std::uintmax_t imageSize = fs::file_size(image, error);
    if (!error && HddSlotCount(static_cast<std::int64_t>(imageSize))) {
      err << WarningLine(given + ": a file of this name exists and is taken, not an area of " +
                         imageGiven);
    }
    return {plain};
  }
  if (std::error_code error; fs::is_directory(image, error)) {
    throw TRefusal({given + ": " + imageGiven + " is a directory, not a hard-disk image"});
  }
  // Neither the whole name nor the part before @ is a file: a name of a
  // missing file, reported as such when it is opened.
  if (!FileExists(image)) return {plain};

  int slotCount = 0;
  try {
    slotCount = ReadHddSlotCount(image);
  } catch (const TNotAnImage&) {
    // The size is added to the message because it is what tells an image: 41984 bytes with no
    // slots, 845824 with one.
    throw TRefusal({given + ": " + imageGiven + " is not a hard-disk image: its size is " +
                    std::to_string(fs::file_size(image)) +
                    " bytes, an image has 41984 + N * 803840 (N from 0 to 255)"});
  }
  const TImageAreaNames names = ImageAreaNames(image, slotCount);
  if (!names.listNotRead.empty()) {
    err << WarningLine(names.listNotRead + ": the list beside " + imageGiven + " cannot be read (" +
                       names.listFailure + "); its slots are named " + imageGiven + " #k");
  }
  if (use == TSourceUse::kMbr) {
    if (area != "mbr") throw TUsageError(given + ": " + kAreaSyntax);
    return {{given, image, ImageMbrOrigin(image), names.mbr}};
  }
  if (use == TSourceUse::kBoot) {
    if (area != "boot") throw TUsageError(given + ": " + kAreaSyntax);
    return {{given, image, ImageBootOrigin(image), names.boot}};
  }
  // The MBR and boot uses have returned by now, so the area must be slots.
  const std::optional<TSlotRange> range = SlotRange(area);
  if (!range) throw TUsageError(given + ": " + kAreaSyntax);
  // Tested before the bounds: "5-2" is wrong for whatever image is named and so a usage error,
  // while a slot the image lacks is a refusal.
  if (range->first > range->last) {
    throw TUsageError(given + ": the range of slots runs backwards");
  }
  // With no slots every range ends here, and the message then leaves out the "(1 to N)" part.
  if (range->first < 1 || range->last > slotCount) {
    const std::string count = std::to_string(slotCount);
    throw TRefusal({given + ": " + imageGiven + " holds " + count + " slots" +
                    (slotCount > 0 ? " (1 to " + count + ")" : std::string())});
  }
  std::vector<TNamedSource> slots;
  for (int slot = range->first; slot <= range->last; ++slot) {
    // Each row is named for its own slot: card.hdd@1-2 gives card.hdd@1 and card.hdd@2. Slots
    // count from 1, names.fdds from 0.
    slots.push_back({imageGiven + "@" + std::to_string(slot), image, ImageSlotOrigin(image, slot),
                     names.fdds[static_cast<std::size_t>(slot - 1)]});
  }
  return slots;
}

}  // namespace morvane::cli
