#include "image/writing/image_writer.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "disk/boot_record.h"
#include "disk/mbr_area.h"
#include "image/list/fdd_list.h"
#include "image/writing/boot_area.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/file_lock.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

namespace morvane {
namespace {

// Copies an image area whole, block by block from its offset; an image too
// short for it fails with a read past its end.
void CopyImageArea(const TSourceOrigin& origin, TOutputFile& output,
                   std::vector<std::byte>& block) {
  TByteReader image(origin.image);
  CopyBytesAt(image, OriginOffset(origin), output, OriginLength(origin), block);
  image.Close();
}

// The MBR area is read whole before it is written, so that the diskette
// count can be set in it.
void WriteMbrArea(const TImagePlan& plan, TOutputFile& output) {
  const TPlannedSource& mbrSource = plan.mbr;
  const std::optional<std::uint16_t>& disketteCount = plan.disketteCount;
  TMbrArea area{};
  if (mbrSource.origin.FromImage()) {
    TByteReader image(mbrSource.origin.image);
    image.ReadAt(OriginOffset(mbrSource.origin), area);
    image.Close();
  } else {
    // The MBR source's size is not looked at: one under 1024 bytes fails here
    // with a read past its end.
    TByteReader mbr(mbrSource.name);
    mbr.ReadExact(area);
    mbr.Close();
  }
  if (disketteCount) SetDisketteCount(area, *disketteCount);
  output.Write(area);
}

void WriteBootArea(const TImagePlan& plan, TOutputFile& output, std::vector<std::byte>& block) {
  const TPlannedSource& bootSource = plan.boot;
  if (bootSource.origin.FromImage()) {
    CopyImageArea(bootSource.origin, output, block);
    return;
  }
  TByteReader boot(bootSource.name);
  std::int64_t size = boot.Size();
  if (CopiesBootArea(bootSource)) {
    CopyBytes(boot, output, kBootAreaSize, block);
  } else {
    // A longer OS file would push every slot away from its fixed place. The
    // save refuses it before it starts; this catches a file that grew since.
    if (size > kMaxOsFileSize) {
      throw TSaveRefused({.kind = TSaveRefusalKind::kOsFileTooLarge,
                          .file = bootSource.name,
                          .other = {},
                          .reason = {}});
    }
    WriteOsBootArea(output, boot, size, plan.startAddress);
  }
  boot.Close();
}

// Slot: the image from its byte 40960 on, at most a slot's worth, then 0xE5;
// always exactly 803840 bytes. The size taken when the image is opened
// governs: an image that says it is shorter than its system area (a file that
// grew since, or one whose size the system does not know) fails before it is
// read, and one that yields fewer bytes than it said fails with a read past
// its end.
void WriteFddSlot(const TPlannedSource& floppy, TOutputFile& output,
                  std::vector<std::byte>& block) {
  if (floppy.changed) {
    const std::span<const std::uint8_t> area(floppy.changed->dataArea);
    const std::size_t data = std::min(area.size(), static_cast<std::size_t>(kSlotSize));
    output.Write(std::as_bytes(area.first(data)));
    output.Fill(kFillByte, kSlotSize - static_cast<std::int64_t>(data));
    return;
  }
  if (floppy.origin.FromImage()) {
    CopyImageArea(floppy.origin, output, block);
    return;
  }
  TByteReader fdd(floppy.name);
  const std::int64_t size = fdd.Size();
  if (size < kSystemAreaSize) {
    throw TIoFailure(kErrReadBeyondEnd, {.kind = TIoStepKind::kReading, .name = fdd.FullName()},
                     fdd.FullName());
  }
  fdd.Skip(kSystemAreaSize);
  const std::int64_t data = std::min(size - kSystemAreaSize, kSlotSize);
  CopyBytes(fdd, output, data, block);
  fdd.Close();
  output.Fill(kFillByte, kSlotSize - data);
}

// Tells which areas the plan takes from the image it replaces, each image
// name of the plan looked at once.
class TImageItself {
 public:
  explicit TImageItself(const std::string& image) : image_(image) {}

  // Whether the origin is an area of the image itself.
  bool Holds(const TSourceOrigin& origin) {
    if (!origin.FromImage()) return false;
    const auto known = known_.find(origin.image);
    if (known != known_.end()) return known->second;
    const bool same = SameFile(origin.image, image_);
    known_.emplace(origin.image, same);
    return same;
  }
  // Whether any source of the plan reads from the image itself.
  bool ReadFrom(const TImagePlan& plan) {
    if (Holds(plan.mbr.origin) || Holds(plan.boot.origin)) return true;
    return std::any_of(plan.floppies.begin(), plan.floppies.end(),
                       [this](const TPlannedSource& floppy) { return Holds(floppy.origin); });
  }

 private:
  std::string image_;
  std::map<std::string, bool> known_;
};

// The old image the new one is made over, where the file system shares
// blocks: the new image starts as its clone, and only the areas and pages
// that differ are written.
struct TClonedImage {
  TImageItself* itself = nullptr;
  std::int64_t size = 0;  // the old image's, which the clone holds

