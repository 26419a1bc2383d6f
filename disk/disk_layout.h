#pragma once

// Where the computer's structures lie in a hard-disk image and in a floppy
// image. All offsets are in bytes.
//
// Hard-disk image, 41984 + N * 803840 bytes for N diskettes:
//   0                        1024     MBR area; the disk driver reads its sector 0
//   1024                     40960    boot area: a boot record, then the system
//   41984 + (n-1) * 803840   803840   slot n: diskette n's data area (sector
//                                     2 + (n-1) * 0x622 of the card)
// Floppy image (commonly 839680 or 819200 bytes):
//   0                        40960    system area: 8 reserved tracks of 40
//                                     records of 128 bytes, a boot record first
//   40960                    ...      data area, blocks of 2048 bytes
// A data area (a floppy's or a slot) begins with the CP/M directory: blocks 0
// and 1, 128 entries of 32 bytes. DSM 0x187 gives 392 blocks; a slot holds
// exactly those (and 1024 bytes more that no block reaches).

#include <cstddef>
#include <cstdint>

namespace morvane {

inline constexpr std::int64_t kSectorSize = 512;
inline constexpr std::int64_t kMbrAreaSize = 1024;
inline constexpr std::int64_t kBootAreaSize = 40960;
inline constexpr std::int64_t kSystemAreaSize = 40960;
inline constexpr std::int64_t kSlotSize = 803840;
inline constexpr std::int64_t kFirstSlotOffset = kMbrAreaSize + kBootAreaSize;
// The boot area's first 128 bytes, which the ROM keeps out of the system.
inline constexpr std::int64_t kBootAreaHeaderSize = 128;
inline constexpr std::byte kFillByte{0xE5};

inline constexpr std::int64_t kBlockSize = 2048;
inline constexpr int kDirectoryEntries = 128;
inline constexpr std::size_t kDirectoryEntrySize = 32;
inline constexpr std::size_t kDirectorySize = kDirectoryEntries * kDirectoryEntrySize;  // 4096
inline constexpr int kDirectoryBlocks = 2;
// DSM, the highest block number of a МикроДос disk.
inline constexpr int kMaxBlockNumber = 0x187;

// The floppy sizes met in practice.
inline constexpr std::int64_t kFloppySize82Cylinders = 839680;  // 390 data blocks
inline constexpr std::int64_t kFloppySize80Cylinders = 819200;  // 380 data blocks

// The most slots an image holds; a larger file or a card is read no further.
inline constexpr int kMaxSlotCount = 255;

// The offset of slot n (1-based) in a hard-disk image.
constexpr std::int64_t SlotOffset(int slot) {
  return kFirstSlotOffset + std::int64_t{slot - 1} * kSlotSize;
}

// The size of a hard-disk image of that many slots.
constexpr std::int64_t HddImageSize(int slotCount) {
  return SlotOffset(slotCount + 1);
}

// The whole slots an image of this size holds; bytes past the last whole
// slot belong to none.
constexpr int WholeSlotCount(std::int64_t imageSize) {
  const std::int64_t slotBytes = imageSize - kFirstSlotOffset;
  return slotBytes > 0 ? static_cast<int>(slotBytes / kSlotSize) : 0;
}

// True for the size of a hard-disk image: 41984 + N * 803840 bytes, N from
// 0 to 255.
constexpr bool IsHddImageSize(std::int64_t size) {
  return size >= kFirstSlotOffset && (size - kFirstSlotOffset) % kSlotSize == 0 &&
         (size - kFirstSlotOffset) / kSlotSize <= kMaxSlotCount;
}

// True for the size of a floppy image met in practice (82 or 80 cylinders).
// No image has such a size, so a file of it is a floppy whatever its name.
constexpr bool IsFloppyImageSize(std::int64_t size) {
  return size == kFloppySize82Cylinders || size == kFloppySize80Cylinders;
}

// The whole blocks that a data area of this many bytes holds, at most the
// 392 that DSM allows.
constexpr int BlocksInDataArea(std::int64_t dataBytes) {
  if (dataBytes <= 0) return 0;
  const std::int64_t blocks = dataBytes / kBlockSize;
  return blocks > kMaxBlockNumber + 1 ? kMaxBlockNumber + 1 : static_cast<int>(blocks);
}

}  // namespace morvane
