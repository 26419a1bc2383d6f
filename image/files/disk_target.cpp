/*
 * Turns the name a user gives for a disk into a target, reads that target's data area into memory
 * and writes a changed area back into its file. ParseDiskTarget comes first and refuses names that
 * do not stand for one disk. ReadDiskArea then returns the area together with the file's size, and
 * SaveDiskArea needs both, since it works out from the size what lies behind the area. Refusals
 * travel as a TDiskProblem, while file failures are thrown as TIoFailure. The remaining functions
 * fetch a system area and put together an empty floppy, in memory or as a file.
 */
#include "image/files/disk_target.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <new>
#include <system_error>

#include "disk/disk_layout.h"
#include "image/reading/floppy_extract.h"
#include "image/reading/image_opening.h"
#include "model/area_name.h"
#include "model/image_plan.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {
namespace {

// Folds only A to Z, whatever the locale, so "CARD.HDD" matches too. Shorter names leave first
// because size() - 4 would wrap around.
bool EndsWithHdd(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return end == ".hdd";
}

// The bytes of a data area that its directory can address: 392 blocks. A
// longer floppy's bytes after them are kept as they are, never read whole.
constexpr std::int64_t kAddressableAreaSize = std::int64_t{kMaxBlockNumber + 1} * kBlockSize;

// Memory that cannot be had for a file's bytes is a failure of that file.
TIoFailure OutOfMemory(TIoStepKind step, const std::string& file) {
  return TIoFailure(kErrOutOfMemory, {.kind = step, .name = file}, file);
}

// The buffer is allocated before the read, so a lack of memory is reported as a failure of this
// file and not as a bare bad_alloc.
std::vector<std::uint8_t> ReadBytesAt(TByteReader& file, std::int64_t offset, std::int64_t count) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(TIoStepKind::kReading, file.FullName());
  }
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
  const TAreaNameParse parse = ParseAreaName(name);
  TDiskTargetParse result;
  // Name and file are filled in up front, so each refusal below has only its kind to set; on
  // success the kind stays kNone.
  result.problem.name = name;
  result.problem.file = parse.image;
  switch (parse.problem) {
    case TAreaNameProblem::kNone:
      break;
    case TAreaNameProblem::kImageIsDirectory:
      result.problem.kind = TDiskProblemKind::kImageIsDirectory;
      return result;
    case TAreaNameProblem::kBadArea:
      result.problem.kind = TDiskProblemKind::kBadArea;
      return result;
    case TAreaNameProblem::kSlotOutOfRange:
    case TAreaNameProblem::kRangeBackwards:
      result.problem.kind = TDiskProblemKind::kSlotOutOfRange;
      return result;
  }
  const TAreaName& area = *parse.name;
  result.problem.file = area.file;
  switch (area.kind) {
    case TAreaNameKind::kMbr:
      result.problem.kind = TDiskProblemKind::kMbrArea;
      return result;
    case TAreaNameKind::kBoot:
      result.target = TDiskTarget{area.file, 0, true};
      return result;
    case TAreaNameKind::kSlots:
      if (!area.OneSlot()) {
        result.problem.kind = TDiskProblemKind::kRangeOfSlots;
        return result;
      }
      result.target = TDiskTarget{area.file, area.firstSlot, false};
      return result;
    case TAreaNameKind::kFile:
      break;
  }
  // A file is an image, which needs its slot, by an image's size unless its
  // name says it is a floppy; a file that cannot be looked at is opened as a
  // floppy and fails there, naming itself.
  if (!IsFloppyName(area.file)) {
    std::error_code error;
    const auto size = std::filesystem::file_size(area.file, error);
    const std::optional<int> slots =
        error ? std::nullopt : HddSlotCount(static_cast<std::int64_t>(size));
    // A size of exactly N slots marks an image under any name that is not a floppy's, and .hdd
    // marks one at any readable size. A 50000-byte "card.hdd" is refused with slotCount 0. A
    // 41984-byte file with another ending has no slot to ask for, so it passes as a floppy and
    // ReadDiskArea finds it too short.
    if ((slots && *slots > 0) || (!error && EndsWithHdd(area.file))) {
      result.problem.kind = TDiskProblemKind::kImageNeedsSlot;
      result.problem.slotCount = slots.value_or(0);
      return result;
    }
  }
  result.target = TDiskTarget{area.file, 0, false};
  return result;
}

