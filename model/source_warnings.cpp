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
#include "model/source_table.h"

namespace morvane {
namespace {

// The KiB the boot ROM reads for the boot source, and its record when it is
// a floppy.
struct TBootSource {
  std::uint8_t kib = 0;
  std::optional<TBootRecordInfo> floppyRecord;
};

// An image's boot area is read as a floppy's system area is.
TBootSource ReadBootSource(const TSourceRow& row) {
  const std::int64_t recordOffset = row.Origin.FromImage() ? OriginOffset(row.Origin) : 0;
  TDiskReader boot(row.SourceFile());
  TBootSource source;
  if (!CopiesBootArea(row)) {
    source.kib = LoaderKiB(boot.Size());
  } else if (boot.Size() >= recordOffset + static_cast<std::int64_t>(kBootRecordSize)) {
    source.floppyRecord = ReadBootRecord(boot, recordOffset);
    source.kib = source.floppyRecord->kibRead;
  }
  boot.Close();
  return source;
}

void WarnMbr(const TSourceTable& table, const TBootSource& boot,
             std::optional<std::uint16_t> disketteCount, std::vector<TSourceWarning>& warnings) {
  // An image's MBR area lies where a card image's MBR does: at its start.
  TDiskReader mbrSource(table.Row(kMbrRow).SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return;
  TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  if (disketteCount) mbr.disketteCount = *disketteCount;
  const int fddCount = table.FddCount();
  if (!mbr.LooksPrepared()) {
    warnings.push_back({.row = kMbrRow,
                        .kind = TSourceWarningKind::kMbrNotPrepared,
                        .disketteCount = mbr.disketteCount});
  } else if (mbr.LeavesSlotsOut(fddCount)) {
    warnings.push_back({.row = kMbrRow,
                        .kind = TSourceWarningKind::kFewerDiskettesThanFdd,
                        .disketteCount = mbr.disketteCount,
                        .fddCount = fddCount,
                        .diskettesGeometryHolds = mbr.DiskettesGeometryHolds()});
  }
  if (BootBlockedAtCylinderZero(mbr.sectorsPerTrack, boot.kib)) {
    warnings.push_back({.row = kMbrRow,
                        .kind = TSourceWarningKind::kBootBlockedAtCylinderZero,
                        .sectorsPerTrack = mbr.sectorsPerTrack,
                        .sectorsRead = BootSectorsRead(boot.kib)});
  }
}

void WarnBoot(const TBootSource& boot, std::vector<TSourceWarning>& warnings) {
  if (!boot.floppyRecord || boot.floppyRecord->loadAddress == kFloppyLoadAddress) return;
  warnings.push_back({.row = kBootRow,
                      .kind = TSourceWarningKind::kBootLoadsElsewhere,
                      .loadAddress = boot.floppyRecord->loadAddress});
}

void WarnDirectory(int row, const std::optional<TDirectory>& read,
                   std::vector<TSourceWarning>& warnings) {
  if (!read) return;
  const TDirectory& directory = *read;
  if (directory.health == TDirectoryHealth::kNotMicroDos) {
    warnings.push_back({.row = row, .kind = TSourceWarningKind::kNotMicroDosDirectory});
  } else if (directory.health == TDirectoryHealth::kDamaged) {
    TSourceWarning warning{.row = row, .kind = TSourceWarningKind::kDamagedDirectory};
    warning.problems = directory.problems;
    warnings.push_back(std::move(warning));
  }
}

// A floppy's data area follows its system area; an image's slot is a data
// area whole, with nothing cut off. A changed floppy's directory is the
// changed one; what its source file holds beyond the slot is lost all the
// same.
void WarnFloppy(int row, const TSourceRow& source, std::vector<TSourceWarning>& warnings) {
  if (source.Changed) {
    WarnDirectory(row, DataAreaDirectory(source.Changed->dataArea), warnings);
    if (!source.Changed->HasSourceFile()) return;
  }
  TDiskReader floppy(source.SourceFile());
  const std::int64_t size = floppy.Size();
  if (!source.Changed) {
    const TDataArea area = FddDataArea(source, size);
    WarnDirectory(row, ReadDataAreaDirectory(floppy, area.offset, area.size), warnings);
  }
  // The part beyond the slot is read in blocks; it is short (5120 bytes for
  // the commonest long size).
  std::array<std::byte, 4096> block{};
  for (std::int64_t offset = kFloppyBytesKept; !source.Origin.FromImage() && offset < size;) {
    const auto part =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::ssize(block)));
    floppy.ReadAt(offset, std::span(block).first(part));
    if (std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(part),
                    [](std::byte b) { return b != kFillByte; })) {
      warnings.push_back({.row = row,
                          .kind = TSourceWarningKind::kDataBeyondSlot,
                          .firstByteLost = kFloppyBytesKept,
                          .lastByteLost = size - 1});
      break;
    }
    offset += static_cast<std::int64_t>(part);
  }
  floppy.Close();
}

}  // namespace

bool CountCanBeRaised(const TSourceWarning& warning) {
  return warning.kind == TSourceWarningKind::kFewerDiskettesThanFdd &&
         (warning.diskettesGeometryHolds == 0 ||
          warning.diskettesGeometryHolds >= warning.fddCount);
}

std::vector<TSourceWarning> SourceWarnings(const TSourceTable& table,
                                           std::optional<std::uint16_t> disketteCount) {
  std::vector<TSourceWarning> warnings;
  const TBootSource boot = ReadBootSource(table.Row(kBootRow));
  WarnMbr(table, boot, disketteCount, warnings);
  WarnBoot(boot, warnings);
  for (int row = kFirstFddRow; row < table.ClosingRow(); ++row) {
    WarnFloppy(row, table.Row(row), warnings);
  }
  return warnings;
}

}  // namespace morvane
