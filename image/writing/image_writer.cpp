#include "image/writing/image_writer.h"

#include <algorithm>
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

void WriteHddImageContent(const TImagePlan& plan, TOutputFile& output, TProgressSink& sink) {
  sink.ShowStatus(TWriteStatus::kWriting);
  sink.Yield();
  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));

  WriteMbrArea(plan, output);
  sink.SetPosition(1);
  sink.Yield();

  WriteBootArea(plan, output, block);
  sink.SetPosition(2);
  sink.Yield();

  for (const TPlannedSource& floppy : plan.floppies) {
    WriteFddSlot(floppy, output, block);
    sink.Advance();
    sink.Yield();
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
  WriteHddImageContent(plan, image, sink);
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