TDiskOpening ReadDiskArea(const TDiskTarget& target) {
  TByteReader file(target.file);
  const std::int64_t size = file.Size();
  TDiskProblem problem{.kind = TDiskProblemKind::kNone,
                       .name = target.Name(),
                       .file = target.file,
                       .slotCount = 0,
                       .slot = target.slot,
                       .size = size};
  if (target.bootArea) {
    problem.kind = TDiskProblemKind::kBootArea;
    return {std::nullopt, problem};
  }
  if (target.IsSlot()) {
    const int slotCount = WholeSlotCount(size);
    // Tested before the read, so that a slot past the image's end is reported with the number of
    // slots there are and not as a failed read.
    if (target.slot > slotCount) {
      problem.kind = TDiskProblemKind::kNoSuchSlot;
      problem.slotCount = slotCount;
      return {std::nullopt, problem};
    }
    return {TFileArea(ReadBytesAt(file, SlotOffset(target.slot), kSlotSize)), {}, size};
  }
  if (size < kSystemAreaSize + static_cast<std::int64_t>(kDirectorySize)) {
    problem.kind = TDiskProblemKind::kTooShort;
    return {std::nullopt, problem};
  }
  // An 839680-byte floppy gives all its 798720 data bytes. A 1000000-byte file would give 959040
  // and is cut to 392 * 2048 = 802816; the size returned is still 1000000, which lets SaveDiskArea
  // carry the rest over.
  const std::int64_t areaSize = std::min(size - kSystemAreaSize, kAddressableAreaSize);
  return {TFileArea(ReadBytesAt(file, kSystemAreaSize, areaSize)), {}, size};
}

void SaveDiskArea(const TDiskTarget& target, const TFileArea& area, std::int64_t fileSize) {
  TByteReader file(target.file);
  const std::int64_t size = fileSize;
  // For slot 7 the area starts at 41984 + 6 * 803840 = 4865024 and what follows it at 5668864. The
  // area must keep the size it was read with, or everything behind it would move.
  const std::int64_t areaOffset = target.IsSlot() ? SlotOffset(target.slot) : kSystemAreaSize;
  const auto areaSize = static_cast<std::int64_t>(area.Bytes().size());
  TOutputFile output(target.file);
  if (output.CloneWhole(target.file, size)) {
    // The file's blocks are shared: only the area's pages that changed are
    // written, so that a put costs the few blocks it changes.
    output.OverwriteFrom(areaOffset);
    WriteBytes(output, area.Bytes());
  } else {
    std::vector<std::byte> block;
    try {
      block.resize(static_cast<std::size_t>(kCopyBlockSize));
    } catch (const std::bad_alloc&) {
      throw OutOfMemory(TIoStepKind::kWriting, target.file);
    }
    // What lies around the area is copied with its holes: a sparse file
    // stays sparse, and only its data is read.
    CopyBytesAtWithHoles(file, 0, output, areaOffset, block);
    WriteBytes(output, area.Bytes());
    // Picks up right behind the area and runs to the size seen at reading. An 839680-byte floppy
    // leaves 839680 - 40960 - 798720 = 0 bytes here.
    CopyBytesAtWithHoles(file, areaOffset + areaSize, output, size - areaOffset - areaSize, block);
  }
  file.Close();
  // Commit comes last because it replaces the very file the bytes were read from; an exception
  // before it leaves that file as it was.
  output.Commit();
}

TSystemArea ReadSystemArea(const TDiskTarget& source) {
  TDiskProblem problem{.kind = TDiskProblemKind::kNone, .name = source.Name(), .file = source.file};
  if (source.IsSlot()) {
    problem.kind = TDiskProblemKind::kSlotHasNoSystemArea;
    return {std::nullopt, problem};
  }
  TByteReader file(source.file);
  // An image's boot area lies behind its 1024-byte MBR area, so an image needs 41984 bytes here
  // and a floppy 40960.
  const std::int64_t offset = source.bootArea ? kMbrAreaSize : 0;
  if (file.Size() < offset + kSystemAreaSize) {
    problem.kind = TDiskProblemKind::kTooShortForSystemArea;
    problem.size = file.Size();
    return {std::nullopt, problem};
  }
  return {ReadBytesAt(file, offset, kSystemAreaSize), {}};
}

TChangedFloppy NewFloppy(int cylinders,
                         const std::optional<std::vector<std::uint8_t>>& systemArea) {
  TChangedFloppy floppy;
  // A system area passed in is used as it is and must already be 40960 bytes long, since the data
  // area is written directly after it.
  floppy.systemArea = systemArea.value_or(std::vector<std::uint8_t>(
      static_cast<std::size_t>(kSystemAreaSize), std::to_integer<std::uint8_t>(kFillByte)));
  // 80 cylinders give 819200 - 40960 = 778240 data bytes; every other count gets the 82-cylinder
  // size and so 798720.
  floppy.dataArea =
      TFileArea::Formatted(FloppySizeForCylinders(cylinders) - kSystemAreaSize).Bytes();
  return floppy;
}

void WriteNewFloppy(const std::string& output, int cylinders,
                    const std::optional<std::vector<std::uint8_t>>& systemArea) {
  const TChangedFloppy floppy = NewFloppy(cylinders, systemArea);
  TOutputFile file(output);
  // NewFloppy sets the system area whether or not one was given, so it can be dereferenced without
  // a test.
  WriteBytes(file, *floppy.systemArea);
  WriteBytes(file, floppy.dataArea);
  file.Commit();
}

}  // namespace morvane
