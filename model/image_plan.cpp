/*
 * Works out where the bytes of a plan's sources lie and ties each part of the plan to its area in
 * an image. An image origin is looked at before the name, and the floppy offsets rest on that same
 * choice. A save takes PartsReadingFrom while the old image still stands; PartOrigin then gives
 * those parts their places in the new one.
 */
#include "model/image_plan.h"

#include <map>
#include <utility>

#include "disk/disk_layout.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {

bool IsFloppyName(const std::string& name) {
  return UpperCase(ExtractFileExt(name)) == ".FDD";
}

TBootSourceKind BootSourceKind(const TPlannedSource& boot) {
  // Origin first: an image's area may bear a listed name such as "game.fdd", which would otherwise
  // pass for a floppy file.
  if (boot.origin.FromImage()) return TBootSourceKind::kImageBootArea;
  return IsFloppyName(boot.name) ? TBootSourceKind::kFloppySystemArea : TBootSourceKind::kOsFile;
}

bool CopiesBootArea(const TPlannedSource& boot) {
  return BootSourceKind(boot) != TBootSourceKind::kOsFile;
}

TDataArea FddDataArea(const TPlannedSource& floppy, std::int64_t fileSize) {
  if (floppy.origin.FromImage()) return {OriginOffset(floppy.origin), kSlotSize};
  // A file of 844800 bytes gives 803840; one shorter than the system area gives a negative size,
  // which callers must expect.
  return {kSystemAreaSize, fileSize - kSystemAreaSize};
}

std::int64_t FddDataAreaOffset(const TPlannedSource& floppy) {
  // The size 0 only spoils the size, which is dropped here; the offset never depends on it.
  return FddDataArea(floppy, 0).offset;
}

void ReadDirectoriesAhead(std::span<const TPlannedSource> floppies) {
  std::map<std::string, std::vector<TByteRange>> ranges;
  for (const TPlannedSource& floppy : floppies) {
    // A changed floppy's data area is in memory, so its file need not be read.
    if (floppy.changed) continue;
    ranges[floppy.SourceFile()].push_back(
        {FddDataAreaOffset(floppy), static_cast<std::int64_t>(kDirectorySize)});
  }
  for (const auto& [file, fileRanges] : ranges) WillRead(file, fileRanges);
}

const TPlannedSource& PlannedSource(const TImagePlan& plan, const TPlanPart& part) {
  switch (part.kind) {
    case TPlanPartKind::kMbr:
      return plan.mbr;
    case TPlanPartKind::kBoot:
      return plan.boot;
    case TPlanPartKind::kFloppy:
      break;
  }
  // at() throws std::out_of_range for an index outside the plan's floppies.
  return plan.floppies.at(static_cast<std::size_t>(part.floppy));
}

TPlannedSource& PlannedSource(TImagePlan& plan, const TPlanPart& part) {
  // as_const picks the const overload, without which this would call itself forever; the cast is
  // sound because the plan came in non-const.
  return const_cast<TPlannedSource&>(PlannedSource(std::as_const(plan), part));
}

std::vector<TPlanPart> PartsReadingFrom(const TImagePlan& plan, const std::string& image) {
  const auto readsFrom = [&image](const TPlannedSource& source) {
    return source.changed || (source.origin.FromImage() && SameFile(source.origin.image, image));
  };
  std::vector<TPlanPart> parts;
  if (readsFrom(plan.mbr)) parts.push_back(MbrPart());
  if (readsFrom(plan.boot)) parts.push_back(BootPart());
  for (int k = 0; k < plan.FloppyCount(); ++k) {
    if (readsFrom(plan.floppies[static_cast<std::size_t>(k)])) parts.push_back(FloppyPart(k));
  }
  return parts;
}

TSourceOrigin PartOrigin(const TPlanPart& part, const std::string& image) {
  switch (part.kind) {
    case TPlanPartKind::kMbr:
      return ImageMbrOrigin(image);
    case TPlanPartKind::kBoot:
      return ImageBootOrigin(image);
    case TPlanPartKind::kFloppy:
      break;
  }
  // Parts count floppies from 0, slots from 1: floppy 2 is slot 3.
  return ImageSlotOrigin(image, part.floppy + 1);
}

}  // namespace morvane
