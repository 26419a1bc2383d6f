#include "image/reading/floppy_extract.h"

#include <algorithm>
#include <optional>

#include "disk/directory.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {
namespace {

// The files of the slot with a block that the floppy does not hold.
std::vector<std::string> FilesBeyond(const TDirectory& directory, int floppyBlocks,
                                     std::int64_t floppySize) {
  std::vector<std::string> reasons;
  for (const TCatalogFile& file : directory.files) {
    auto beyond = std::find_if(file.blocks.begin(), file.blocks.end(),
                               [&](int block) { return block >= floppyBlocks; });
    if (beyond == file.blocks.end()) continue;
    reasons.push_back("user " + std::to_string(file.user) + " " + file.FileName() + ": block " +
                      std::to_string(*beyond) + " lies beyond the " + std::to_string(floppyBlocks) +
                      " blocks of a floppy of " + std::to_string(floppySize) + " bytes");
  }
  return reasons;
}

}  // namespace

std::int64_t FloppySizeForCylinders(int cylinders) {
  return cylinders == 80 ? kFloppySize80Cylinders : kFloppySize82Cylinders;
}

std::vector<std::string> ExtractFloppy(const TExtractRequest& request) {
  // An output that cannot be written fails before the image is read.
  if (std::optional<TIoFailure> problem = OutputProblem(request.output)) throw *problem;
  TDiskReader disk(request.image);
  const int slotCount = WholeSlotCount(disk.Size());
  if (request.slot < 1 || request.slot > slotCount) {
    return {request.image + ": holds " + std::to_string(slotCount) + " FDD slots, no slot " +
            std::to_string(request.slot)};
  }
  const std::int64_t dataBytes = request.floppySize - kSystemAreaSize;
  const int floppyBlocks = BlocksInDataArea(dataBytes);
  std::vector<std::string> reasons =
      FilesBeyond(ReadDirectory(disk, SlotOffset(request.slot), BlocksInDataArea(kSlotSize)),
                  floppyBlocks, request.floppySize);
  disk.Close();
  for (const std::string* source :
       {&request.image, request.systemSource ? &*request.systemSource : nullptr}) {
    if (source != nullptr && SameFile(request.output, *source)) {
      reasons.push_back(request.output + ": names a source of the floppy");
    }
  }
  if (!reasons.empty()) return reasons;

  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));
  TByteReader image(request.image);
  TOutputFile floppy(request.output);
  if (request.systemSource) {
    TByteReader system(*request.systemSource);
    CopyBytesAt(system, 0, floppy, kSystemAreaSize, block);
    system.Close();
  } else {
    CopyBytesAt(image, kMbrAreaSize, floppy, kBootAreaSize, block);
  }
  CopyBytesAt(image, SlotOffset(request.slot), floppy, dataBytes, block);
  image.Close();
  floppy.Commit();
  return {};
}

std::vector<std::string> WriteFloppy(const TFloppyWrite& request) {
  if (std::optional<TIoFailure> problem = OutputProblem(request.output)) throw *problem;
  const std::int64_t dataBytes = request.floppySize - kSystemAreaSize;
  std::vector<std::string> reasons;
  if (const std::optional<TDirectory> directory = DataAreaDirectory(request.dataArea)) {
    reasons = FilesBeyond(*directory, BlocksInDataArea(dataBytes), request.floppySize);
  }
  for (const std::string& source : request.sources) {
    if (SameFile(request.output, source)) {
      reasons.push_back(request.output + ": names a source of the floppy");
    }
  }
  if (!reasons.empty()) return reasons;
  TOutputFile floppy(request.output);
  floppy.Write(std::as_bytes(request.systemArea.first(static_cast<std::size_t>(kSystemAreaSize))));
  const std::size_t data = std::min(request.dataArea.size(), static_cast<std::size_t>(dataBytes));
  floppy.Write(std::as_bytes(request.dataArea.first(data)));
  floppy.Fill(kFillByte, dataBytes - static_cast<std::int64_t>(data));
  floppy.Commit();
  return {};
}

}  // namespace morvane
