/*
 * Turns a name into a disk target, reads that target's data area into memory and puts a changed
 * area back by writing the whole file anew. The area and file size that ReadDiskArea gives are
 * what SaveDiskArea needs to place the bytes again. A name or disk that does not fit gives an
 * empty optional and a text in `problem`.
 */
#include "image/files/disk_target.h"

#include <algorithm>
#include <cstddef>

#include "disk/disk_layout.h"
#include "image/reading/floppy_extract.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {
namespace {

constexpr int kMaxSlot = 255;

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWithHdd(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return end == ".hdd";
}

std::vector<std::uint8_t> ReadBytesAt(TByteReader& file, std::int64_t offset, std::int64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  file.ReadAt(offset, std::as_writable_bytes(std::span(bytes)));
  return bytes;
}

void WriteBytes(TOutputFile& output, const std::vector<std::uint8_t>& bytes) {
  output.Write(std::as_bytes(std::span(bytes)));
}

}  // namespace

std::string TDiskTarget::Name() const {
  if (bootArea) return file + "@boot";
  return slot > 0 ? file + "@" + std::to_string(slot) : file;
}

TDiskTargetParse ParseDiskTarget(const std::string& name) {
  const std::size_t at = name.rfind('@');
  // A file that bears the whole name is that file, as with the sources of a
  // build.
  if (at != std::string::npos && at > 0 && !FileExists(name)) {
    const std::string file = name.substr(0, at);
    const std::string part = name.substr(at + 1);
    if (part == "boot") return {TDiskTarget{file, 0, true}, {}};
    if (AllDigits(part)) {
      // Leading zeros go first: "007" gives 7, and at most three digits reach std::stoi, which
      // cannot overflow on them. For "000" find_first_not_of gives npos, which std::min turns into
      // the length, so the text becomes empty and is refused.
      const std::string digits = part.substr(std::min(part.find_first_not_of('0'), part.size()));
      if (digits.empty() || digits.size() > 3 || std::stoi(digits) > kMaxSlot) {
        return {std::nullopt, name + ": a slot is 1 to 255"};
      }
      return {TDiskTarget{file, std::stoi(digits), false}, {}};
    }
  }
  if (EndsWithHdd(name)) {
    return {std::nullopt, name + ": an image; name one of its slots as " + name + "@N"};
  }
  return {TDiskTarget{name, 0, false}, {}};
}

TDiskOpening ReadDiskArea(const TDiskTarget& target) {
  TByteReader file(target.file);
  const std::int64_t size = file.Size();
  if (target.bootArea) return {std::nullopt, target.Name() + ": a boot area holds no files"};
  if (target.IsSlot()) {
    const int slotCount = WholeSlotCount(size);
    if (target.slot > slotCount) {
      return {std::nullopt, target.file + ": holds " + std::to_string(slotCount) +
                                " FDD slots, no slot " + std::to_string(target.slot)};
    }
    return {TFileArea(ReadBytesAt(file, SlotOffset(target.slot), kSlotSize)), {}, size};
  }
  // A floppy's area runs to the end of its file, so its length varies (819200 bytes give 778240);
  // this test ensures that it holds at least a whole directory.
  if (size < kSystemAreaSize + static_cast<std::int64_t>(kDirectorySize)) {
    return {std::nullopt, target.file + ": " + std::to_string(size) +
                              " bytes, too short for a floppy's system area and directory"};
  }
  return {TFileArea(ReadBytesAt(file, kSystemAreaSize, size - kSystemAreaSize)), {}, size};
}

void SaveDiskArea(const TDiskTarget& target, const TFileArea& area, std::int64_t fileSize) {
  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));
  TByteReader file(target.file);
  const std::int64_t size = fileSize;
  const std::int64_t areaOffset = target.IsSlot() ? SlotOffset(target.slot) : kSystemAreaSize;
  const auto areaSize = static_cast<std::int64_t>(area.Bytes().size());
  TOutputFile output(target.file);
  // The output is written front to back, so these steps must keep the file's own order. For slot 2
  // of a three-slot image of 2453504 bytes they copy 845824 bytes, write 803840 from `area`, and
  // copy 803840 from 1649664 on. For a floppy the last count is 0.
  CopyBytesAt(file, 0, output, areaOffset, block);
  WriteBytes(output, area.Bytes());
  CopyBytesAt(file, areaOffset + areaSize, output, size - areaOffset - areaSize, block);
  // The old file is closed before the new one is renamed over it, since Windows can refuse to
  // replace an open file.
  file.Close();
  output.Commit();
}

TSystemArea ReadSystemArea(const TDiskTarget& source) {
  if (source.IsSlot()) {
    return {std::nullopt, source.Name() + ": a slot has no system area; take a floppy or " +
                              source.file + "@boot"};
  }
  TByteReader file(source.file);
  const std::int64_t offset = source.bootArea ? kMbrAreaSize : 0;
  if (file.Size() < offset + kSystemAreaSize) {
    return {std::nullopt, source.Name() + ": " + std::to_string(file.Size()) +
                              " bytes, too short to hold a system area of 40960 bytes"};
  }
  return {ReadBytesAt(file, offset, kSystemAreaSize), {}};
}

void WriteNewFloppy(const std::string& output, int cylinders,
                    const std::optional<std::vector<std::uint8_t>>& systemArea) {
  const std::int64_t size = FloppySizeForCylinders(cylinders);
  TOutputFile floppy(output);
  if (systemArea) {
    WriteBytes(floppy, *systemArea);
  } else {
    floppy.Fill(kFillByte, kSystemAreaSize);
  }
  // One fill makes both directory and data, 778240 bytes for 80 cylinders. It counts on exactly
  // 40960 bytes having been written before it.
  floppy.Fill(kFillByte, size - kSystemAreaSize);
  floppy.Commit();
}

}  // namespace morvane
