/*
 * Words a source warning as one English phrase without the source's name, which the caller has to
 * supply. The kind selects the phrase and also which fields of the warning are read, so whoever
 * creates a warning must fill the fields its kind uses. Directory problems are worded by a
 * function passed in, which lets each caller choose its own wording for them.
 */
#include "cli/source_warning_texts.h"

#include "cli/catalog_texts.h"
#include "platform/file_names.h"

namespace morvane::cli {

std::string SourceWarningText(
    const TSourceWarning& warning,
    const std::function<std::string(const TDirectoryProblem&)>& problemText) {
  switch (warning.kind) {
    case TSourceWarningKind::kMbrNotPrepared:
      // With countGiven the phrase names the --diskettes option as the source of the count;
      // otherwise "its" refers to the source that the caller names.
      if (warning.countGiven) {
        return "--diskettes " + std::to_string(warning.disketteCount) + " writes " +
               IntToHex(warning.disketteCount, 4) +
               "h into bytes 84h and 85h, the count of a card that was never prepared: the "
               "image's MBR area will not look like a prepared card (a count from 1 to 65534 "
               "does)";
      }
      return "its diskette count (bytes 84h and 85h) is " + IntToHex(warning.disketteCount, 4) +
             "h: it does not look like a prepared card";
    case TSourceWarningKind::kFewerDiskettesThanFdd:
      // The slots out of reach start one past the count: 40 diskettes for 45 images give slots 41
      // to 45. The range makes sense only while the count is below the number of images.
      if (warning.countGiven) {
        return "--diskettes " + std::to_string(warning.disketteCount) + " is fewer than the " +
               std::to_string(warning.fddCount) + " FDD images: МикроДос cannot reach " +
               SlotRangeText(warning.disketteCount + 1, warning.fddCount);
      }
      return "its diskette count is " + std::to_string(warning.disketteCount) +
             ", fewer than the " + std::to_string(warning.fddCount) +
             " FDD images: МикроДос cannot reach " +
             SlotRangeText(warning.disketteCount + 1, warning.fddCount);
    case TSourceWarningKind::kBootBlockedAtCylinderZero:
      // Cylinder 0 is reckoned with a fixed 16 heads, not with a head count from the warning: 17
      // sectors per track give 16 * 17 = 272 sectors.
      return "its " + std::to_string(warning.sectorsPerTrack) +
             " sectors per track (byte 80h) give cylinder 0 " +
             std::to_string(16 * warning.sectorsPerTrack) + " sectors, fewer than the " +
             std::to_string(warning.sectorsRead) +
             " the boot ROM reads: the system will not boot from the card";
    case TSourceWarningKind::kBootLoadsElsewhere:
      return "its bytes 0 and 1 hold " + AddressText(warning.loadAddress) +
             ", not 0100h: it boots from a floppy, where the boot ROM loads at 0100h, "
             "but from the card it loads at " +
             AddressText(warning.loadAddress) + " (copied unchanged)";
    case TSourceWarningKind::kNotMicroDosDirectory:
      return "not a МикроДос directory (taken all the same)";
    case TSourceWarningKind::kDamagedDirectory: {
      std::string text = "the directory is damaged (taken all the same): ";
      for (std::size_t i = 0; i < warning.problems.size(); ++i) {
        // Problems are joined with "; " in the order the warning holds them, with no separator
        // before the first.
        text += (i == 0 ? "" : "; ") + problemText(warning.problems[i]);
      }
      return text;
    }
    // Both ends are printed as they are stored, and the last byte is itself among those lost.
    case TSourceWarningKind::kDataBeyondSlot:
      return "bytes " + std::to_string(warning.firstByteLost) + " to " +
             std::to_string(warning.lastByteLost) +
             " lie beyond the slot and hold data that the image loses";
  }
  // Each case above returns, so this empty text is left for a kind the switch does not list. A new
  // kind needs its own case, or its warning would have no words.
  return {};
}

}  // namespace morvane::cli
