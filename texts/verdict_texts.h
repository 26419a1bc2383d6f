#pragma once

// The words for what the checks of a chosen source and of a save's options
// report: a verdict's reason, a start address that is not one, a file that is
// not an image, too many floppies for a card.

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/source_verdicts.h"
#include "texts/wording.h"

namespace morvane {

// Why a source is doubtful (kAsk) or refused (kRefuse). Brief: the window's
// question or notice ("Размер файла НЕ соответствует FDD. Применить?"); full:
// the reason ("not the size of a floppy image (819200, 839680 or 849920
// bytes)").
std::string VerdictText(TVerdictReason reason, TWording wording);
// The brief one naming the file it is about: "a.fdd: Размер файла НЕ
// соответствует FDD. Применить?"
std::string VerdictOnFileText(const std::string& fileName, TVerdictReason reason);
// A start address that is not two hexadecimal digits and 00h.
std::string StartAddressInvalidText(const std::string& text);
// A file that is neither an image nor, for the window, a list of floppies.
std::string NotAnImageText(const std::string& file, std::int64_t size, TWording wording);
// More floppies than a card holds (255).
std::string TooManyFddText(std::size_t count);

}  // namespace morvane
