/*
 * Writes a floppy image either from a slot of a hard-disk image or from areas held in memory. Both
 * entry points first test the output, then gather refusals, and create the output only when there
 * are none. FilesBeyond and RefuseSources supply those refusals for both, so a caller can see
 * several reasons at once. The system area is written first and the data area after it, and Commit
 * ends the job.
 */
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
std::vector<TExtractRefusal> FilesBeyond(const TDirectory& directory, int floppyBlocks,
                                         std::int64_t floppySize) {
  std::vector<TExtractRefusal> reasons;
  for (const TCatalogFile& file : directory.files) {
    // Blocks count from 0, so a floppy of 390 blocks ends at block 389 and block 390 is already
    // beyond. A file is reported once, with the first such block in its own block order.
    auto beyond = std::find_if(file.blocks.begin(), file.blocks.end(),
                               [&](int block) { return block >= floppyBlocks; });
    if (beyond == file.blocks.end()) continue;
    TExtractRefusal refusal{.kind = TExtractRefusalKind::kBlockBeyond,
                            .file = "",
                            .slots = 0,
                            .slot = 0,
                            .user = file.user,
                            .fileName = file.FileName(),
                            .block = *beyond,
                            .floppyBlocks = floppyBlocks,
                            .floppySize = floppySize};
    reasons.push_back(std::move(refusal));
  }
  return reasons;
}

// An output that names a source of the floppy.
void RefuseSources(const std::string& output, const std::vector<const std::string*>& sources,
                   std::vector<TExtractRefusal>& reasons) {
  for (const std::string* source : sources) {
    // A null entry stands for a source that was not given. SameFile is asked instead of comparing
    // text, since two spellings can lead to one file.
    if (source == nullptr || !SameFile(output, *source)) continue;
    TExtractRefusal refusal;
    refusal.kind = TExtractRefusalKind::kNamesSource;
    refusal.file = output;
    reasons.push_back(std::move(refusal));
  }
}

}  // namespace

std::int64_t FloppySizeForCylinders(int cylinders) {
  return cylinders == 80 ? kFloppySize80Cylinders : kFloppySize82Cylinders;
}

std::vector<TExtractRefusal> ExtractFloppy(const TExtractRequest& request) {
  // An output that cannot be written fails before the image is read.
  if (std::optional<TIoFailure> problem = OutputProblem(request.output)) throw *problem;
  TDiskReader disk(request.image);
  const int slotCount = WholeSlotCount(disk.Size());
  // Returned at once and alone, because the checks that follow need the slot's directory.
  if (request.slot < 1 || request.slot > slotCount) {
    TExtractRefusal refusal;
    refusal.kind = TExtractRefusalKind::kNoSuchSlot;
    refusal.file = request.image;
    refusal.slots = slotCount;
    refusal.slot = request.slot;
    return {refusal};
  }
  const std::int64_t dataBytes = request.floppySize - kSystemAreaSize;
  // 839680 - 40960 = 798720 bytes make 390 blocks, and 819200 leaves 778240 bytes or 380 blocks.
  const int floppyBlocks = BlocksInDataArea(dataBytes);
  // The directory is read with the block count of a full slot, not the floppy's, so that files
  // reaching past the floppy are seen and can be refused.
  std::vector<TExtractRefusal> reasons =
      FilesBeyond(ReadDirectory(disk, SlotOffset(request.slot), BlocksInDataArea(kSlotSize)),
                  floppyBlocks, request.floppySize);
  disk.Close();
  RefuseSources(request.output,
                {&request.image, request.systemSource ? &*request.systemSource : nullptr}, reasons);
  if (!reasons.empty()) return reasons;

  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));
  TByteReader image(request.image);
  TOutputFile floppy(request.output);
  if (request.systemSource) {
    TByteReader system(*request.systemSource);
    CopyBytesAt(system, 0, floppy, kSystemAreaSize, block);
    system.Close();
  } else {
    // Without another floppy as source, the image's own boot area, which starts at byte 1024,
    // becomes the system area.
    CopyBytesAt(image, kMbrAreaSize, floppy, kBootAreaSize, block);
  }
  // With 82 cylinders the slot's last 803840 - 798720 = 5120 bytes are left behind; FilesBeyond
  // has already refused files with blocks out there.
  CopyBytesAt(image, SlotOffset(request.slot), floppy, dataBytes, block);
  image.Close();
  floppy.Commit();
  return {};
}

std::vector<TExtractRefusal> WriteFloppy(const TFloppyWrite& request) {
  if (std::optional<TIoFailure> problem = OutputProblem(request.output)) throw *problem;
  const std::int64_t dataBytes = request.floppySize - kSystemAreaSize;
  std::vector<TExtractRefusal> reasons;
  // Where the data area yields no directory there are no files to check, and only the output's
  // name can still refuse the write.
  if (const std::optional<TDirectory> directory = DataAreaDirectory(request.dataArea)) {
    reasons = FilesBeyond(*directory, BlocksInDataArea(dataBytes), request.floppySize);
  }
  std::vector<const std::string*> sources;
  for (const std::string& source : request.sources) sources.push_back(&source);
  RefuseSources(request.output, sources, reasons);
  if (!reasons.empty()) return reasons;
  TOutputFile floppy(request.output);
  // The caller must pass at least 40960 bytes, as first() requires the span to be that long.
  floppy.Write(std::as_bytes(request.systemArea.first(static_cast<std::size_t>(kSystemAreaSize))));
  // Longer data is cut and shorter data is filled up. 778240 bytes written to an 839680-byte
  // floppy are followed by 798720 - 778240 = 20480 fill bytes.
  const std::size_t data = std::min(request.dataArea.size(), static_cast<std::size_t>(dataBytes));
  floppy.Write(std::as_bytes(request.dataArea.first(data)));
  floppy.Fill(kFillByte, dataBytes - static_cast<std::int64_t>(data));
  floppy.Commit();
  return {};
}

}  // namespace morvane
