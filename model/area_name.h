#pragma once

// A disk area named on the command line, written IMAGE@AREA:
//   card.hdd@3       slot 3 of card.hdd (leading zeros allowed: @007)
//   card.hdd@1-40    slots 1 to 40, in that order
//   card.hdd@mbr     the image's MBR area
//   card.hdd@boot    the image's boot area
// The @ form counts only when no file bears the whole name and the part
// before the last @ is a file (not a directory), so that a file really named
// "x@3" is always that file. Any other name is a file.

#include <optional>
#include <string>

namespace morvane {

enum class TAreaNameKind { kFile, kMbr, kBoot, kSlots };

struct TAreaName {
  TAreaNameKind kind = TAreaNameKind::kFile;
  std::string file;   // the whole name, or the image before the @
  int firstSlot = 0;  // 1 to 255, for kSlots
  int lastSlot = 0;   // at least firstSlot
  // A file bears the whole name, and the part before the last @ is a file
  // too, with a valid area after it: the name was taken as the file.
  bool shadowsArea = false;

  bool IsArea() const { return kind != TAreaNameKind::kFile; }
  bool OneSlot() const { return kind == TAreaNameKind::kSlots && firstSlot == lastSlot; }
  bool operator==(const TAreaName&) const = default;
};

enum class TAreaNameProblem {
  kNone,
  kImageIsDirectory,  // the part before the @ is a directory
  kBadArea,           // after the @ comes none of the forms above
  kSlotOutOfRange,    // a slot of 0 or above 255
  kRangeBackwards,    // a range whose first slot is above its last
};

struct TAreaNameParse {
  std::optional<TAreaName> name;
  TAreaNameProblem problem = TAreaNameProblem::kNone;
  std::string image;  // the part before the @, when a problem names it
};

TAreaNameParse ParseAreaName(const std::string& text);

}  // namespace morvane
