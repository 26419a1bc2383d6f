/*
 * Words a refused save, a refused new card's MBR and the writer's state in the language in use at
 * the time of the call. Each function picks a catalog pattern by the kind of refusal and lets Fill
 * put names and numbers in its places, so a translation may order them differently. The wording
 * argument chooses between a brief text and a full one. Nothing is kept between calls, so a text
 * shown across a change of language has to be asked for again.
 */
#include "texts/save_texts.h"

#include <cstdint>

#include "platform/file_names.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"

namespace morvane {

std::string SaveRefusalText(const TSaveRefusal& refusal, TWording wording) {
  switch (refusal.kind) {
    case TSaveRefusalKind::kOsFileTooLarge:
      return Fill(Tr("{1}: an OS file over 40832 bytes does not fit into the boot area"),
                  {wording == TWording::kBrief ? ExtractFileName(refusal.file) : refusal.file});
    case TSaveRefusalKind::kListNamesSource:
      return Fill(Tr("the image is not written: the list {1} would replace the source {2}"),
                  {refusal.file, refusal.other});
    // Leaves the switch for the return after it, which a kind without a case here would reach as
    // well.
    case TSaveRefusalKind::kListUnusable:
      break;
  }
  return Fill(Tr("the image is not written: the list {1} cannot be written ({2})"),
              {refusal.file, IoReasonText(refusal.reason)});
}

std::string ListNotWrittenText(const std::string& listName) {
  return Fill(Tr("the list is not written: its name {1} is the image's own"), {listName});
}

namespace {

// Only kBootOutOfReach has its own words here; the other kinds are told by the number of
// diskettes.
std::string BriefNewMbrRefusal(const TNewMbrRefusal& refusal, const TCardSizes& sizes) {
  if (refusal.kind == TNewMbrRefusalKind::kBootOutOfReach) {
    return Fill(Tr("A card of {1} does NOT do: at {2} sectors per track the boot ROM cannot read "
                   "the Boot ({3} sectors) from cylinder 0."),
                {sizes.card, refusal.sectorsPerTrack, refusal.bootSectors});
  }
  // A card under one cylinder holds no diskettes.
  if (!sizes.smallest) {
    // Returning here also keeps the last return from dereferencing an empty smallest.
    return Fill(Tr("A card of {1} holds at most {2} diskettes, not {3}: no card holds that many "
                   "diskettes."),
                {sizes.card, refusal.diskettesHeld, refusal.disketteCount});
  }
  // The plural follows disketteCount, the number that stands right before the noun; {3} is used
  // twice.
  return Fill(TrN("A card of {1} holds at most {2} diskettes, not {3}: for {3} diskette a card "
                  "from {4} will do.",
                  "A card of {1} holds at most {2} diskettes, not {3}: for {3} diskettes a card "
                  "from {4} will do.",
                  refusal.disketteCount),
              {sizes.card, refusal.diskettesHeld, refusal.disketteCount, *sizes.smallest});
}

}  // namespace

std::string NewMbrRefusalText(const TNewMbrRefusal& refusal, TWording wording,
                              const TCardSizes& sizes) {
  // Only the brief wording reads sizes, so a caller that wants the full one may leave them out.
  if (wording == TWording::kBrief) return BriefNewMbrRefusal(refusal, sizes);
  switch (refusal.kind) {
    case TNewMbrRefusalKind::kNoCard:
      return Tr("the geometry describes no card");
    case TNewMbrRefusalKind::kTooFewDiskettes:
      // The noun follows {1}, so the plural is chosen by diskettesHeld and not by disketteCount.
      return Fill(
          TrN("the card this geometry describes holds at most {1} diskette, fewer than {2}",
              "the card this geometry describes holds at most {1} diskettes, fewer than {2}",
              refusal.diskettesHeld),
          {refusal.diskettesHeld, refusal.disketteCount});
    case TNewMbrRefusalKind::kBootOutOfReach:
      break;
  }
  return Fill(Tr("at {1} sectors per track the boot ROM cannot read a whole boot area ({2} "
                 "sectors) from cylinder 0, which holds {3}; give at least {4} sectors per track"),
              {refusal.sectorsPerTrack, refusal.bootSectors, refusal.cylinderZeroSectors,
               refusal.sectorsPerTrackNeeded});
}

std::string StatusText(TWriteStatus status) {
  return status == TWriteStatus::kWriting ? Tr("Writing the file...") : Tr("The file is written.");
}

}  // namespace morvane
