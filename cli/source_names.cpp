#include "cli/source_names.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli_messages.h"
#include "image/reading/image_opening.h"
#include "model/area_name.h"
#include "platform/byte_reader.h"
#include "texts/io_texts.h"
#include "texts/verdict_texts.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kAreaSyntax[] =
    "after @ comes a slot (3), a range of slots (1-40), mbr (for --mbr) or boot (for --boot)";

// The slots of the image named before the @; an image that is none is
// refused.
int ImageSlotCount(const std::string& given, const std::string& imageGiven) {
  try {
    return ReadHddSlotCount(TableName(imageGiven));
  } catch (const TNotAnImage& notAnImage) {
    throw TRefusal({given + ": " + NotAnImageText(imageGiven, notAnImage.Size(), TWording::kFull)});
  }
}

// A slot the image does not hold: slot 0, or one beyond its count.
TRefusal SlotsNotHeld(const std::string& given, const std::string& imageGiven, int slotCount) {
  const std::string count = std::to_string(slotCount);
  return TRefusal({given + ": " + imageGiven + " holds " + count + " slots" +
                   (slotCount > 0 ? " (1 to " + count + ")" : std::string())});
}

}  // namespace

std::string TableName(const std::string& given) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(given), error);
  if (error) return given;
  fs::path cleaned;
  for (const fs::path& part : absolute) {
    if (part != ".") cleaned /= part;
  }
  return cleaned.string();
}

std::vector<TNamedSource> ResolveSourceName(const std::string& given, TSourceUse use,
                                            std::ostream& err) {
  const std::string file = TableName(given);
  const TNamedSource plain{given, file, TSourceOrigin{}, file};
  const TAreaNameParse parse = ParseAreaName(given);
  switch (parse.problem) {
    case TAreaNameProblem::kNone:
      break;
    case TAreaNameProblem::kImageIsDirectory:
      throw TRefusal({given + ": " + parse.image + " is a directory, not a hard-disk image"});
    case TAreaNameProblem::kBadArea:
      throw TUsageError(given + ": " + kAreaSyntax);
    case TAreaNameProblem::kSlotOutOfRange:
      // Slot 0, or one above 255: no image holds it.
      if (use != TSourceUse::kFdd) throw TUsageError(given + ": " + kAreaSyntax);
      throw SlotsNotHeld(given, parse.image, ImageSlotCount(given, parse.image));
    case TAreaNameProblem::kRangeBackwards:
      throw TUsageError(given + ": the range of slots runs backwards");
  }
  const TAreaName& area = *parse.name;
  if (!area.IsArea()) {
    if (area.shadowsArea) {
      // The size of a regular file only: a directory gives an error.
      const std::string imageGiven = given.substr(0, given.rfind('@'));
      std::error_code error;
      const std::uintmax_t imageSize = fs::file_size(TableName(imageGiven), error);
      if (!error && HddSlotCount(static_cast<std::int64_t>(imageSize))) {
        err << WarningLine(given + ": a file of this name exists and is taken, not an area of " +
                           imageGiven);
      }
    }
    return {plain};
  }
  const std::string& imageGiven = area.file;
  const std::string image = TableName(imageGiven);
  const int slotCount = ImageSlotCount(given, imageGiven);
  const TImageAreaNames names = ImageAreaNames(image, slotCount);
  if (!names.listNotRead.empty()) {
    err << WarningLine(names.listNotRead + ": the list beside " + imageGiven + " cannot be read (" +
                       IoReasonText(names.listFailure.value_or(TIoReason{})) +
                       "); its slots are named " + imageGiven + " #k");
  }
  const bool mbrArea = area.kind == TAreaNameKind::kMbr;
  const bool bootArea = area.kind == TAreaNameKind::kBoot;
  if ((use == TSourceUse::kMbr) != mbrArea || (use == TSourceUse::kBoot) != bootArea) {
    throw TUsageError(given + ": " + kAreaSyntax);
  }
  if (mbrArea) return {{given, image, ImageMbrOrigin(image), names.mbr}};
  if (bootArea) return {{given, image, ImageBootOrigin(image), names.boot}};
  if (area.lastSlot > slotCount) throw SlotsNotHeld(given, imageGiven, slotCount);
  std::vector<TNamedSource> slots;
  for (int slot = area.firstSlot; slot <= area.lastSlot; ++slot) {
    slots.push_back({imageGiven + "@" + std::to_string(slot), image, ImageSlotOrigin(image, slot),
                     names.fdds[static_cast<std::size_t>(slot - 1)]});
  }
  return slots;
}

}  // namespace morvane::cli
