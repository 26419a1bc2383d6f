#pragma once

// What an image is made of, as one plain value: where its MBR area and its
// boot area come from, the floppies of its slots in order, the diskette count
// its MBR area takes and the options of the list file beside it. Each front
// end makes a plan from what the user gave (the window's and the page's
// table, the command line's arguments); the writer, the warnings, the list
// and the readers of a source's contents take it.
//
//   MBR area    the first 1024 bytes of a file, or an image's MBR area
//   boot area   a floppy's system area (its first 40960 bytes), an image's
//               boot area, or the area generated around an OS file with its
//               start address (image/writing/boot_area.h)
//   slot k      the k-th floppy: its bytes from 40960 on, an image's slot
//               whole, or the floppy as changed in memory

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/changed_floppy.h"
#include "model/source_origin.h"
#include "platform/file_names.h"

namespace morvane {

inline constexpr int kMaxFddCount = 255;

// One source of the plan: the name its list line gives it (the window shows
// it), where its bytes come from, and for a floppy the change that replaces
// its bytes until a save writes it.
struct TPlannedSource {
  // The full name; for an area of an image the name the image's list gave
  // it ("/cards/game.fdd", or "/cards/card.hdd #3" without a list).
  std::string name;
  TSourceOrigin origin{};
  TFloppyChange changed{};

  // The file that holds the bytes: the image for an image area, the named
  // file otherwise, none (empty) for a floppy made in memory, whose bytes are
  // all in its change.
  std::string SourceFile() const {
    if (changed && !changed->HasSourceFile()) return {};
    return origin.FromImage() ? origin.image : name;
  }
  bool operator==(const TPlannedSource&) const = default;
};

// How the boot area is made from its source.
enum class TBootSourceKind { kFloppySystemArea, kImageBootArea, kOsFile };

struct TListOptions {
  bool writeList = true;  // a list file beside the image
  bool namesOnly = true;  // file names without their directories
  bool operator==(const TListOptions&) const = default;
};

struct TImagePlan {
  TPlannedSource mbr;
  TPlannedSource boot;
  // The start address's high byte, for a boot area generated around an OS
  // file; a copied boot area keeps its record's.
  std::uint8_t startAddress = 0x01;
  std::vector<TPlannedSource> floppies;  // slot 1 first, at most 255
  // Bytes 84h-85h of the MBR area; nothing keeps the MBR source's.
  std::optional<std::uint16_t> disketteCount;
  TListOptions list;
  // How the names split into directory and file name.
  TNameRules nameRules = NativeNameRules();

  int FloppyCount() const { return static_cast<int>(floppies.size()); }
  bool operator==(const TImagePlan& other) const {
    return mbr == other.mbr && boot == other.boot && startAddress == other.startAddress &&
           floppies == other.floppies && disketteCount == other.disketteCount &&
           list == other.list && nameRules.separators == other.nameRules.separators;
  }
};

// A part of the plan, which a warning or a save names: the MBR, the boot
// source, or the floppy of slot `floppy + 1`.
enum class TPlanPartKind { kMbr, kBoot, kFloppy };
struct TPlanPart {
  TPlanPartKind kind = TPlanPartKind::kMbr;
  int floppy = 0;  // 0-based, for kFloppy
  bool operator==(const TPlanPart&) const = default;
};
inline TPlanPart MbrPart() {
  return {TPlanPartKind::kMbr, 0};
}
inline TPlanPart BootPart() {
  return {TPlanPartKind::kBoot, 0};
}
inline TPlanPart FloppyPart(int index) {
  return {TPlanPartKind::kFloppy, index};
}

// A floppy image by its name: the extension ".FDD", in any letter case.
bool IsFloppyName(const std::string& name);
TBootSourceKind BootSourceKind(const TPlannedSource& boot);
// True when the boot area's 40960 bytes are copied as they are: a floppy
// boot source, or the boot area of an image. Otherwise it is an OS file.
bool CopiesBootArea(const TPlannedSource& boot);

// Where a floppy's data area lies in its source file of fileSize bytes: an
// image's slot whole, or a floppy's bytes after its system area.
struct TDataArea {
  std::int64_t offset = 0;
  std::int64_t size = 0;
};
TDataArea FddDataArea(const TPlannedSource& floppy, std::int64_t fileSize);
// Where the floppy's data area starts in its source file, whatever its size.
std::int64_t FddDataAreaOffset(const TPlannedSource& floppy);
// Asks the system to read the directories of the floppies' source files
// ahead (WillRead), each file opened once, a changed floppy left out: the
// reads of them that follow, one after the other, then wait for the disk
// about once rather than once each.
void ReadDirectoriesAhead(std::span<const TPlannedSource> floppies);

// The source a part names.
const TPlannedSource& PlannedSource(const TImagePlan& plan, const TPlanPart& part);
TPlannedSource& PlannedSource(TImagePlan& plan, const TPlanPart& part);

// The sources that read from `image`'s own areas, and the changed floppies:
// once a new image of that name is in place, their bytes are its areas.
std::vector<TPlanPart> PartsReadingFrom(const TImagePlan& plan, const std::string& image);
// The same part's place in the image `image`: its MBR area, boot area or slot.
TSourceOrigin PartOrigin(const TPlanPart& part, const std::string& image);

}  // namespace morvane
