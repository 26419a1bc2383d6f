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

bool IsFloppyName(const std::string& name) {
  return UpperCase(ExtractFileExt(name)) == ".FDD";
}

// The KiB the boot ROM reads for the boot source, and its record when it is
// a floppy.
struct TBootSource {
  std::uint8_t kib = 0;
  std::optional<TBootRecordInfo> floppyRecord;
};

TBootSource ReadBootSource(const std::string& name) {
  TDiskReader boot(name);
  TBootSource source;
  if (!IsFloppyName(name)) {
    source.kib = LoaderKiB(boot.Size());
  } else if (boot.Size() >= static_cast<std::int64_t>(kBootRecordSize)) {
    source.floppyRecord = ReadBootRecord(boot, 0);
    source.kib = source.floppyRecord->kibRead;
  }
  boot.Close();
  return source;
}

void WarnMbr(const TSourceTable& table, const TBootSource& boot,
             std::vector<TSourceWarning>& warnings) {
  TDiskReader mbrSource(table.Row(kMbrRow).FullName());
  if (mbrSource.Size() < kMbrGeometryOffset + 6) return;
  const TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  const int fddCount = table.FddCount();
  if (!mbr.LooksPrepared()) {
    warnings.push_back({kMbrRow, "its diskette count (bytes 84h and 85h) is " +
                                     IntToHex(mbr.disketteCount, 4) +
                                     "h: it does not look like a prepared card"});
  } else if (fddCount > mbr.disketteCount) {
    warnings.push_back({kMbrRow, "its diskette count is " + std::to_string(mbr.disketteCount) +
                                     ", fewer than the " + std::to_string(fddCount) +
                                     " FDD images: МикроДос cannot reach " +
                                     SlotRangeText(mbr.disketteCount + 1, fddCount)});
  }
  const bool givesUp = boot.floppyRecord && boot.floppyRecord->RomGivesUp();
  if (mbr.sectorsPerTrack != 0 && !givesUp &&
      !BootFitsCylinderZero(mbr.sectorsPerTrack, boot.kib)) {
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

void WarnFloppy(int row, const std::string& name, std::vector<TSourceWarning>& warnings) {
  TDiskReader floppy(name);
  const std::int64_t size = floppy.Size();
  if (size >= kSystemAreaSize + static_cast<std::int64_t>(kDirectorySize)) {
    const TDirectory directory =
        ReadDirectory(floppy, kSystemAreaSize, BlocksInDataArea(size - kSystemAreaSize));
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
  for (std::int64_t offset = kFloppyBytesKept; offset < size;) {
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
  const TBootSource boot = ReadBootSource(table.Row(kBootRow).FullName());
  WarnMbr(table, boot, warnings);
  WarnBoot(boot, warnings);
  for (int row = kFirstFddRow; row < table.ClosingRow(); ++row) {
    WarnFloppy(row, table.Row(row).FullName(), warnings);
  }
  return warnings;
}

}  // namespace morvane
