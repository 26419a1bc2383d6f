#pragma once

// The disk whose files are read or changed: a floppy image ("game.fdd"), a
// slot of a hard-disk image ("card.hdd@7", slots 1 to 255), or, as the
// source of a new floppy's system area only, an image's boot area
// ("card.hdd@boot"). A floppy's data area is its bytes from 40960 on; a slot
// is 803840 bytes at 41984 + (n - 1) * 803840.
//
// A changed data area is saved as an image is: the whole file is written to
// a temporary file beside it, flushed and renamed over it, so that a failure
// or a signal leaves the earlier file as it was. What lies outside the data
// area (a floppy's system area, the image's MBR, boot area and other slots,
// a long floppy's bytes past the 392 blocks its directory can address) is
// copied from the file as it is, its holes kept: a sparse file of gigabytes
// costs the memory of one floppy and stays sparse.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/file_area.h"
#include "model/changed_floppy.h"

namespace morvane {

struct TDiskTarget {
  std::string file;
  int slot = 0;           // 0: the file is a floppy
  bool bootArea = false;  // "@boot": the image's boot area

  bool IsSlot() const { return slot > 0; }
  // As the user names it: "game.fdd", "card.hdd@7", "card.hdd@boot".
  std::string Name() const;
  bool operator==(const TDiskTarget&) const = default;
};

// Why a disk's files cannot be read, with what the reason names; each front
// end words it.
enum class TDiskProblemKind {
  kNone,
  kBadArea,                // after the @ comes no slot, mbr or boot
  kSlotOutOfRange,         // a slot of 0 or above 255
  kImageIsDirectory,       // the part before the @ (`file`) is a directory
  kRangeOfSlots,           // a range names more than one disk
  kMbrArea,                // an MBR area holds no files
  kBootArea,               // a boot area holds no files
  kImageNeedsSlot,         // `file` is an image of `slotCount` slots: name one
  kNoSuchSlot,             // `file` holds `slotCount` slots, no slot `slot`
  kTooShort,               // `file` is `size` bytes, too short for a system area and directory
  kSlotHasNoSystemArea,    // a slot as the source of a system area
  kTooShortForSystemArea,  // `size` bytes, fewer than a system area
};
struct TDiskProblem {
  TDiskProblemKind kind = TDiskProblemKind::kNone;
  std::string name = {};  // the disk as named: "card.hdd@7"
  std::string file = {};
  int slotCount = 0;
  int slot = 0;
  std::int64_t size = 0;
  bool operator==(const TDiskProblem&) const = default;
};

// The target a name gives (model/area_name.h), or why it gives none. A file
// is a floppy by its name (.fdd) or by a floppy's size (from 40960 + 2048
// bytes, not an image's size); a file of an image's size (41984 + N * 803840
// bytes) named without a slot is refused, since its data would be taken for
// a floppy's.
struct TDiskTargetParse {
  std::optional<TDiskTarget> target;
  TDiskProblem problem;
};
TDiskTargetParse ParseDiskTarget(const std::string& name);

// A data area read from its target, or why it cannot be (a slot the image
// does not hold, a floppy too short for its directory).
struct TDiskOpening {
  std::optional<TFileArea> area;
  TDiskProblem problem;
  std::int64_t fileSize = 0;  // of the whole file, as it was read
};

// Reads the target's data area: a slot's 803840 bytes, a floppy's bytes from
// 40960 on up to the 392 blocks its directory can address. A file failure,
// memory for the area lacking included, throws TIoFailure naming the file.
TDiskOpening ReadDiskArea(const TDiskTarget& target);

// Writes the target's file again with `area` in place of its data area (of
// the size ReadDiskArea gave), the file being `fileSize` bytes as it was
// read: a file that shrank since fails with a read past its end. A file
// failure throws TIoFailure naming the file and leaves the file as it was.
void SaveDiskArea(const TDiskTarget& target, const TFileArea& area, std::int64_t fileSize);

// The first 40960 bytes of a floppy, or an image's boot area; nothing and the
// reason when the source is too short or a slot is named.
struct TSystemArea {
  std::optional<std::vector<std::uint8_t>> bytes;
  TDiskProblem problem;
};
TSystemArea ReadSystemArea(const TDiskTarget& source);

// A new floppy of 819200 (80 cylinders) or 839680 bytes (82): the system
// area given (40960 bytes) or E5h, an empty directory and E5h data, held in
// memory (NewFloppy) or written to a file, saved as an image is
// (WriteNewFloppy).
TChangedFloppy NewFloppy(int cylinders, const std::optional<std::vector<std::uint8_t>>& systemArea);
void WriteNewFloppy(const std::string& output, int cylinders,
                    const std::optional<std::vector<std::uint8_t>>& systemArea);

}  // namespace morvane
