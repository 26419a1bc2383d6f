#pragma once

// Sources named on the command line. A name is a file, or an area of an
// existing hard-disk image written as IMAGE@AREA:
//   card.hdd@3       slot 3 of card.hdd (an FDD source)
//   card.hdd@1-40    slots 1 to 40, in that order (FDD sources)
//   card.hdd@mbr     the image's MBR area (for --mbr)
//   card.hdd@boot    the image's boot area (for --boot)
// The @ form is taken only when no file bears the whole name and a file
// bears the part before the last @: a file that is really named "x@3" is
// always that file (a warning says so when x is an image as well).

#include <iosfwd>
#include <string>
#include <vector>

#include "model/source_origin.h"

namespace morvane::cli {

enum class TSourceUse { kMbr, kBoot, kFdd };

// One row's worth of a named source.
struct TNamedSource {
  std::string given;  // as the row is named in messages: "card.hdd@3" for a slot
  std::string file;   // the file's name as the table holds it (absolute)
  TSourceOrigin origin;
  std::string listedName;  // the name the row shows and the list file writes

  bool operator==(const TNamedSource&) const = default;
};

// The rows a name stands for: one for a file, one per slot for an image's
// slots. An @ form that does not fit the use throws TUsageError; an image
// that is no image, or a slot it does not hold, throws TRefusal. Warnings (a
// file whose name looks like an @ form) go to err.
std::vector<TNamedSource> ResolveSourceName(const std::string& given, TSourceUse use,
                                            std::ostream& err);

// The name under which the table holds a source: absolute, with "." steps
// dropped (".." steps stay, since a symbolic link may lie before them).
std::string TableName(const std::string& given);

}  // namespace morvane::cli
