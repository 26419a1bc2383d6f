#pragma once

// The save's warnings about what the sources would lose in the image, worded
// in Russian for the window and the page from the core's warning kinds and
// numbers (the command line words the same warnings in English).

#include <string>
#include <vector>

#include "model/source_warnings.h"

namespace morvane {

class TSourceTable;

// Without the source's name: "число дискет в нём 40, меньше числа образов
// FDD (42): МикроДос не достанет слоты 41–42".
std::string RussianWarningText(const TSourceWarning& warning);

// The check box that raises the MBR's diskette count at a save:
// "Поднять число дискет в MBR до числа FDD (42)".
std::string RaiseCountOfferText(int fddCount);
// That check box's text where a warning's count may be raised
// (CountCanBeRaised); empty where none may.
std::string RaiseCountOffer(const TSourceTable& table, const std::vector<TSourceWarning>& warnings);

}  // namespace morvane
