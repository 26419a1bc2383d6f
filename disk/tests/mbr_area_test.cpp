/*
 * Checks the code that lays out a card's master boot record area: geometry derived from the card's
 * size, the bytes those fields become, how many diskettes they leave room for, and the parsing of
 * sizes, counts and geometries typed as text. Most tests walk a table of inputs and expected
 * results, naming the failing row in the message. TMbrInfo is written as sectors per track, heads,
 * cylinders, diskette count, so swapped values would still compile. Refusals are first reduced by
 * Seen to a comparable form.
 */
#include "disk/mbr_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvane {
namespace {

struct TCardSizeCase {
  std::int64_t bytes;
  std::uint16_t cylinders;
  int diskettesHeld;
};

// 16 heads * 32 sectors * 512 bytes = 262144 bytes a cylinder; the card
// holds (C * 512 - 82) / 1570 diskettes, worked out by hand.
TEST(MbrAreaTest, CardSizeGivesGeometryAndCapacity) {
  // Cylinders are bytes / 262144 rounded down: 2 GiB gives 8192 (0x2000), and 262143 spare bytes
  // are one short of another cylinder.
  const TCardSizeCase cases[] = {
      {std::int64_t{2} << 30, 0x2000, 2671},            // 4194304 sectors
      {std::int64_t{512} << 20, 0x0800, 667},           // 1048576 sectors
      {std::int64_t{512} << 20 | 262143, 0x0800, 667},  // a part cylinder is dropped
      {std::int64_t{64} << 40, 0xFFFF, 21371},          // cylinders stop at 65535
      {1000, 0, 0},
  };
  for (const TCardSizeCase& c : cases) {
    const TMbrInfo fields = CardGeometryOfSize(c.bytes, 7);
    // The count of 7 must come through unchanged even where the card holds none, as in the
    // 1000-byte row.
    EXPECT_EQ(fields, (TMbrInfo{32, 16, c.cylinders, 7})) << c.bytes;
    EXPECT_EQ(fields.DiskettesGeometryHolds(), c.diskettesHeld) << c.bytes;
  }
}

TEST(MbrAreaTest, NewAreaHoldsTheFieldsAndZerosElsewhere) {
  const TMbrArea area = MakeMbrArea(TMbrInfo{32, 16, 0x2000, 0x01FF});
  // Two-byte fields are stored low byte first: 0x2000 cylinders become 00 20 and the count 0x01FF
  // becomes FF 01.
  const std::vector<std::uint8_t> expected = {0x20, 0x10, 0x00, 0x20, 0xFF, 0x01};
  for (std::size_t i = 0; i < area.size(); ++i) {
    const std::uint8_t want = i >= 0x80 && i < 0x86 ? expected[i - 0x80] : 0;
    ASSERT_EQ(std::to_integer<std::uint8_t>(area[i]), want) << "byte " << i;
  }
}

TEST(MbrAreaTest, SettingTheCountChangesOnlyBytes84And85) {
  TMbrArea area;
  // A varied fill exposes stray writes that zeros could hide. Bytes 0x84 and 0x85 start as 0x9C
  // and 0xA3, so the checks at the end fail unless both are written.
  for (std::size_t i = 0; i < area.size(); ++i) area[i] = static_cast<std::byte>(i * 7);
  const TMbrArea before = area;
  SetDisketteCount(area, 0x1234);
  for (std::size_t i = 0; i < area.size(); ++i) {
    if (i == 0x84 || i == 0x85) continue;
    ASSERT_EQ(area[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(area[0x84], std::byte{0x34});
  EXPECT_EQ(area[0x85], std::byte{0x12});
}

TEST(MbrAreaTest, GeometryWithoutAZeroFieldHoldsDiskettes) {
  EXPECT_EQ((TMbrInfo{32, 16, 100, 0}.DiskettesGeometryHolds()), 32);  // 51118 / 1570
  EXPECT_EQ((TMbrInfo{0, 16, 100, 0}.DiskettesGeometryHolds()), 0);
  EXPECT_EQ((TMbrInfo{32, 0, 100, 0}.DiskettesGeometryHolds()), 0);
  EXPECT_EQ((TMbrInfo{32, 16, 0, 0}.DiskettesGeometryHolds()), 0);
  // 82 + 1570 sectors exactly hold one.
  EXPECT_EQ((TMbrInfo{1, 1, 1652, 0}.DiskettesGeometryHolds()), 1);
  // 1651 - 82 leaves 1569 sectors, one short of a diskette, and a part diskette does not count.
  EXPECT_EQ((TMbrInfo{1, 1, 1651, 0}.DiskettesGeometryHolds()), 0);
}

// A refusal by its kind and the numbers that kind names.
struct TRefusalSeen {
  TNewMbrRefusalKind kind = TNewMbrRefusalKind::kNoCard;
  std::vector<int> numbers;
  bool operator==(const TRefusalSeen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRefusalSeen.
void PrintTo(const TRefusalSeen& seen, std::ostream* os) {
  *os << "kind " << static_cast<int>(seen.kind) << " " << ::testing::PrintToString(seen.numbers);
}
// Keeps just the numbers that matter for the refusal's kind, so the other fields cannot make a
// comparison fail. An accepted record stays empty.
std::optional<TRefusalSeen> Seen(const std::optional<TNewMbrRefusal>& refusal) {
  if (!refusal) return std::nullopt;
  switch (refusal->kind) {
    case TNewMbrRefusalKind::kNoCard:
      break;
    case TNewMbrRefusalKind::kTooFewDiskettes:
      // The order is held, then wanted: {32, 33} in the table below.
      return TRefusalSeen{refusal->kind, {refusal->diskettesHeld, refusal->disketteCount}};
    case TNewMbrRefusalKind::kBootOutOfReach:
      return TRefusalSeen{refusal->kind,
                          {refusal->sectorsPerTrack, refusal->bootSectors,
                           refusal->cylinderZeroSectors, refusal->sectorsPerTrackNeeded}};
  }
  return TRefusalSeen{refusal->kind, {}};
}

struct TRefusalCase {
  TMbrInfo fields;
  std::optional<TRefusalSeen> refusal;  // nothing: accepted
};

TEST(MbrAreaTest, NewMbrIsRefusedWhenItCannotHoldTheCountOrTheBoot) {
  using K = TNewMbrRefusalKind;
  // The rows with a zero field hold 0 diskettes yet ask for 1, so they also pin the precedence:
  // kNoCard wins over kTooFewDiskettes.
  const TRefusalCase cases[] = {
      {{32, 16, 100, 32}, std::nullopt},
      // The geometry holds 32 diskettes (51118 sectors after the two areas).
      {{32, 16, 100, 33}, TRefusalSeen{K::kTooFewDiskettes, {32, 33}}},
      {{6, 16, 2000, 1}, std::nullopt},  // cylinder 0 holds 96 sectors, the boot reads 82
      // 5 sectors per track: cylinder 0 holds 80 of the boot's 82 sectors; 6 would do.
      {{5, 16, 2000, 1}, TRefusalSeen{K::kBootOutOfReach, {5, 82, 80, 6}}},
      {{0, 16, 2000, 1}, TRefusalSeen{K::kNoCard, {}}},
      {{32, 0, 2000, 1}, TRefusalSeen{K::kNoCard, {}}},
      {{32, 16, 0, 1}, TRefusalSeen{K::kNoCard, {}}},
  };
  for (const TRefusalCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields.cylinders) + "/" + std::to_string(c.fields.heads) + "/" +
                 std::to_string(c.fields.sectorsPerTrack) + ", " +
                 std::to_string(c.fields.disketteCount) + " diskettes");
    EXPECT_EQ(Seen(NewMbrRefusal(c.fields)), c.refusal);
  }
}

TEST(MbrAreaTest, ParsesCardSizes) {
  // Suffixes are powers of 1024 in either case, and the whole text must parse. 8388608T is 2^23 *
  // 2^40, one more than a signed 64-bit value can hold, so it must be refused and not wrap.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"2G", std::int64_t{2} << 30},
      {"512m", std::int64_t{512} << 20},
      {"64K", 65536},
      {"1T", std::int64_t{1} << 40},
      {"1000000", 1000000},
      {"", std::nullopt},
      {"G", std::nullopt},
      {"2X", std::nullopt},
      {"-1", std::nullopt},
      {"1.5G", std::nullopt},
      {" 2G", std::nullopt},
      {"8388608T", std::nullopt},  // 2^63 bytes
  };
  for (const auto& [text, size] : cases) {
    EXPECT_EQ(ParseCardSize(text), size) << text;
  }
}

TEST(MbrAreaTest, ParsesDisketteCounts) {
  // A leading zero does not mean octal: "0255" is 255. Zero is refused although it fits 16 bits.
  const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
      {"1", 1},
      {"0255", 255},
      {"65535", 65535},
      {"0", std::nullopt},
      {"65536", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"4x", std::nullopt},
  };
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(ParseDisketteCount(text), count) << text;
  }
}

TEST(MbrAreaTest, ParsesGeometries) {
  // The text runs cylinders/heads/sectors, the reverse of the struct's order, and the count is
  // left at 0.
  EXPECT_EQ(ParseGeometry("1024/16/63"), (TMbrInfo{63, 16, 1024, 0}));
  EXPECT_EQ(ParseGeometry("65535/255/255"), (TMbrInfo{255, 255, 65535, 0}));
  for (const char* text :
       {"0/16/63", "1/256/1", "1/1/0", "65536/1/1", "1/1", "1/1/1/1", "a/b/c", "", "//", "1//1"}) {
    EXPECT_FALSE(ParseGeometry(text)) << text;
  }
}

}  // namespace
}  // namespace morvane
