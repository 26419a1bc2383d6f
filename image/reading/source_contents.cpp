/*
 * Describes what a row's source holds and makes the stamp that tells whether an earlier
 * description still applies. ReadRowContents passes over rows without a source, takes a changed
 * floppy from memory, and otherwise opens the source file for the reader of the MBR, boot or FDD
 * row. RowStamp applies the same filter and records what those readers depend on, so an input
 * newly used by a reader has to enter the stamp as well.
 */
#include "image/reading/source_contents.h"

#include <filesystem>
#include <system_error>

#include "disk/boot_record.h"
#include "disk/catalog_texts.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "model/source_table.h"
#include "model/start_address_box.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

std::string BytesText(std::int64_t size) {
  return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// The MBR area of an image lies at its start, as a card image's MBR does.
void ReadMbrContents(TDiskReader& disk, TSourceContents& contents) {
  if (disk.Size() < kMbrFieldsEnd) {
    contents.summary = "too short for an MBR: " + BytesText(disk.Size());
    return;
  }
  contents.mbr = ReadMbr(disk);
  contents.summary = MbrSummaryText(*contents.mbr);
}

void ReadBootContents(TDiskReader& disk, const TSourceRow& row, const std::string& startAddressText,
                      TSourceContents& contents) {
  if (!CopiesBootArea(row)) {
    contents.bootKind = TBootSourceKind::kOsFile;
    contents.osFileSize = disk.Size();
    const std::string kind = BootKindText(TBootSourceKind::kOsFile) + ", " + BytesText(disk.Size());
    const std::optional<std::uint8_t> startHigh = ParseStartAddress(startAddressText);
    // An OS file is judged by its size, without reading its bytes. The size is tested before the
    // address, so MakeBootRecord only gets sizes up to kMaxOsFileSize, and a file that fails both
    // tests is reported as too large.
    if (disk.Size() > kMaxOsFileSize) {
      contents.summary = kind + ": too large for the boot area";
    } else if (!startHigh) {
      contents.summary = kind + ", start address " + startAddressText + " not valid";
    } else {
      // The generated record is parsed like one read from a source, so the load address and KiB
      // shown are those the record itself holds.
      const auto record = MakeBootRecord(*startHigh, disk.Size());
      contents.bootRecord = ParseBootRecord(record);
      contents.summary = kind + ", load " + AddressText(contents.bootRecord->loadAddress) + ", " +
                         std::to_string(contents.bootRecord->kibRead) + " KiB read";
    }
    return;
  }
  const bool imageArea = row.Origin.FromImage();
  contents.bootKind =
      imageArea ? TBootSourceKind::kImageBootArea : TBootSourceKind::kFloppySystemArea;
  // The offset enters both the length test and the read, since an image's boot area lies inside
  // the image while a floppy's system area starts at 0.
  const std::int64_t offset = imageArea ? OriginOffset(row.Origin) : 0;
  if (disk.Size() < offset + static_cast<std::int64_t>(kBootRecordSize)) {
    contents.summary = BootKindText(*contents.bootKind) + ": too short for a boot record, " +
                       BytesText(disk.Size());
    return;
  }
  contents.bootRecord = ReadBootRecord(disk, offset);
  contents.summary = BootSummaryText(*contents.bootKind, *contents.bootRecord);
}

// A floppy's data area follows its system area; an image's slot is a data
// area whole.
void ReadFloppyContents(TDiskReader& disk, const TSourceRow& row, TSourceContents& contents) {
  const TDataArea area = FddDataArea(row, disk.Size());
  contents.directory = ReadDataAreaDirectory(disk, area.offset, area.size);
  contents.summary = contents.directory ? DirectorySummaryText(*contents.directory)
                                        : "no directory: " + BytesText(disk.Size());
}

// A changed floppy's directory is read from the change; its size is that of
// its floppy, or of its slot.
TSourceContents ChangedFloppyContents(const TSourceRow& row) {
  const TChangedFloppy& floppy = *row.Changed;
  TSourceContents contents;
  contents.changed = true;
  const auto dataBytes = static_cast<std::int64_t>(floppy.dataArea.size());
  // For a floppy file with 798720 bytes of data this gives 40960 + 798720 = 839680; a slot's
  // 803840 bytes count as they are, because a slot has no system area.
  contents.sourceSize = row.Origin.FromImage() ? dataBytes : kSystemAreaSize + dataBytes;
  contents.directory = DataAreaDirectory(floppy.dataArea);
  contents.summary = contents.directory ? DirectorySummaryText(*contents.directory)
                                        : "no directory: " + BytesText(dataBytes);
  return contents;
}

bool HasSource(const TSourceTable& table, int row) {
  // The bounds are tested first, so that table.Row is not asked for a row outside them.
  return row >= kMbrRow && row < table.ClosingRow() && !table.Row(row).FileName.empty();
}

}  // namespace

