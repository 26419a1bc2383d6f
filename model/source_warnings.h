#pragma once

// What the sources in the table would lose in the image, found by looking
// inside them: the build goes on all the same, and the front end shows each
// warning. They read a few bytes of each source (the MBR's geometry, a boot
// record, a directory, the cut part of a long floppy).
//   MBR        more FDD images than its diskette count (МикроДос cannot
//              reach the slots above it), or a count of 0 or FFFFh (not a
//              prepared card); sectors per track (byte 80h) too few for the
//              sectors the boot ROM reads from cylinder 0
//   boot       a floppy whose bytes 0 and 1 do not hold 0100h: it boots
//              from a floppy, which loads at 0100h, but not from the card
//   floppies   a directory that is damaged or not a МикроДос directory; an
//              image longer than 844800 bytes whose cut part holds data

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/directory.h"
#include "disk/disk_layout.h"
#include "model/image_plan.h"

namespace morvane {

// A floppy's bytes beyond this fall outside its slot.
inline constexpr std::int64_t kFloppyBytesKept = kSystemAreaSize + kSlotSize;

enum class TSourceWarningKind {
  kMbrNotPrepared,             // disketteCount is 0 or FFFFh
  kFewerDiskettesThanFdd,      // disketteCount below fddCount
  kBootBlockedAtCylinderZero,  // sectorsPerTrack * 16 below sectorsRead
  kBootLoadsElsewhere,         // a floppy boot record's loadAddress is not 0100h
  kNotMicroDosDirectory,
  kDamagedDirectory,  // problems name the faulty entries
  kDataBeyondSlot,    // bytes firstByteLost to lastByteLost hold data
};

// A warning is a kind with its numbers; each front end words it.
struct TSourceWarning {
  TPlanPart part;  // the source concerned
  TSourceWarningKind kind = TSourceWarningKind::kMbrNotPrepared;
  int disketteCount = 0;
  // With kMbrNotPrepared and kFewerDiskettesThanFdd: the count is the
  // plan's, given for the image, not the MBR source's.
  bool countGiven = false;
  int fddCount = 0;
  // The diskettes the MBR's geometry holds (bytes 80h-83h); 0 when it gives
  // none. With kFewerDiskettesThanFdd: the count may be raised to fddCount
  // when this is 0 or at least fddCount.
  int diskettesGeometryHolds = 0;
  int sectorsPerTrack = 0;
  int sectorsRead = 0;
  std::uint16_t loadAddress = 0;
  std::int64_t firstByteLost = 0;
  std::int64_t lastByteLost = 0;
  std::vector<TDirectoryProblem> problems = {};
  bool operator==(const TSourceWarning&) const = default;
};

// Sources that cannot be opened or read throw TIoFailure; sources too short
// for a structure give no warning about it (the checks judge their sizes).
// The plan's diskette count, when it gives one, is the count the image's MBR
// area will hold, in place of the MBR source's.
std::vector<TSourceWarning> SourceWarnings(const TImagePlan& plan);

// True when the warning's diskette count may be raised to the FDD count: the
// MBR's geometry gives no size or holds that many.
bool CountCanBeRaised(const TSourceWarning& warning);

}  // namespace morvane
