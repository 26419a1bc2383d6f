/*
 * Words the refusals of a floppy's extract, leaving a missing slot to NoSuchSlotText so that it
 * reads as it does for a disk's name.
 */
#include "texts/extract_texts.h"

#include "texts/catalog.h"
#include "texts/disk_texts.h"

namespace morvane {

std::string ExtractRefusalText(const TExtractRefusal& refusal) {
  switch (refusal.kind) {
    case TExtractRefusalKind::kNoSuchSlot:
      return NoSuchSlotText(refusal.file, refusal.slots, refusal.slot);
    case TExtractRefusalKind::kBlockBeyond:
      // floppyBlocks picks the plural and is printed as {4}; the refused block is only printed.
      return Fill(TrN("user {1} {2}: block {3} lies beyond the {4} block of a floppy of {5} bytes",
                      "user {1} {2}: block {3} lies beyond the {4} blocks of a floppy of {5} bytes",
                      refusal.floppyBlocks),
                  {refusal.user, refusal.fileName, refusal.block, refusal.floppyBlocks,
                   refusal.floppySize});
    case TExtractRefusalKind::kNamesSource:
      break;
  }
  // Serves kNamesSource and would also serve a kind without a case above.
  return Fill(Tr("{1}: names a source of the floppy"), {refusal.file});
}

}  // namespace morvane
