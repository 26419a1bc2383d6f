/*
 * Maps reasons and refusals to English sentences, with a switch over the kind in each function
 * that has several to choose from. One kind in each switch only breaks, and its result is the
 * return after the switch, so a change to that kind's text is made at the function's end. The
 * figures and names come ready in the value passed in; the functions check nothing and only choose
 * and join words.
 */
#include "cli/english_texts.h"
#include "texts/io_texts.h"

namespace morvane::cli {

std::string VerdictText(TVerdictReason reason) {
  switch (reason) {
    case TVerdictReason::kMbrDoubt:
      return "perhaps no MBR of a card: shorter than 1024 bytes";
    case TVerdictReason::kBootDoubt:
      return "perhaps no boot source for a card: a floppy of an unusual size";
    case TVerdictReason::kBootRecordDiffers:
      return "the floppy's boot record differs from the template";
    case TVerdictReason::kBootTooShort:
      return "shorter than the 40960 bytes of a boot area";
    case TVerdictReason::kBootTooLarge:
      return "an OS file larger than 32 KiB";
    case TVerdictReason::kFddOddSize:
      // The three sizes are 80, 82 and 83 times 10240 bytes.
      return "not the size of a floppy image (819200, 839680 or 849920 bytes)";
    // No reason gives an empty text, so a caller that prints a line for it must ask for the reason
    // first.
    case TVerdictReason::kNone:
      break;
  }
  return {};
}

std::string StartAddressInvalidText(const std::string& text) {
  // The caller has already found the text invalid; it is quoted unchanged. The low byte has to be
  // 00h: 0100h fits the rule, 0180h does not.
  return "start address \"" + text +
         "\" is not valid: it takes two hexadecimal digits and 00h, such as 0100h";
}

std::string SaveRefusalText(const TSaveRefusal& refusal) {
  switch (refusal.kind) {
    case TSaveRefusalKind::kOsFileTooLarge:
      return refusal.file + ": an OS file over 40832 bytes does not fit into the boot area";
    case TSaveRefusalKind::kListNamesSource:
      return "the image is not written: the list " + refusal.file + " would replace the source " +
             refusal.other;
    case TSaveRefusalKind::kListUnusable:
      // Leaves the switch for the sentence below, the only one that reads refusal.reason.
      break;
  }
  return "the image is not written: the list " + refusal.file + " cannot be written (" +
         IoReasonText(refusal.reason) + ")";
}

std::string ListNotWrittenText(const std::string& listName) {
  // This sentence gives up the list alone, while the two list refusals of SaveRefusalText give up
  // the image.
  return "the list is not written: its name " + listName + " is the image's own";
}

std::string NotAnImageText(const std::string& file, std::int64_t size) {
  // The size is judged before the call. With N = 2 the formula gives 41984 + 1607680 = 1649664
  // bytes; N may be 0, so 41984 bytes alone are an image without slots.
  return file + " is not a hard-disk image: its size is " + std::to_string(size) +
         " bytes, an image has 41984 + N * 803840 (N from 0 to 255)";
}

std::string ExtractRefusalText(const TExtractRefusal& refusal) {
  switch (refusal.kind) {
    case TExtractRefusalKind::kNoSuchSlot:
      return refusal.file + ": holds " + std::to_string(refusal.slots) + " FDD slots, no slot " +
             std::to_string(refusal.slot);
    case TExtractRefusalKind::kBlockBeyond:
      // The user stands before the name because a name can occur under several users, and only
      // both together tell which file has the block.
      return "user " + std::to_string(refusal.user) + " " + refusal.fileName + ": block " +
             std::to_string(refusal.block) + " lies beyond the " +
             std::to_string(refusal.floppyBlocks) + " blocks of a floppy of " +
             std::to_string(refusal.floppySize) + " bytes";
    case TExtractRefusalKind::kNamesSource:
      break;
  }
  return refusal.file + ": names a source of the floppy";
}

std::string DiskProblemText(const TDiskProblem& problem) {
  // The name may carry an @ part, while problem.file is the file alone; that is why the advice to
  // take @boot is built on the file.
  const std::string& name = problem.name;
  switch (problem.kind) {
    case TDiskProblemKind::kBadArea:
      return name + ": after @ comes a slot (3), a range of slots (1-40), mbr or boot";
    case TDiskProblemKind::kSlotOutOfRange:
      return name + ": a slot is 1 to 255";
    case TDiskProblemKind::kImageIsDirectory:
      return name + ": " + problem.file + " is a directory, not a hard-disk image";
    case TDiskProblemKind::kRangeOfSlots:
      return name + ": name one slot, not a range";
    case TDiskProblemKind::kMbrArea:
      return name + ": an MBR area holds no files";
    case TDiskProblemKind::kBootArea:
      return name + ": a boot area holds no files";
    case TDiskProblemKind::kImageNeedsSlot:
      // A known count gives real bounds: card.img with 3 slots is answered with card.img@1 to
      // card.img@3. With a count of 0 there is no last slot to name, so the general form @N is
      // shown.
      if (problem.slotCount > 0) {
        return name + " is an image: name one of its slots, " + name + "@1 to " + name + "@" +
               std::to_string(problem.slotCount);
      }
      return name + ": an image; name one of its slots as " + name + "@N";
    case TDiskProblemKind::kNoSuchSlot:
      return problem.file + ": holds " + std::to_string(problem.slotCount) +
             " FDD slots, no slot " + std::to_string(problem.slot);
    case TDiskProblemKind::kTooShort:
      return problem.file + ": " + std::to_string(problem.size) +
             " bytes, too short for a floppy's system area and directory";
    case TDiskProblemKind::kSlotHasNoSystemArea:
      return name + ": a slot has no system area; take a floppy or " + problem.file + "@boot";
    case TDiskProblemKind::kTooShortForSystemArea:
      return name + ": " + std::to_string(problem.size) +
             " bytes, too short to hold a system area of 40960 bytes";
    case TDiskProblemKind::kNone:
      // Without a problem only the bare name comes back, which is no sentence: ask for the kind
      // first.
      break;
  }
  return name;
}

std::string NewMbrRefusalText(const TNewMbrRefusal& refusal) {
  switch (refusal.kind) {
    case TNewMbrRefusalKind::kNoCard:
      return "the geometry describes no card";
    case TNewMbrRefusalKind::kTooFewDiskettes:
      return "the card this geometry describes holds at most " +
             std::to_string(refusal.diskettesHeld) + " diskettes, fewer than " +
             std::to_string(refusal.disketteCount);
    case TNewMbrRefusalKind::kBootOutOfReach:
      // The sentence for this kind follows the switch. It needs four figures from the refusal, the
      // last being the smallest number of sectors per track that would do.
      break;
  }
  return "at " + std::to_string(refusal.sectorsPerTrack) +
         " sectors per track the boot ROM cannot read a whole boot area (" +
         std::to_string(refusal.bootSectors) + " sectors) from cylinder 0, which holds " +
         std::to_string(refusal.cylinderZeroSectors) + "; give at least " +
         std::to_string(refusal.sectorsPerTrackNeeded) + " sectors per track";
}

}  // namespace morvane::cli
