#include "cli/image_report.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/catalog_json.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/field_texts.h"
#include "image/files/disk_target.h"
#include "image/list/fdd_list.h"
#include "model/area_name.h"
#include "model/image_plan.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"

namespace morvane::cli {
namespace {

// A file name of a directory entry as the table shows it: control
// characters as "?", so that every row keeps its width.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

void FormatFiles(std::ostream& out, const TDirectory& directory, const std::string& indent) {
  if (directory.files.empty()) return;
  // A blank wider than the largest size, so that a size never runs into a
  // name of the full 12 characters.
  std::size_t sizeWidth = 6;
  for (const TCatalogFile& file : directory.files) {
    sizeWidth = std::max(sizeWidth, std::to_string(file.size).size() + 1);
  }
  const int width = static_cast<int>(sizeWidth);
  out << indent << "user  name        " << std::setw(width) << "size"
      << "  attributes\n";
  for (const TCatalogFile& file : directory.files) {
    out << indent << std::setw(4) << file.user << "  " << std::left << std::setw(12)
        << Printable(file.FileName()) << std::right << std::setw(width) << file.size << "  "
        << AttributeText(file) << '\n';
  }
}

// The directory's summary after `head`, its faulty entries, its notes and,
// when asked, its files below.
void FormatDirectory(std::ostream& out, const std::string& head, const TDirectory& directory,
                     bool withFiles, const std::string& indent) {
  out << head << DirectorySummaryText(directory) << '\n';
  if (directory.health == TDirectoryHealth::kNotMicroDos) return;
  for (const TDirectoryProblem& problem : directory.problems) {
    out << indent << DirectoryProblemText(problem) << '\n';
  }
  for (const TDirectoryProblem& note : directory.notes) {
    out << indent << "note: " << DirectoryProblemText(note) << '\n';
  }
  if (withFiles) FormatFiles(out, directory, indent);
}

void FormatRecord(std::ostream& out, const TBootRecordInfo& record, const std::string& load) {
  out << "  Boot record: " << BootRecordText(record) << '\n'
      << "  Load address: " << AddressText(record.loadAddress) << load << '\n'
      << "  KiB read: " << KibReadText(record) << '\n'
      << "  Disk parameters: " << DiskParametersText(record.parameters) << '\n';
}

constexpr int kSlotBlocks = BlocksInDataArea(kSlotSize);

// Slot N of an image when the name is IMAGE@N (model/area_name.h); any
// other area is refused, any other name is the image or floppy itself.
std::optional<TDiskTarget> SlotTarget(const std::string& name) {
  const TAreaNameParse parse = ParseAreaName(name);
  if (parse.name && !parse.name->IsArea()) return std::nullopt;
  const TDiskTargetParse target = ParseDiskTarget(name);
  if (!target.target || !target.target->IsSlot()) {
    throw TRefusal({target.target ? name + ": inspect takes a slot of an image, or the image"
                                  : DiskProblemText(target.problem)});
  }
  return target.target;
}

}  // namespace

std::string FormatSlotCatalog(const TDiskTarget& slot, const TDirectory& directory,
                              bool withFiles) {
  std::ostringstream out;
  out << "Image: " << ShownName(slot.file) << '\n'
      << "Slot " << slot.slot << " (" << SlotTag(slot.slot) << ")\n";
  FormatDirectory(out, "Directory: ", directory, withFiles, "  ");
  return out.str();
}

void WriteImageReport(std::ostream& out, const std::string& name, const TImageCatalog& catalog,
                      const TSlotSource& slots, bool withFiles) {
  out << "Image: " << ShownName(name) << '\n' << "Size: " << catalog.size << " bytes";
  if (catalog.bytesOver == 0) {
    out << " = 41984 + " << catalog.slotCount << " * 803840: fits, " << catalog.slotCount
        << " FDD slots\n";
  } else {
    out << ": does not fit 41984 + N * 803840 (" << catalog.slotCount << " whole FDD slots and "
        << catalog.bytesOver << " bytes more)\n";
  }
  if (catalog.slotCount > kMaxFddCount) {
    out << "  More slots than the 255 that an image built by Morvane holds\n";
  }

  const TMbrInfo& mbr = catalog.mbr;
  out << "MBR: " << GeometryText(mbr) << '\n' << "  Diskettes: " << DisketteCountText(mbr) << '\n';
  out << "  Capacity: " << CapacityText(mbr) << '\n';
  if (mbr.LeavesSlotsOut(catalog.slotCount)) {
    out << "  МикроДос cannot reach slots " << mbr.disketteCount + 1 << " to " << catalog.slotCount
        << ": they lie beyond the diskette count\n";
  }

  const TBootRecordInfo& record = catalog.bootRecord;
  out << "Boot area (bytes 1024 to 41983):\n";
  FormatRecord(out, record, "");
  if (BootBlockedAtCylinderZero(mbr.sectorsPerTrack, record.kibRead)) {
    out << "  The boot ROM reads " << BootSectorsRead(record.kibRead)
        << " sectors, more than the 16 heads of cylinder 0 hold at " << int{mbr.sectorsPerTrack}
        << " sectors per track\n";
  }

  out << "FDD slots: " << catalog.slotCount << '\n';
  for (int slot = 1; slot <= catalog.slotsRead; ++slot) {
    const std::string tag = PadListTag(SlotTag(slot));
    FormatDirectory(out, "  " + tag, slots(slot), withFiles, std::string(2 + tag.size(), ' '));
  }
  if (catalog.SlotsNotRead() > 0) {
    out << "  " << SlotRangeText(catalog.slotsRead + 1, catalog.slotCount)
        << (catalog.slotsRead < kMaxFddCount ? " not read: beyond the diskette count"
                                             : " not read: an image holds at most 255")
        << '\n';
  }
  if (catalog.bytesOver != 0) {
    out << "  " << catalog.bytesOver << " bytes after the last whole slot\n";
  }
}

std::string FormatImageCatalog(const std::string& name, const TImageCatalog& catalog,
                               bool withFiles) {
  std::ostringstream out;
  WriteImageReport(
      out, name, catalog,
      [&catalog](int slot) { return catalog.slots.at(static_cast<std::size_t>(slot - 1)); },
      withFiles);
  return out.str();
}

std::string FormatFloppyCatalog(const std::string& name, const TFloppyCatalog& catalog,
                                bool withFiles) {
  std::ostringstream out;
  out << "Floppy: " << ShownName(name) << '\n'
      << "Size: " << catalog.size << " bytes: " << catalog.mediumBlocks << " data blocks";
  if (catalog.size == kFloppySize82Cylinders) out << " (82 cylinders)";
  if (catalog.size == kFloppySize80Cylinders) out << " (80 cylinders)";
  out << '\n';
  if (const std::string note = MicroDosBlocksNote(catalog.mediumBlocks); !note.empty()) {
    out << "Note: " << note << '\n';
  }
  if (!catalog.bootRecord) {
    out << "System area: none, the floppy is shorter than 40960 bytes\n";
    return out.str();
  }
  const TBootRecordInfo& record = *catalog.bootRecord;
  out << "System area (bytes 0 to 40959):\n";
  FormatRecord(out, record, " (from the card; from a floppy the ROM loads at 0100h)");
  if (!catalog.directory) {
    out << "Directory: none, the floppy ends before its directory\n";
    return out.str();
  }
  FormatDirectory(out, "Directory: ", *catalog.directory, withFiles, "  ");
  return out.str();
}

int RunInspect(const TInspectOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<TDiskTarget> slot = SlotTarget(options.image);
  TDiskReader disk(slot ? slot->file : options.image);
  if (slot) {
    const int slotCount = WholeSlotCount(disk.Size());
    if (slot->slot > slotCount) {
      throw TRefusal({slot->file + ": holds " + std::to_string(slotCount) + " FDD slots, no slot " +
                      std::to_string(slot->slot)});
    }
    const TDirectory directory = ReadDirectory(disk, SlotOffset(slot->slot), kSlotBlocks);
    out << (options.json ? SlotCatalogJson(slot->file, slot->slot, directory)
                         : FormatSlotCatalog(*slot, directory, options.files));
  } else if (IsFloppyName(options.image) || IsFloppyImageSize(disk.Size())) {
    // A floppy's size is no image's, so such a file is a floppy whatever its
    // name says.
    TFloppyCatalog catalog = ReadFloppyCatalog(disk);
    out << (options.json ? FloppyCatalogJson(options.image, catalog)
                         : FormatFloppyCatalog(options.image, catalog, options.files));
  } else {
    if (disk.Size() < kFirstSlotOffset) {
      throw TRefusal({ShownName(options.image) + ": " + std::to_string(disk.Size()) +
                      " bytes, fewer than the 41984 bytes of an image without FDD slots: "
                      "not an image"});
    }
    // Each slot's directory is read as the report reaches it and dropped
    // after, so that a card or a large file costs no more than an image.
    const TImageCatalog catalog = ReadImageHead(disk);
    const TSlotSource slots = [&disk](int number) { return ReadImageSlot(disk, number); };
    if (options.json) {
      WriteImageCatalogJson(out, options.image, catalog, slots);
    } else {
      WriteImageReport(out, options.image, catalog, slots, options.files);
    }
  }
  disk.Close();
  if (options.reportBytesRead) {
    err << NoteLine(std::to_string(disk.BytesRead()) + " bytes read");
  }
  return kExitSuccess;
}

}  // namespace morvane::cli
