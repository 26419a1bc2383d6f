#pragma once

// One entry of the CP/M 2.2 directory, 32 bytes:
//   0      user: 0 to 15 a file, E5h a free entry, any other value no file
//   1-8    name, 9-11 type: 7-bit characters padded with blanks; bit 7 of
//          byte 9 read-only, of byte 10 system, of byte 11 archived; bit 7
//          of the name's bytes is left to programs
//   12     EX, the extent's number modulo 32 in its low 5 bits (the bits
//          above are never set)
//   13     S1, unused (0)
//   14     S2, the extent number's high part: 32 extents each
//   15     RC, records of 128 bytes in this extent, at most 80h
//   16-31  eight 16-bit block numbers, low byte first, 0 where none
// With EXM 0 an entry holds one extent of 16384 bytes (eight blocks of
// 2048). Read and Write keep every bit: writing what was read gives the same
// 32 bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "disk/disk_layout.h"

namespace morvane {

inline constexpr std::uint8_t kFreeEntryUser = 0xE5;
inline constexpr int kMaxUser = 15;
inline constexpr std::size_t kNameLength = 8;
inline constexpr std::size_t kTypeLength = 3;
inline constexpr int kBlocksPerEntry = 8;
inline constexpr int kMaxRecordsPerExtent = 0x80;
inline constexpr std::int64_t kRecordSize = 128;
inline constexpr std::int64_t kExtentSize = kMaxRecordsPerExtent * kRecordSize;  // 16384

struct TDirectoryEntry {
  std::uint8_t user = 0;
  std::string name;  // 7-bit characters, trailing blanks removed
  std::string type;  // 7-bit characters, trailing blanks removed
  bool readOnly = false;
  bool system = false;
  bool archived = false;
  // Bit 7 of the name's bytes, byte 1's in bit 0.
  std::uint8_t nameHighBits = 0;
  // EX's low 5 bits and S2 * 32.
  int extent = 0;
  // EX's bits above 1Fh, set only on a damaged entry.
  std::uint8_t exHighBits = 0;
  std::uint8_t s1 = 0;
  std::uint8_t records = 0;  // RC
  std::array<std::uint16_t, kBlocksPerEntry> blocks{};

  static TDirectoryEntry Read(std::span<const std::uint8_t, kDirectoryEntrySize> bytes);
  // The name and type longer than 8 and 3 characters are cut; an extent
  // beyond S2's 255 * 32 + 31 keeps its low bits.
  void Write(std::span<std::uint8_t, kDirectoryEntrySize> bytes) const;

  bool IsFree() const { return user == kFreeEntryUser; }
  // "NAME.EXT" as stored, no dot when the type is empty.
  std::string FileName() const;
  bool operator==(const TDirectoryEntry&) const = default;
};

// Whether a name may hold the character as МикроДос stores it: an upper-case
// Latin letter, a digit or one of ! # $ % & ' ( ) + - @ ^, what a user can
// type of a name on the computer's keyboard.
bool IsTypeableInName(char c);

// Entry `index` of a directory (4096 bytes) or of a data area, which begins
// with one.
std::span<const std::uint8_t, kDirectoryEntrySize> EntryBytes(std::span<const std::uint8_t> area,
                                                              int index);
std::span<std::uint8_t, kDirectoryEntrySize> EntryBytes(std::span<std::uint8_t> area, int index);

}  // namespace morvane
