/*
 * Turns the 32 bytes of a directory entry into fields and back, and finds an entry's bytes within
 * a directory area. Read splits the bytes that carry two things, a character with a flag in bit 7
 * or an extent number with the bits above it, and Write joins them again. Each byte lands in some
 * field, so Write can put back what Read took in.
 */
#include "disk/directory_entry.h"

#include <string_view>

namespace morvane {
namespace {

constexpr std::size_t kUserAt = 0;
constexpr std::size_t kNameAt = 1;
constexpr std::size_t kTypeAt = 9;
constexpr std::size_t kExAt = 12;
constexpr std::size_t kS1At = 13;
constexpr std::size_t kS2At = 14;
constexpr std::size_t kRecordsAt = 15;
constexpr std::size_t kBlocksAt = 16;

constexpr std::uint8_t kHighBit = 0x80;
constexpr std::uint8_t kExtentMask = 0x1F;
constexpr int kExtentsPerS2 = 32;

// The 7-bit characters, trailing blanks removed.
std::string Characters(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Bit 7 goes before the blanks do, so a blank stored as A0h counts as padding too; an all-blank
  // field gives an empty string.
  for (std::uint8_t byte : bytes) text += static_cast<char>(byte & 0x7F);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void PutCharacters(const std::string& text, std::span<std::uint8_t> bytes) {
  // Fills the whole field: longer text is cut, shorter text padded. Bit 7 comes out clear, so
  // Write has to set the flags afterwards.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i < text.size() ? text[i] & 0x7F : ' ');
  }
}

std::uint8_t WithHighBit(std::uint8_t byte, bool set) {
  return static_cast<std::uint8_t>(set ? byte | kHighBit : byte & ~kHighBit);
}

}  // namespace

TDirectoryEntry TDirectoryEntry::Read(std::span<const std::uint8_t, kDirectoryEntrySize> bytes) {
  TDirectoryEntry entry;
  entry.user = bytes[kUserAt];
  entry.name = Characters(bytes.subspan(kNameAt, kNameLength));
  entry.type = Characters(bytes.subspan(kTypeAt, kTypeLength));
  entry.readOnly = (bytes[kTypeAt] & kHighBit) != 0;
  entry.system = (bytes[kTypeAt + 1] & kHighBit) != 0;
  entry.archived = (bytes[kTypeAt + 2] & kHighBit) != 0;
  for (std::size_t i = 0; i < kNameLength; ++i) {
    // Bit i belongs to character i; the bits are ORed in, so the field must start at zero.
    if ((bytes[kNameAt + i] & kHighBit) != 0)
      entry.nameHighBits |= static_cast<std::uint8_t>(1 << i);
  }
  // EX 03h with S2 2 is extent 3 + 32 * 2 = 67; Write takes it apart as 67 & 1Fh = 3 and 67 / 32 =
  // 2.
  entry.extent = (bytes[kExAt] & kExtentMask) + kExtentsPerS2 * bytes[kS2At];
  entry.exHighBits = static_cast<std::uint8_t>(bytes[kExAt] & ~kExtentMask);
  entry.s1 = bytes[kS1At];
  entry.records = bytes[kRecordsAt];
  for (std::size_t i = 0; i < entry.blocks.size(); ++i) {
    // Bytes 87h 01h make 0187h, block 391.
    entry.blocks[i] =
        static_cast<std::uint16_t>(bytes[kBlocksAt + 2 * i] | bytes[kBlocksAt + 2 * i + 1] << 8);
  }
  return entry;
}

void TDirectoryEntry::Write(std::span<std::uint8_t, kDirectoryEntrySize> bytes) const {
  bytes[kUserAt] = user;
  PutCharacters(name, bytes.subspan(kNameAt, kNameLength));
  PutCharacters(type, bytes.subspan(kTypeAt, kTypeLength));
  for (std::size_t i = 0; i < kNameLength; ++i) {
    bytes[kNameAt + i] = WithHighBit(bytes[kNameAt + i], (nameHighBits >> i & 1) != 0);
  }
  bytes[kTypeAt] = WithHighBit(bytes[kTypeAt], readOnly);
  bytes[kTypeAt + 1] = WithHighBit(bytes[kTypeAt + 1], system);
  bytes[kTypeAt + 2] = WithHighBit(bytes[kTypeAt + 2], archived);
  // exHighBits must hold no bit below 20h, or it would alter the extent's low part.
  bytes[kExAt] = static_cast<std::uint8_t>((extent & kExtentMask) | exHighBits);
  bytes[kS1At] = s1;
  bytes[kS2At] = static_cast<std::uint8_t>(extent / kExtentsPerS2);
  bytes[kRecordsAt] = records;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    bytes[kBlocksAt + 2 * i] = static_cast<std::uint8_t>(blocks[i] & 0xFF);
    bytes[kBlocksAt + 2 * i + 1] = static_cast<std::uint8_t>(blocks[i] >> 8);
  }
}

bool IsTypeableInName(char c) {
  // Lower case fails here, so ParseCpmName folds the name before asking.
  static constexpr std::string_view kSigns = "!#$%&'()+-@^";
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.find(c) != kSigns.npos;
}

std::string TDirectoryEntry::FileName() const {
  return type.empty() ? name : name + "." + type;
}

// The index is not checked: 32 * index + 32 must not exceed the area's size. The result is a view,
// valid only while the area's bytes are.
std::span<const std::uint8_t, kDirectoryEntrySize> EntryBytes(std::span<const std::uint8_t> area,
                                                              int index) {
  return area.subspan(static_cast<std::size_t>(index) * kDirectoryEntrySize)
      .first<kDirectoryEntrySize>();
}

std::span<std::uint8_t, kDirectoryEntrySize> EntryBytes(std::span<std::uint8_t> area, int index) {
  return area.subspan(static_cast<std::size_t>(index) * kDirectoryEntrySize)
      .first<kDirectoryEntrySize>();
}

}  // namespace morvane
