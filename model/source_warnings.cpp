#include "model/source_warnings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "disk/boot_record_info.h"
#include "disk/directory.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/mbr_info.h"

namespace morvane {
namespace {

// The KiB the boot ROM reads for the boot source, and its record when it is
// a floppy.
struct TBootSource {
  std::uint8_t kib = 0;
  std::optional<TBootRecordInfo> floppyRecord;
};

// An image's boot area is read as a floppy's system area is.
TBootSource ReadBootSource(const TPlannedSource& bootSource) {
  const std::int64_t recordOffset =
      bootSource.origin.FromImage() ? OriginOffset(bootSource.origin) : 0;
  TDiskReader boot(bootSource.SourceFile());
  TBootSource source;
  if (!CopiesBootArea(bootSource)) {
    source.kib = LoaderKiB(boot.Size());
  } else if (boot.Size() >= recordOffset + static_cast<std::int64_t>(kBootRecordSize)) {
    source.floppyRecord = ReadBootRecord(boot, recordOffset);
    source.kib = source.floppyRecord->kibRead;
  }
  boot.Close();
  return source;
}

void WarnMbr(const TImagePlan& plan, const TBootSource& boot,
             std::vector<TSourceWarning>& warnings) {
  // An image's MBR area lies where a card image's MBR does: at its start.
  TDiskReader mbrSource(plan.mbr.SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return;
  TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  if (plan.disketteCount) mbr.disketteCount = *plan.disketteCount;
  const bool countGiven = plan.disketteCount.has_value();
  const int fddCount = plan.FloppyCount();
  if (!mbr.LooksPrepared()) {
    warnings.push_back({.part = MbrPart(),
                        .kind = TSourceWarningKind::kMbrNotPrepared,
                        .disketteCount = mbr.disketteCount,
                        .countGiven = countGiven});
  } else if (mbr.LeavesSlotsOut(fddCount)) {
    warnings.push_back({.part = MbrPart(),
                        .kind = TSourceWarningKind::kFewerDiskettesThanFdd,
                        .disketteCount = mbr.disketteCount,
                        .countGiven = countGiven,
                        .fddCount = fddCount,
                        .diskettesGeometryHolds = mbr.DiskettesGeometryHolds()});
  }
  if (BootBlockedAtCylinderZero(mbr.sectorsPerTrack, boot.kib)) {
    warnings.push_back({.part = MbrPart(),
                        .kind = TSourceWarningKind::kBootBlockedAtCylinderZero,
                        .sectorsPerTrack = mbr.sectorsPerTrack,
                        .sectorsRead = BootSectorsRead(boot.kib)});
  }
}

void WarnBoot(const TBootSource& boot, std::vector<TSourceWarning>& warnings) {
  if (!boot.floppyRecord || boot.floppyRecord->loadAddress == kFloppyLoadAddress) return;
  warnings.push_back({.part = BootPart(),
                      .kind = TSourceWarningKind::kBootLoadsElsewhere,
                      .loadAddress = boot.floppyRecord->loadAddress});
}

void WarnDirectory(const TPlanPart& part, const std::optional<TDirectory>& read,
                   std::vector<TSourceWarning>& warnings) {
  if (!read) return;
  const TDirectory& directory = *read;
  if (directory.health == TDirectoryHealth::kNotMicroDos) {
    warnings.push_back({.part = part, .kind = TSourceWarningKind::kNotMicroDosDirectory});
  } else if (directory.health == TDirectoryHealth::kDamaged) {
    TSourceWarning warning{.part = part, .kind = TSourceWarningKind::kDamagedDirectory};
    warning.problems = directory.problems;
    warnings.push_back(std::move(warning));
  }
}

// A floppy's data area follows its system area; an image's slot is a data
// area whole, with nothing cut off. A changed floppy's directory is the
// changed one; what its source file holds beyond the slot is lost all the
// same.
void WarnFloppy(const TPlanPart& part, const TPlannedSource& source,
                std::vector<TSourceWarning>& warnings) {
  if (source.changed) {
    WarnDirectory(part, DataAreaDirectory(source.changed->dataArea), warnings);
    if (!source.changed->HasSourceFile()) return;
  }
  TDiskReader floppy(source.SourceFile());
  const std::int64_t size = floppy.Size();
  if (!source.changed) {
    const TDataArea area = FddDataArea(source, size);
    WarnDirectory(part, ReadDataAreaDirectory(floppy, area.offset, area.size), warnings);
  }
  // The part beyond the slot is read in blocks; it is short (5120 bytes for
  // the commonest long size).
  std::array<std::byte, 4096> block{};
  for (std::int64_t offset = kFloppyBytesKept; !source.origin.FromImage() && offset < size;) {
    const auto length =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::ssize(block)));
    floppy.ReadAt(offset, std::span(block).first(length));
    if (std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length),
                    [](std::byte b) { return b != kFillByte; })) {
      warnings.push_back({.part = part,
                          .kind = TSourceWarningKind::kDataBeyondSlot,
                          .firstByteLost = kFloppyBytesKept,
                          .lastByteLost = size - 1});
      break;
    }
    offset += static_cast<std::int64_t>(length);
  }
  floppy.Close();
}

}  // namespace

bool CountCanBeRaised(const TSourceWarning& warning) {
  return warning.kind == TSourceWarningKind::kFewerDiskettesThanFdd &&
         (warning.diskettesGeometryHolds == 0 ||
          warning.diskettesGeometryHolds >= warning.fddCount);
}

std::vector<TSourceWarning> SourceWarnings(const TImagePlan& plan) {
  std::vector<TSourceWarning> warnings;
  const TBootSource boot = ReadBootSource(plan.boot);
  WarnMbr(plan, boot, warnings);
  WarnBoot(boot, warnings);
  ReadDirectoriesAhead(plan.floppies);
  for (int k = 0; k < plan.FloppyCount(); ++k) {
    WarnFloppy(FloppyPart(k), plan.floppies[static_cast<std::size_t>(k)], warnings);
  }
  return warnings;
}

}  // namespace morvane
