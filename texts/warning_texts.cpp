/*
 * Words the warnings about a save's sources, the offer to raise the diskette count and the notice
 * of slots lost by replacing an image. SourceWarningText picks a sentence by the warning's kind
 * and fills its numbered places from the fields that kind uses. Smaller helpers build the parts
 * that vary by themselves, such as a count with its noun or the list of directory problems.
 */
#include "texts/warning_texts.h"

#include <cstdint>

#include "disk/field_texts.h"
#include "platform/file_names.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"

namespace morvane {
namespace {

// Keeps the noun in step with its number, "1 sector" but "80 sectors". The cylinder 0 warning
// holds two such counts, and one plural choice for the whole sentence could not fit both.
std::string Sectors(int count) {
  return Fill(TrN("{1} sector", "{1} sectors", count), {count});
}

// The one warning here whose text depends on the wording. Brief counts the problems, so an entry
// with two problems adds two; full joins their texts with "; ", with no separator before the first
// or after the last.
std::string DamagedDirectoryText(const TSourceWarning& warning, TWording wording) {
  if (wording == TWording::kBrief) {
    // The faulty entries are told in full by the command line's inspect.
    const auto count = static_cast<std::int64_t>(warning.problems.size());
    return Fill(
        TrN("the directory is damaged (taken all the same): {1} error in its entries",
            "the directory is damaged (taken all the same): {1} errors in its entries", count),
        {count});
  }
  std::string problems;
  for (std::size_t i = 0; i < warning.problems.size(); ++i) {
    problems += (i == 0 ? "" : "; ") + DirectoryProblemText(warning.problems[i]);
  }
  return Fill(Tr("the directory is damaged (taken all the same): {1}"), {problems});
}

}  // namespace

// The wording is passed on for a damaged directory only; the other kinds read the same in both.
// Where countGiven is set, the sentence speaks of the --diskettes option instead of the count
// found in the source.
std::string SourceWarningText(const TSourceWarning& warning, TWording wording) {
  switch (warning.kind) {
    case TSourceWarningKind::kMbrNotPrepared:
      if (warning.countGiven) {
        // The same count is shown twice, in decimal as it is typed and in hexadecimal as it is
        // stored: 65535 and FFFFh.
        return Fill(Tr("--diskettes {1} writes {2}h into bytes 84h and 85h, the count of a card "
                       "that was never prepared: the image's MBR area will not look like a "
                       "prepared card (a count from 1 to 65534 does)"),
                    {warning.disketteCount, IntToHex(warning.disketteCount, 4)});
      }
      return Fill(Tr("its diskette count (bytes 84h and 85h) is {1}h: it does not look like a "
                     "prepared card"),
                  {IntToHex(warning.disketteCount, 4)});
    case TSourceWarningKind::kFewerDiskettesThanFdd: {
      // Slots are numbered from 1, so the first one out of reach is the count plus one: 40
      // diskettes for 42 images give slots 41 to 42.
      const std::string unreached = SlotRangeText(warning.disketteCount + 1, warning.fddCount);
      if (warning.countGiven) {
        return Fill(Tr("--diskettes {1} is fewer than the {2} FDD images: {4} cannot reach {3}"),
                    {warning.disketteCount, warning.fddCount, unreached, kMicroDosName});
      }
      return Fill(
          Tr("its diskette count is {1}, fewer than the {2} FDD images: {4} cannot reach {3}"),
          {warning.disketteCount, warning.fddCount, unreached, kMicroDosName});
    }
    case TSourceWarningKind::kBootBlockedAtCylinderZero:
      // Cylinder 0 holds 16 times the sectors of a track: 5 per track give 80, fewer than 81 read.
      return Fill(Tr("its {1} per track (byte 80h) give cylinder 0 {2}, fewer than the {3} the "
                     "boot ROM reads: the system will not boot from the card"),
                  {Sectors(warning.sectorsPerTrack), Sectors(16 * warning.sectorsPerTrack),
                   warning.sectorsRead});
    case TSourceWarningKind::kBootLoadsElsewhere:
      return Fill(Tr("its bytes 0 and 1 hold {1}, not 0100h: it boots from a floppy, where the "
                     "boot ROM loads at 0100h, but from the card it loads at {1} (copied "
                     "unchanged)"),
                  {AddressText(warning.loadAddress)});
    case TSourceWarningKind::kNotMicroDosDirectory:
      return Fill(Tr("not a {1} directory (taken all the same)"), {kMicroDosName});
    case TSourceWarningKind::kDamagedDirectory:
      return DamagedDirectoryText(warning, wording);
    case TSourceWarningKind::kDataBeyondSlot:
      return Fill(Tr("bytes {1} to {2} lie beyond the slot and hold data that the image loses"),
                  {warning.firstByteLost, warning.lastByteLost});
  }
  // Reached only by a kind that no case names; the warning then has no words.
  return {};
}

std::string RaiseCountOfferText(int fddCount) {
  return Fill(Tr("Raise the MBR's diskette count to the FDD count ({1})"), {fddCount});
}

// Expects floppies to be less than slotCount, since the lost slots run from floppies + 1 to
// slotCount. With 3 slots and 2 floppies the first sentence names FDD 3 alone; with 40 and 0 the
// second names FDD 1 to 40.
std::string SlotLossText(const std::string& imageFileName, int slotCount, int floppies) {
  if (floppies + 1 == slotCount) {
    return Fill(Tr("{1}: the image of {2} FDD will be replaced by one of {3} FDD, FDD {2} is lost"),
                {imageFileName, slotCount, floppies});
  }
  return Fill(Tr("{1}: the image of {2} FDD will be replaced by one of {3} FDD, FDD {4} to {2} "
                 "are lost"),
              {imageFileName, slotCount, floppies, floppies + 1});
}

}  // namespace morvane
