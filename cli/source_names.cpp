/*
 * Resolves a name given on the command line into table rows: a plain file gives one row, an
 * image's MBR or boot area one, and a range of slots one per slot. ParseAreaName splits the name,
 * then the image is opened for its slot count, the names of its areas are fetched, and the area is
 * checked against the intended use. Problems leave as usage errors or refusals, and warnings go to
 * `err` without stopping the work.
 */
#include "cli/source_names.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/cli_messages.h"
#include "image/reading/image_opening.h"
#include "model/area_name.h"
#include "platform/byte_reader.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"
#include "texts/verdict_texts.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

// The usage error for a name whose part after the @ is no area.
TUsageError BadArea(const std::string& given) {
  return TUsageError(Fill(Tr("{1}: after @ comes a slot (3), a range of slots (1-40), mbr (for "
                             "--mbr) or boot (for --boot)"),
                          {given}));
}

// The slots of the image named before the @; an image that is none is
// refused.
int ImageSlotCount(const std::string& given, const std::string& imageGiven) {
  // Only TNotAnImage is turned into a refusal; other failures, such as one to read the file, pass
  // through to the caller.
  try {
    return ReadHddSlotCount(TableName(imageGiven));
  } catch (const TNotAnImage& notAnImage) {
    throw TRefusal({Fill("{1}: {2}",
                         {given, NotAnImageText(imageGiven, notAnImage.Size(), TWording::kFull)})});
  }
}

// A slot the image does not hold: slot 0, or one beyond its count.
TRefusal SlotsNotHeld(const std::string& given, const std::string& imageGiven, int slotCount) {
  // An image without slots gets its own wording, since the general one would offer the range "1 to
  // 0".
  if (slotCount == 0) return TRefusal({Fill(Tr("{1}: {2} holds 0 slots"), {given, imageGiven})});
  return TRefusal({Fill(
      TrN("{1}: {2} holds {3} slot (1 to {3})", "{1}: {2} holds {3} slots (1 to {3})", slotCount),
      {given, imageGiven, slotCount})});
}

}  // namespace

// Works on the text of the path alone: in /data, "./a/../card.hdd" becomes "/data/a/../card.hdd".
// If no absolute path can be formed, the name is returned as given.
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
      throw TRefusal(
          {Fill(Tr("{1}: {2} is a directory, not a hard-disk image"), {given, parse.image})});
    case TAreaNameProblem::kBadArea:
      throw BadArea(given);
    case TAreaNameProblem::kSlotOutOfRange:
      // Slot 0, or one above 255: no image holds it.
      if (use != TSourceUse::kFdd) throw BadArea(given);
      throw SlotsNotHeld(given, parse.image, ImageSlotCount(given, parse.image));
    case TAreaNameProblem::kRangeBackwards:
      throw TUsageError(Fill(Tr("{1}: the range of slots runs backwards"), {given}));
  }
  // Reached only with kNone, since each other problem throws above; the dereference relies on the
  // parse having filled the name in that case.
  const TAreaName& area = *parse.name;
  if (!area.IsArea()) {
    if (area.shadowsArea) {
      // The size of a regular file only: a directory gives an error.
      const std::string imageGiven = given.substr(0, given.rfind('@'));
      std::error_code error;
      const std::uintmax_t imageSize = fs::file_size(TableName(imageGiven), error);
      // The size alone decides whether the other file counts as an image; its contents are not
      // read for a mere warning.
      if (!error && HddSlotCount(static_cast<std::int64_t>(imageSize))) {
        err << WarningLine(
            Fill(Tr("{1}: a file of this name exists and is taken, not an area of {2}"),
                 {given, imageGiven}));
      }
    }
    return {plain};
  }
  const std::string& imageGiven = area.file;
  const std::string image = TableName(imageGiven);
  const int slotCount = ImageSlotCount(given, imageGiven);
  const TImageAreaNames names = ImageAreaNames(image, slotCount);
  // An unreadable list is no reason to stop: the rows are still made, under substitute names.
  if (!names.listNotRead.empty()) {
    err << WarningLine(Fill(
        Tr("{1}: the list beside {2} cannot be read ({3}); its slots are named "
           "{2} #k"),
        {names.listNotRead, imageGiven, IoReasonText(names.listFailure.value_or(TIoReason{}))}));
  }
  const bool mbrArea = area.kind == TAreaNameKind::kMbr;
  const bool bootArea = area.kind == TAreaNameKind::kBoot;
  // Each use must match its own kind of area, in both directions: card.hdd@3 for --mbr fails
  // because the use is kMbr and the area is not, card.hdd@mbr as a floppy because of the reverse.
  // A slot for kFdd passes both tests.
  if ((use == TSourceUse::kMbr) != mbrArea || (use == TSourceUse::kBoot) != bootArea) {
    throw BadArea(given);
  }
  if (mbrArea) return {{given, image, ImageMbrOrigin(image), names.mbr}};
  if (bootArea) return {{given, image, ImageBootOrigin(image), names.boot}};
  // Checking the last slot covers the whole range, since a backwards one was refused above. With
  // 30 slots, card.hdd@1-40 is refused outright, not cut to 30 rows.
  if (area.lastSlot > slotCount) throw SlotsNotHeld(given, imageGiven, slotCount);
  std::vector<TNamedSource> slots;
  for (int slot = area.firstSlot; slot <= area.lastSlot; ++slot) {
    // Slots count from 1 and the names from 0: card.hdd@2-3 gives rows "card.hdd@2" and
    // "card.hdd@3" with fdds[1] and fdds[2].
    slots.push_back({imageGiven + "@" + std::to_string(slot), image, ImageSlotOrigin(image, slot),
                     names.fdds[static_cast<std::size_t>(slot - 1)]});
  }
  return slots;
}

}  // namespace morvane::cli