  // Whether the clone already holds the source's bytes at `offset`: an
  // unchanged area of the image itself at the same place, wholly inside it.
  bool HoldsInPlace(const TPlannedSource& source, std::int64_t offset) const {
    return !source.changed && itself->Holds(source.origin) &&
           OriginOffset(source.origin) == offset && offset + OriginLength(source.origin) <= size;
  }
};

// Writes the image's areas in order; over a clone, an area goes from its
// offset and only what differs is written, and an area the clone holds in
// its place is not even read.
void WriteHddImageContent(const TImagePlan& plan, TOutputFile& output, TProgressSink& sink,
                          const std::optional<TClonedImage>& clone) {
  sink.ShowStatus(TWriteStatus::kWriting);
  sink.Yield();
  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));
  // Whether the area at `offset` is to be written from its source.
  const auto writesArea = [&](const TPlannedSource& source, std::int64_t offset) {
    if (!clone) return true;
    if (clone->HoldsInPlace(source, offset)) return false;
    output.OverwriteFrom(offset);
    return true;
  };

  // The MBR area is always written: the diskette count may change it.
  if (clone) output.OverwriteFrom(0);
  WriteMbrArea(plan, output);
  sink.SetPosition(1);
  sink.Yield();

  if (writesArea(plan.boot, kMbrAreaSize)) WriteBootArea(plan, output, block);
  sink.SetPosition(2);
  sink.Yield();

  for (int k = 0; k < plan.FloppyCount(); ++k) {
    const TPlannedSource& floppy = plan.floppies[static_cast<std::size_t>(k)];
    if (writesArea(floppy, SlotOffset(k + 1))) WriteFddSlot(floppy, output, block);
    sink.Advance();
    sink.Yield();
  }
  // Only a clone of another size is cut or made longer: a file system may
  // write its last block anew even when the size stays.
  if (clone && clone->size != HddImageSize(plan.FloppyCount())) {
    output.Resize(HddImageSize(plan.FloppyCount()));
  }
}

void FinishSave(TProgressSink& sink) {
  sink.ShowStatus(TWriteStatus::kWritten);
  sink.SetPosition(0);
}

// Checks the two output names before anything is created and returns the
// list's name (SaveListName).
std::string CheckSaveOutputs(const TImagePlan& plan, const std::string& outputName) {
  if (std::optional<TIoFailure> problem = OutputProblem(outputName)) throw *problem;
  const std::string listName = SaveListName(outputName, plan);
  if (listName.empty()) return listName;
  // The image may replace one of its sources (it is read whole before it is
  // put in place); the list never may.
  const auto refuseIfSource = [&listName](const TPlannedSource& planned) {
    const std::string source = planned.SourceFile();
    if (SameFile(listName, source)) {
      throw TSaveRefused({.kind = TSaveRefusalKind::kListNamesSource,
                          .file = listName,
                          .other = source,
                          .reason = {}});
    }
  };
  refuseIfSource(plan.mbr);
  refuseIfSource(plan.boot);
  for (const TPlannedSource& floppy : plan.floppies) refuseIfSource(floppy);
  if (std::optional<TIoFailure> problem = OutputProblem(listName)) {
    throw TSaveRefused({.kind = TSaveRefusalKind::kListUnusable,
                        .file = listName,
                        .other = {},
                        .reason = problem->Reason()});
  }
  return listName;
}

}  // namespace

std::string SaveListName(const std::string& outputName, const TImagePlan& plan) {
  if (!plan.list.writeList || FddListWouldReplaceImage(outputName, plan)) return {};
  return FddListName(outputName, plan);
}

TSavedImage WriteHddImage(const TImagePlan& plan, const std::string& outputName,
                          TProgressSink& sink,
                          const std::function<void(const std::vector<TPlanPart>&)>& imageInPlace,
                          const TLockWait& lockWait) {
  // Held until the function ends, after both renames.
  const TFileLock lock(outputName, lockWait);
  const std::string listName = CheckSaveOutputs(plan, outputName);

  // Known before anything is written: after the commit the old image is gone.
  TSavedImage saved{.listNotWritten = {}, .partsInImage = PartsReadingFrom(plan, outputName)};
  // Both temporary files exist before the long write begins, so that a list
  // that cannot be created costs no image.
  TOutputFile image(outputName);
  std::optional<TOutputFile> list;
  if (!listName.empty()) list.emplace(listName);
  // A save over the image its areas come from starts from a clone of it
  // where the file system can share its blocks; elsewhere every byte is
  // written.
  TImageItself itself(outputName);
  std::optional<TClonedImage> clone;
  if (itself.ReadFrom(plan)) {
    const std::int64_t oldSize = FileSize(outputName);
    if (image.CloneWhole(outputName, oldSize)) clone = TClonedImage{&itself, oldSize};
  }
  WriteHddImageContent(plan, image, sink, clone);
  if (list) WriteTextLines(*list, FddListLines(outputName, plan));

  // Both files are complete and on the disk before either takes its name, so
  // that a list that cannot be flushed costs no image and only the last
  // rename can leave a new image beside an old list.
  image.Flush();
  if (list) list->Flush();
  image.Commit();
  if (imageInPlace) imageInPlace(saved.partsInImage);
  if (list) {
    try {
      list->Commit();
    } catch (const TIoFailure& failure) {
      throw failure.WithNote({.kind = TIoNoteKind::kImageInPlaceListOld, .name = outputName});
    }
  }
  FinishSave(sink);

  if (plan.list.writeList && listName.empty()) saved.listNotWritten = FddListName(outputName, plan);
  return saved;
}

}  // namespace morvane
