#pragma once

// The command line's words for what the core reports as values: a verdict's
// reason, a save's refusal, a file that is not an image, a floppy that cannot
// be extracted, a disk whose files cannot be read. The window and the page
// word the same values in their own language.

#include <cstdint>
#include <string>

#include "commands/source_verdicts.h"
#include "disk/mbr_area.h"
#include "image/files/disk_target.h"
#include "image/reading/floppy_extract.h"
#include "image/writing/save_refused.h"

namespace morvane::cli {

// A floppy count above 255 is refused; above 40 it is warned of.
inline constexpr char kTooManyFddText[] = "a card holds at most 255 FDD images";
inline constexpr int kMicroDosFddLimit = 40;

// Why a source is doubtful (kAsk) or refused (kRefuse).
std::string VerdictText(TVerdictReason reason);
std::string StartAddressInvalidText(const std::string& text);
std::string SaveRefusalText(const TSaveRefusal& refusal);
std::string ListNotWrittenText(const std::string& listName);
std::string NotAnImageText(const std::string& file, std::int64_t size);
std::string ExtractRefusalText(const TExtractRefusal& refusal);
std::string DiskProblemText(const TDiskProblem& problem);
std::string NewMbrRefusalText(const TNewMbrRefusal& refusal);

}  // namespace morvane::cli
