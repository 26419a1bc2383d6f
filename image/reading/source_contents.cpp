/*
 * Reads what one source of a plan holds and stamps what that answer depends on. ReadSourceContents
 * settles unnamed and changed sources without opening a file, then opens the file and lets the
 * part's kind choose which structure is parsed. The readers fill one shared contents value and
 * leave a field empty when the file is too short for it. SourceStamp looks at the file's size and
 * time without reading its contents, so a caller can compare stamps before deciding to read again.
 */
#include "image/reading/source_contents.h"

#include <filesystem>
#include <system_error>

#include "disk/boot_record.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// The MBR area of an image lies at its start, as a card image's MBR does.
void ReadMbrContents(TDiskReader& disk, TSourceContents& contents) {
  // A file too short for the fields is no failure: mbr stays empty, and sourceSize, set by the
  // caller, tells how short it is.
  if (disk.Size() < kMbrFieldsEnd) return;
  contents.mbr = ReadMbr(disk);
}

void ReadBootContents(TDiskReader& disk, const TPlannedSource& source,
                      std::optional<std::uint8_t> startAddress, TSourceContents& contents) {
  contents.bootKind = BootSourceKind(source);
  if (contents.bootKind == TBootSourceKind::kOsFile) {
    contents.osFileSize = disk.Size();
    // Without a valid start address, or with a file above the limit, the kind and size are still
    // told but no record is.
    if (disk.Size() <= kMaxOsFileSize && startAddress) {
      const auto record = MakeBootRecord(*startAddress, disk.Size());
      contents.bootRecord = ParseBootRecord(record);
    }
    return;
  }
  // A system area begins its own file, hence offset 0; within an image the area lies further in,
  // and the size check must count that offset too.
  const std::int64_t offset = source.origin.FromImage() ? OriginOffset(source.origin) : 0;
  if (disk.Size() < offset + static_cast<std::int64_t>(kBootRecordSize)) return;
  contents.bootRecord = ReadBootRecord(disk, offset);
}

// A floppy's data area follows its system area; an image's slot is a data
// area whole.
void ReadFloppyContents(TDiskReader& disk, const TPlannedSource& source,
                        TSourceContents& contents) {
  const TDataArea area = FddDataArea(source, disk.Size());
  contents.directory = ReadDataAreaDirectory(disk, area.offset, area.size);
}

// A changed floppy's directory is read from the change; its size is that of
// its floppy, or of its slot.
TSourceContents ChangedFloppyContents(const TPlannedSource& source) {
  const TChangedFloppy& floppy = *source.changed;
  TSourceContents contents;
  contents.hasSource = true;
  contents.changed = true;
  const auto dataBytes = static_cast<std::int64_t>(floppy.dataArea.size());
  // The change holds the data area alone. For a floppy of its own, 798720 data bytes give 40960 +
  // 798720 = 839680.
  contents.sourceSize = source.origin.FromImage() ? dataBytes : kSystemAreaSize + dataBytes;
  contents.directory = DataAreaDirectory(floppy.dataArea);
  return contents;
}

}  // namespace

TSourceContents ReadSourceContents(TPlanPartKind kind, const TPlannedSource& source,
                                   std::optional<std::uint8_t> startAddress) {
  TSourceContents contents;
  if (source.name.empty()) return contents;
  // Answered from memory before any file is opened, so the floppy's file may be gone without
  // causing a failure.
  if (source.changed) return ChangedFloppyContents(source);
  contents.hasSource = true;
  try {
    TDiskReader disk(source.SourceFile());
    contents.sourceSize = disk.Size();
    switch (kind) {
      case TPlanPartKind::kMbr:
        ReadMbrContents(disk, contents);
        break;
      case TPlanPartKind::kBoot:
        ReadBootContents(disk, source, startAddress, contents);
        break;
      case TPlanPartKind::kFloppy:
        ReadFloppyContents(disk, source, contents);
        break;
    }
    // Closed inside the try, so that a TIoFailure from closing is told like one from reading.
    disk.Close();
  } catch (const TIoFailure& failure) {
    // Fields filled before the failure, such as sourceSize, are dropped: a failed source shows no
    // half-read contents.
    contents = TSourceContents{};
    contents.hasSource = true;
    // The source is named already; what went wrong is told alone.
    contents.failure = failure.Reason();
  }
  return contents;
}

std::optional<TSourceStamp> SourceStamp(TPlanPartKind kind, const TPlannedSource& source,
                                        std::optional<std::uint8_t> startAddress) {
  if (source.name.empty()) return std::nullopt;
  TSourceStamp stamp;
  stamp.kind = kind;
  stamp.file = source.SourceFile();
  stamp.fullName = source.name;
  stamp.origin = source.origin;
  stamp.change = source.changed;
  // Kept out of the other kinds' stamps, so a new start address does not make their contents look
  // outdated.
  if (kind == TPlanPartKind::kBoot) stamp.startAddress = startAddress;
  // With an error code these calls report instead of throwing. Size and time are stored together
  // or not at all, so a file that cannot be looked at keeps -1 and 0.
  std::error_code error;
  // Names are UTF-8 on every system.
  const std::filesystem::path path(
      std::u8string(reinterpret_cast<const char8_t*>(stamp.file.data()), stamp.file.size()));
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
