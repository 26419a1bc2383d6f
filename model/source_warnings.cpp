#include "model/source_warnings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "disk/boot_record_info.h"
#include "disk/catalog_texts.h"
#include "disk/directory.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/mbr_info.h"
#include "model/source_table.h"
#include "platform/file_names.h"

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
             std::vector<TSourceWarning>& warnings) {
  // An image's MBR area lies where a card image's MBR does: at its start.
  TDiskReader mbrSource(table.Row(kMbrRow).SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return;
  const TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  const int fddCount = table.FddCount();
  if (!mbr.LooksPrepared()) {
    warnings.push_back({kMbrRow, "its diskette count (bytes 84h and 85h) is " +
                                     IntToHex(mbr.disketteCount, 4) +
                                     "h: it does not look like a prepared card"});
  } else if (mbr.LeavesSlotsOut(fddCount)) {
    warnings.push_back({kMbrRow, "its diskette count is " + std::to_string(mbr.disketteCount) +
                                     ", fewer than the " + std::to_string(fddCount) +
                                     " FDD images: МикроДос cannot reach " +
                                     SlotRangeText(mbr.disketteCount + 1, fddCount)});
  }
  if (BootBlockedAtCylinderZero(mbr.sectorsPerTrack, boot.kib)) {
    warnings.push_back(
        {kMbrRow, "its " + std::to_string(mbr.sectorsPerTrack) +
                      " sectors per track (byte 80h) give cylinder 0 " +
                      std::to_string(16 * mbr.sectorsPerTrack) + " sectors, fewer than the " +
                      std::to_string(BootSectorsRead(boot.kib)) +
                      " the boot ROM reads: the system will not boot from the card"});
  }
}

void WarnBoot(const TBootSource& boot, std::vector<TSourceWarning>& warnings) {
  if (!boot.floppyRecord || boot.floppyRecord->loadAddress == kFloppyLoadAddress) return;
  warnings.push_back(
      {kBootRow, "its bytes 0 and 1 hold " + AddressText(boot.floppyRecord->loadAddress) +
                     ", not 0100h: it boots from a floppy, where the boot ROM loads at 0100h, "
                     "but from the card it loads at " +
                     AddressText(boot.floppyRecord->loadAddress) + " (copied unchanged)"});
}

// A floppy's data area follows its system area; an image's slot is a data
// area whole, with nothing cut off.
void WarnFloppy(int row, const TSourceRow& source, std::vector<TSourceWarning>& warnings) {
  TDiskReader floppy(source.SourceFile());
  const std::int64_t size = floppy.Size();
  const TDataArea area = FddDataArea(source, size);
  if (const std::optional<TDirectory> read =
          ReadDataAreaDirectory(floppy, area.offset, area.size)) {
    const TDirectory& directory = *read;
    if (directory.health == TDirectoryHealth::kNotMicroDos) {
      warnings.push_back({row, "not a МикроДос directory (taken all the same)"});
    } else if (directory.health == TDirectoryHealth::kDamaged) {
      std::string text = "the directory is damaged (taken all the same): ";
      for (std::size_t i = 0; i < directory.problems.size(); ++i) {
        text += (i == 0 ? "" : "; ") + directory.problems[i].text;
      }
      warnings.push_back({row, text});
    }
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
      warnings.push_back({row, "bytes " + std::to_string(kFloppyBytesKept) + " to " +
                                   std::to_string(size - 1) +
                                   " lie beyond the slot and hold data that the image loses"});
      break;
    }
    offset += static_cast<std::int64_t>(part);
  }
  floppy.Close();
}

}  // namespace

std::vector<TSourceWarning> SourceWarnings(const TSourceTable& table) {
  std::vector<TSourceWarning> warnings;
  const TBootSource boot = ReadBootSource(table.Row(kBootRow));
  WarnMbr(table, boot, warnings);
  WarnBoot(boot, warnings);
  for (int row = kFirstFddRow; row < table.ClosingRow(); ++row) {
    WarnFloppy(row, table.Row(row), warnings);
  }
  return warnings;
}

}  // namespace morvane
