#include "image/writing/image_writer.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "disk/boot_record.h"
#include "disk/mbr_area.h"
#include "image/list/fdd_list.h"
#include "image/writing/image_layout.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/file_lock.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

namespace morvane {
namespace {

// Writes one piece of the layout, a file range block by block from its
// offset (a file too short for it fails with a read past its end).
void WritePiece(const TImagePiece& piece, TOutputFile& output, std::vector<std::byte>& block) {
  switch (piece.kind) {
    case TImagePieceKind::kFileRange: {
      TByteReader file(piece.file);
      CopyBytesAt(file, piece.fileOffset, output, piece.length, block);
      file.Close();
      return;
    }
    case TImagePieceKind::kMade:
      output.Write(std::as_bytes(piece.MadeBytes()));
      return;
    case TImagePieceKind::kFill:
      output.Fill(piece.fill, piece.length);
      return;
  }
}

// Tells which areas the plan takes from the image it replaces, each image
// name of the plan looked at once.
class TImageItself {
 public:
  explicit TImageItself(const std::string& image) : image_(image) {}

  // Whether the origin is an area of the image itself.
  bool Holds(const TSourceOrigin& origin) { return origin.FromImage() && IsImage(origin.image); }
  // Whether the file is the image itself.
  bool IsImage(const std::string& file) {
    const auto known = known_.find(file);
    if (known != known_.end()) return known->second;
    const bool same = SameFile(file, image_);
    known_.emplace(file, same);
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

  // Whether the clone already holds the piece's bytes: a range of the image
  // itself at the same place, wholly inside it.
  bool HoldsInPlace(const TImagePiece& piece) const {
    return piece.kind == TImagePieceKind::kFileRange && piece.fileOffset == piece.offset &&
           piece.offset + piece.length <= size && itself->IsImage(piece.file);
  }
};

// The progress after the last piece of an area: 1 after the MBR area, 2
// after the boot area, one more after each slot.
void AreaDone(const TPlanPart& part, TProgressSink& sink) {
  switch (part.kind) {
    case TPlanPartKind::kMbr:
      sink.SetPosition(1);
      break;
    case TPlanPartKind::kBoot:
      sink.SetPosition(2);
      break;
    case TPlanPartKind::kFloppy:
      sink.Advance();
      break;
  }
  sink.Yield();
}

// Writes the image's pieces in order; over a clone, a piece goes from its
// offset and only what differs is written, and a piece the clone holds in
// its place is not even read.
void WriteHddImageContent(const TImagePlan& plan, TOutputFile& output, TProgressSink& sink,
                          const std::optional<TClonedImage>& clone) {
  sink.ShowStatus(TWriteStatus::kWriting);
  sink.Yield();
  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));
  for (const TPlanPart& part : ImageParts(plan)) {
    for (const TImagePiece& piece : AreaLayout(plan, part)) {
      if (!clone) {
        WritePiece(piece, output, block);
      } else if (!clone->HoldsInPlace(piece)) {
        output.OverwriteFrom(piece.offset);
        WritePiece(piece, output, block);
      }
    }
    AreaDone(part, sink);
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

// The image has its name: the rows are told, then the list takes its own.
TSavedImage ImageInPlace(const TImagePlan& plan, const std::string& outputName,
                         const std::string& listName, std::optional<TOutputFile>& list,
                         TSavedImage saved, const TImageInPlace& imageInPlace,
                         TProgressSink& sink) {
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

}  // namespace

std::string SaveListName(const std::string& outputName, const TImagePlan& plan) {
  if (!plan.list.writeList || FddListWouldReplaceImage(outputName, plan)) return {};
  return FddListName(outputName, plan);
}

TSavedImage WriteHddImage(const TImagePlan& plan, const std::string& outputName,
                          TProgressSink& sink, const TImageInPlace& imageInPlace,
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
  return ImageInPlace(plan, outputName, listName, list, std::move(saved), imageInPlace, sink);
}

TSavedImage PutHddImage(const TImagePlan& plan, const std::string& outputName, TProgressSink& sink,
                        const std::function<void(const std::vector<TImagePiece>&)>& putImage,
                        const TImageInPlace& imageInPlace) {
  const std::string listName = CheckSaveOutputs(plan, outputName);
  TSavedImage saved{.listNotWritten = {}, .partsInImage = PartsReadingFrom(plan, outputName)};
  std::optional<TOutputFile> list;
  if (!listName.empty()) list.emplace(listName);
  sink.ShowStatus(TWriteStatus::kWriting);
  sink.Yield();
  const std::vector<TImagePiece> layout =
      HddImageLayout(plan, [&sink](const TPlanPart& part) { AreaDone(part, sink); });
  if (list) {
    WriteTextLines(*list, FddListLines(outputName, plan));
    list->Flush();
  }
  putImage(layout);
  return ImageInPlace(plan, outputName, listName, list, std::move(saved), imageInPlace, sink);
}

}  // namespace morvane