std::string MbrSummaryText(const TMbrInfo& mbr) {
  std::string text = "CHS " + std::to_string(mbr.cylinders) + "/" + std::to_string(mbr.heads) +
                     "/" + std::to_string(mbr.sectorsPerTrack) + ", ";
  if (!mbr.LooksPrepared()) return text + "not a prepared card";
  return text + std::to_string(mbr.disketteCount) +
         (mbr.disketteCount == 1 ? " diskette" : " diskettes");
}

std::string BootKindText(TBootSourceKind kind) {
  switch (kind) {
    case TBootSourceKind::kFloppySystemArea:
      return "floppy system area";
    case TBootSourceKind::kImageBootArea:
      return "image boot area";
    case TBootSourceKind::kOsFile:
      return "OS file";
  }
  return {};
}

std::string BootSummaryText(TBootSourceKind kind, const TBootRecordInfo& record) {
  std::string text = BootKindText(kind) + ", load " + AddressText(record.loadAddress) + ", ";
  text += record.RomGivesUp() ? std::string("the boot ROM gives up (E5h)")
                              : std::to_string(record.kibRead) + " KiB read";
  // Both tests must hold. The verdict is added whether or not the ROM gives up, as it concerns the
  // record's form and not the outcome of booting.
  const bool valid = record.matchesTemplate && record.ChecksumRight();
  return text + (valid ? ", record valid" : ", record not valid");
}

TSourceContents ReadRowContents(const TSourceTable& table, int row,
                                const std::string& startAddressText) {
  TSourceContents contents;
  if (!HasSource(table, row)) return contents;
  const TSourceRow& source = table.Row(row);
  // A change takes precedence over the file, which is not opened here, so a source that has since
  // gone missing does not hide the change.
  if (source.Changed) return ChangedFloppyContents(source);
  try {
    TDiskReader disk(source.SourceFile());
    contents.sourceSize = disk.Size();
    if (row == kMbrRow) {
      ReadMbrContents(disk, contents);
    } else if (row == kBootRow) {
      ReadBootContents(disk, source, startAddressText, contents);
    } else {
      ReadFloppyContents(disk, source, contents);
    }
    disk.Close();
  } catch (const TIoFailure& failure) {
    // Parts filled in before the failure, such as sourceSize, are dropped so that no half-read
    // contents stand beside the failure text. Exceptions other than TIoFailure pass to the caller.
    contents = TSourceContents{};
    // The row already names the file; the cell tells only what went wrong.
    contents.failure = WithFullStop(failure.Reason());
    contents.summary = "cannot be read: " + contents.failure;
  }
  return contents;
}

std::optional<TSourceStamp> RowStamp(const TSourceTable& table, int row,
                                     const std::string& startAddressText) {
  if (!HasSource(table, row)) return std::nullopt;
  const TSourceRow& source = table.Row(row);
  TSourceStamp stamp;
  // FDD rows share one kind, so the same floppy in another slot row has an equal stamp. The MBR
  // and boot rows keep their own kinds, because the same file is read differently there.
  stamp.rowKind = row < kFirstFddRow ? row : kFirstFddRow;
  stamp.file = source.SourceFile();
  stamp.fullName = source.FullName();
  stamp.origin = source.Origin;
  stamp.change = source.Changed;
  // Elsewhere the field stays empty, so editing the start address does not make the stamps of
  // other rows differ.
  if (row == kBootRow) stamp.startAddressText = startAddressText;
  std::error_code error;
  // Names are UTF-8 on every system.
  const std::filesystem::path path(
      std::u8string(reinterpret_cast<const char8_t*>(stamp.file.data()), stamp.file.size()));
  // Failures arrive in the error code instead of being thrown. Size and time are set together or
  // not at all, so a file that fails either query keeps -1 and 0.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error) {
    const auto modified = std::filesystem::last_write_time(path, error);
    if (!error) {
      stamp.size = static_cast<std::int64_t>(size);
      stamp.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
    }
  }
  return stamp;
}

}  // namespace morvane
