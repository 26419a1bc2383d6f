/*
 * Makes the MBR area of a card or image and turns typed sizes, counts and geometries into the
 * numbers it needs. TMbrInfo carries the fields between the steps: it comes from a card's size or
 * from parsed text, can be tested by NewMbrRefusal, and is laid out as bytes by MakeMbrArea. The
 * functions keep no state, and the parsers answer bad text with an empty optional.
 */
#include "disk/mbr_area.h"

#include <charconv>
#include <limits>

#include "disk/boot_record_info.h"

namespace morvane {
namespace {

// The KiB byte 4 of a boot record asks the ROM to read for a whole boot area.
constexpr auto kWholeBootAreaKiB = static_cast<std::uint8_t>(kBootAreaSize / 1024);

// A whole decimal number of the text's characters [first, last), at most max.
std::optional<std::int64_t> ParseNumber(const char* first, const char* last, std::int64_t max) {
  // from_chars takes a minus sign, hence the test for negative values. It stops at the first
  // character that is no digit, so comparing end with last is what rejects "12x".
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (first == last || error != std::errc() || end != last || value < 0 || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Heads and sectors per track are fixed and only the cylinders follow the size, rounded down so
// that the geometry does not reach past the card. A size below one cylinder gives 0 cylinders.
TMbrInfo CardGeometryOfSize(std::int64_t cardBytes, std::uint16_t disketteCount) {
  const std::int64_t cylinderBytes = std::int64_t{kCardHeads} * kCardSectorsPerTrack * kSectorSize;
  const std::int64_t cylinders = cardBytes > 0 ? cardBytes / cylinderBytes : 0;
  TMbrInfo fields;
  fields.sectorsPerTrack = kCardSectorsPerTrack;
  fields.heads = kCardHeads;
  // The cap is applied before narrowing to 16 bits; a larger card is described only up to
  // kMaxCylinders.
  fields.cylinders = static_cast<std::uint16_t>(std::min<std::int64_t>(cylinders, kMaxCylinders));
  fields.disketteCount = disketteCount;
  return fields;
}

TMbrArea MakeMbrArea(const TMbrInfo& fields) {
  // Bytes outside the six fields stay zero.
  TMbrArea area{};
  area[kMbrGeometryOffset] = std::byte{fields.sectorsPerTrack};
  area[kMbrGeometryOffset + 1] = std::byte{fields.heads};
  // Low byte first: 615 cylinders (0267h) are stored as 67h, 02h.
  area[kMbrGeometryOffset + 2] = static_cast<std::byte>(fields.cylinders & 0xFF);
  area[kMbrGeometryOffset + 3] = static_cast<std::byte>(fields.cylinders >> 8);
  SetDisketteCount(area, fields.disketteCount);
  return area;
}

// Changes two bytes only, so the count of an existing area can be altered with its geometry kept.
void SetDisketteCount(std::span<std::byte, kMbrAreaSize> area, std::uint16_t count) {
  area[kMbrGeometryOffset + 4] = static_cast<std::byte>(count & 0xFF);
  area[kMbrGeometryOffset + 5] = static_cast<std::byte>(count >> 8);
}

std::optional<TNewMbrRefusal> NewMbrRefusal(const TMbrInfo& fields) {
  // All figures are computed up front, and kind starts as the first case tested.
  // sectorsPerTrackNeeded is the boot sectors divided by the heads reached, rounded up.
  TNewMbrRefusal refusal{.kind = TNewMbrRefusalKind::kNoCard,
                         .diskettesHeld = fields.DiskettesGeometryHolds(),
                         .disketteCount = fields.disketteCount,
                         .sectorsPerTrack = fields.sectorsPerTrack,
                         .bootSectors = BootSectorsRead(kWholeBootAreaKiB),
                         .cylinderZeroSectors = kBootHeadsReached * int{fields.sectorsPerTrack},
                         .sectorsPerTrackNeeded = (BootSectorsRead(kWholeBootAreaKiB) +
                                                   kBootHeadsReached - 1) /
                                                  kBootHeadsReached};
  if (fields.GeometryBytes() <= 0) return refusal;
  if (refusal.diskettesHeld < fields.disketteCount) {
    refusal.kind = TNewMbrRefusalKind::kTooFewDiskettes;
    return refusal;
  }
  if (!BootFitsCylinderZero(fields.sectorsPerTrack, kWholeBootAreaKiB)) {
    refusal.kind = TNewMbrRefusalKind::kBootOutOfReach;
    return refusal;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ParseCardSize(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int shift = 0;
  std::size_t digits = text.size();
  switch (text.back()) {
    case 'K':
    case 'k':
      shift = 10;
      break;
    case 'M':
    case 'm':
      shift = 20;
      break;
    case 'G':
    case 'g':
      shift = 30;
      break;
    case 'T':
    case 't':
      shift = 40;
      break;
    default:
      break;
  }
  // A shift of 0 means no suffix was found, so the last character is still a digit to parse.
  if (shift != 0) --digits;
  // Limiting the number before the shift keeps the result within 64 bits: with G it may be at most
  // 8589934591. A lone "G" leaves no digits and is refused.
  const std::int64_t max = std::numeric_limits<std::int64_t>::max() >> shift;
  const auto number = ParseNumber(text.data(), text.data() + digits, max);
  if (!number) return std::nullopt;
  return *number << shift;
}

std::optional<std::uint16_t> ParseDisketteCount(const std::string& text) {
  const auto count = ParseNumber(text.data(), text.data() + text.size(), kMaxDisketteCount);
  if (!count || *count == 0) return std::nullopt;
  return static_cast<std::uint16_t>(*count);
}

// The order is cylinders/heads/sectors, as in "615/4/17". disketteCount is not set here and is
// left to the caller.
std::optional<TMbrInfo> ParseGeometry(const std::string& text) {
  const std::size_t firstSlash = text.find('/');
  const std::size_t secondSlash =
      firstSlash == std::string::npos ? std::string::npos : text.find('/', firstSlash + 1);
  // This also covers text without any slash. A third slash would end up in the sectors part, where
  // ParseNumber rejects it.
  if (secondSlash == std::string::npos) return std::nullopt;
  const char* start = text.data();
  const auto cylinders = ParseNumber(start, start + firstSlash, kMaxCylinders);
  // Heads and sectors are stored in one byte each, hence 255.
  const auto heads = ParseNumber(start + firstSlash + 1, start + secondSlash, 255);
  const auto sectors = ParseNumber(start + secondSlash + 1, start + text.size(), 255);
  if (!cylinders || !heads || !sectors || *cylinders == 0 || *heads == 0 || *sectors == 0) {
    return std::nullopt;
  }
  TMbrInfo fields;
  fields.cylinders = static_cast<std::uint16_t>(*cylinders);
  fields.heads = static_cast<std::uint8_t>(*heads);
  fields.sectorsPerTrack = static_cast<std::uint8_t>(*sectors);
  return fields;
}

}  // namespace morvane
