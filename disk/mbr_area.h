#pragma once

// A card's MBR area made from nothing, and the diskette count set in an
// existing one. The computer reads only bytes 80h to 85h of it (mbr_info.h);
// a new area holds those and zeros elsewhere.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "disk/disk_layout.h"
#include "disk/mbr_info.h"

namespace morvane {

using TMbrArea = std::array<std::byte, kMbrAreaSize>;

// The largest diskette count bytes 84h-85h can hold.
inline constexpr int kMaxDisketteCount = 0xFFFF;
// The geometry a card's size is given as: emulators expect 16 heads of 32
// sectors per track.
inline constexpr int kCardHeads = 16;
inline constexpr int kCardSectorsPerTrack = 32;
inline constexpr int kMaxCylinders = 0xFFFF;

// The MBR fields of a card of this many bytes: 16 heads, 32 sectors per
// track and the whole cylinders it holds (at most 65535); the count as given.
TMbrInfo CardGeometryOfSize(std::int64_t cardBytes, std::uint16_t disketteCount);

// 1024 bytes: the fields at 80h-85h, zeros elsewhere.
TMbrArea MakeMbrArea(const TMbrInfo& fields);

// Sets bytes 84h-85h, low byte first, and nothing else.
void SetDisketteCount(std::span<std::byte, kMbrAreaSize> area, std::uint16_t count);

// Why these fields cannot make a card for the computer, with the numbers
// that say it; each front end words it.
enum class TNewMbrRefusalKind {
  kNoCard,            // the geometry describes no card
  kTooFewDiskettes,   // it holds `diskettesHeld`, fewer than `disketteCount`
  kBootOutOfReach,    // `sectorsPerTrack` leave the largest boot (`bootSectors`
                      // sectors) out of cylinder 0, which holds
                      // `cylinderZeroSectors`; `sectorsPerTrackNeeded` would do
};
struct TNewMbrRefusal {
  TNewMbrRefusalKind kind = TNewMbrRefusalKind::kNoCard;
  int diskettesHeld = 0;
  int disketteCount = 0;
  int sectorsPerTrack = 0;
  int bootSectors = 0;
  int cylinderZeroSectors = 0;
  int sectorsPerTrackNeeded = 0;
  bool operator==(const TNewMbrRefusal&) const = default;
};

// A geometry that does not hold the count's diskettes, or whose sectors per
// track leave the largest boot (a whole 40960-byte boot area) out of
// cylinder 0. Nothing when the fields can make a card.
std::optional<TNewMbrRefusal> NewMbrRefusal(const TMbrInfo& fields);

// Reads a size such as 2G, 512M, 64K or 1000000 (bytes): a whole number with
// an optional K, M, G or T (powers of 1024, either case). Nothing when the
// text is not one or the size does not fit 63 bits.
std::optional<std::int64_t> ParseCardSize(const std::string& text);

// Reads a diskette count: a decimal number from 1 to 65535 (leading zeros
// allowed). Nothing when the text is not one.
std::optional<std::uint16_t> ParseDisketteCount(const std::string& text);

// Reads C/H/S, each a decimal number: cylinders 1-65535, heads 1-255,
// sectors per track 1-255. Nothing when the text is not one.
std::optional<TMbrInfo> ParseGeometry(const std::string& text);

}  // namespace morvane
