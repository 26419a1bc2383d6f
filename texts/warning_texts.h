#pragma once

// The words for what a save's sources would lose in the image: the command
// line prints them after a build, the window and the page put them in the
// save's question.

#include <string>

#include "model/source_warnings.h"
#include "texts/wording.h"

namespace morvane {

// Without the source's name: "its diskette count is 40, fewer than the 42
// FDD images: МикроДос cannot reach slots 41 to 42". A damaged directory's
// problems are listed in full, or, brief, counted.
std::string SourceWarningText(const TSourceWarning& warning, TWording wording);
// The offer to raise the MBR's diskette count at a save to the FDD count.
std::string RaiseCountOfferText(int fddCount);
// An existing image of `slotCount` slots that a save of `floppies` floppies
// under its name would replace: "card.hdd: образ из 40 FDD будет заменён
// образом из 0 FDD, FDD 1–40 потеряны".
std::string SlotLossText(const std::string& imageFileName, int slotCount, int floppies);

}  // namespace morvane
