/*
 * Carries out the inspect command, as text or as JSON. RunInspect settles whether the name means a
 * slot, a floppy or a whole image, reads what that needs through one TDiskReader and hands it to
 * the matching writer. The text reports share FormatDirectory, which prints a summary, then
 * problems, notes and, on request, the table of files. For a whole image only the head is read
 * first; the directories are fetched through a TSlotSource while the report is being written, so
 * the reader has to stay open until then.
 */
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
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"
#include "texts/wording.h"

namespace morvane::cli {
namespace {

// A file name of a directory entry as the table shows it: control
// characters as "?", so that every row keeps its width.
std::string Printable(std::string text) {
  // The cast matters where char is signed: bytes from 80h up would be negative there and count as
  // control characters.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// The text and spaces after it (`right`: before it) up to `width` columns.
std::string Padded(const std::string& text, std::size_t width, bool right = false) {
  // Measured in display columns, not bytes, because translated headings may hold multi-byte
  // characters. Text that is already too wide comes back whole; the comparison keeps the unsigned
  // subtraction from wrapping.
  const std::size_t shown = DisplayWidth(text);
  const std::string blank(shown < width ? width - shown : 0, ' ');
  return right ? blank + text : text + blank;
}

void FormatFiles(std::ostream& out, const TDirectory& directory, const std::string& indent) {
  if (directory.files.empty()) return;
  // A blank wider than the largest size, so that a size never runs into a
  // name of the full 12 characters.
  std::size_t sizeWidth = 6;
  // A largest size of 65536 has five digits and keeps the width at 6, while 123456 widens it to 7.
  for (const TCatalogFile& file : directory.files) {
    sizeWidth = std::max(sizeWidth, std::to_string(file.size).size() + 1);
  }
  const int width = static_cast<int>(sizeWidth);
  const std::string user = TrP("files table", "user");
  // Four columns at least, more when the translated heading is wider, so that the numbers still
  // end under it.
  const int userWidth = static_cast<int>(std::max<std::size_t>(4, DisplayWidth(user)));
  out << indent << Padded(user, static_cast<std::size_t>(userWidth)) << "  "
      << Padded(TrP("files table", "name"), 12)
      << Padded(TrP("files table", "size"), sizeWidth, true) << "  "
      << TrP("files table", "attributes") << '\n';
  // setw holds for one item only, but left and right stay set on the stream. The switch back to
  // right serves the size and also the user number of the next row.
  for (const TCatalogFile& file : directory.files) {
    out << indent << std::setw(userWidth) << file.user << "  " << std::left << std::setw(12)
        << Printable(file.FileName()) << std::right << std::setw(width) << file.size << "  "
        << AttributeText(file) << '\n';
  }
}

// The directory's summary in `shape` ("Directory: {1}"), its faulty
// entries, its notes and, when asked, its files below.
void FormatDirectory(std::ostream& out, const std::string& shape, const TDirectory& directory,
                     bool withFiles, const std::string& indent) {
  // `shape` is a template whose {1} takes the summary, which lets the image report put a slot tag
  // in front of it.
  out << Fill(shape, {DirectorySummaryText(directory)}) << '\n';
  // The summary is all that is printed for a directory that is not a MicroDOS one, even when files
  // were asked for.
  if (directory.health == TDirectoryHealth::kNotMicroDos) return;
  for (const TDirectoryProblem& problem : directory.problems) {
    out << indent << DirectoryProblemText(problem) << '\n';
  }
  for (const TDirectoryProblem& note : directory.notes) {
    out << indent << Fill(Tr("note: {1}"), {DirectoryProblemText(note)}) << '\n';
  }
  if (withFiles) FormatFiles(out, directory, indent);
}

// `load` is appended to the load address as it stands. Only the floppy report passes text there,
// to tell loading from a card and from a floppy apart.
void FormatRecord(std::ostream& out, const TBootRecordInfo& record, const std::string& load) {
  out << "  " << Fill(Tr("Boot record: {1}"), {BootRecordText(record)}) << '\n'
      << "  " << Fill(Tr("Load address: {1}"), {AddressText(record.loadAddress) + load}) << '\n'
      << "  " << Fill(Tr("KiB read: {1}"), {KibReadText(record)}) << '\n'
      << "  " << Fill(Tr("Disk parameters: {1}"), {DiskParametersText(record.parameters)}) << '\n';
}

constexpr int kSlotBlocks = BlocksInDataArea(kSlotSize);

// Slot N of an image when the name is IMAGE@N (model/area_name.h); any
// other area is refused, any other name is the image or floppy itself.
std::optional<TDiskTarget> SlotTarget(const std::string& name) {
  // A name that fails to parse is not treated as a plain file: it goes on to ParseDiskTarget, so
  // that the refusal can give the reason.
  const TAreaNameParse parse = ParseAreaName(name);
  if (parse.name && !parse.name->IsArea()) return std::nullopt;
  const TDiskTargetParse target = ParseDiskTarget(name);
  // Two different refusals meet here: a target that parsed but is no slot gets the message about
  // inspect, and one that did not parse gets its own problem text.
  if (!target.target || !target.target->IsSlot()) {
    throw TRefusal({target.target
                        ? Fill(Tr("{1}: inspect takes a slot of an image, or the image"), {name})
                        : DiskProblemText(target.problem)});
  }
  return target.target;
}

}  // namespace

std::string FormatSlotCatalog(const TDiskTarget& slot, const TDirectory& directory,
                              bool withFiles) {
  std::ostringstream out;
  out << Fill(Tr("Image: {1}"), {ShownName(slot.file)}) << '\n'
      << Fill(Tr("Slot {1} ({2})"), {slot.slot, SlotTag(slot.slot)}) << '\n';
  FormatDirectory(out, Tr("Directory: {1}"), directory, withFiles, "  ");
  return out.str();
}

// Calls `slots` once for each number from 1 to `slotsRead`, in rising order, and keeps no
// directory after printing it. A source may therefore read from the disk on demand.
void WriteImageReport(std::ostream& out, const std::string& name, const TImageCatalog& catalog,
                      const TSlotSource& slots, bool withFiles) {
  out << Fill(Tr("Image: {1}"), {ShownName(name)}) << '\n';
  // Two slots fit exactly at 41984 + 2 * 803840 = 1649664 bytes. With 100 bytes more, the other
  // branch reports 2 whole slots and 100 bytes over.
  if (catalog.bytesOver == 0) {
    out << Fill(TrN("Size: {1} bytes = 41984 + {2} * 803840: fits, {2} FDD slot",
                    "Size: {1} bytes = 41984 + {2} * 803840: fits, {2} FDD slots",
                    catalog.slotCount),
                {catalog.size, catalog.slotCount})
        << '\n';
  } else {
    out << Fill(TrN("Size: {1} bytes: does not fit 41984 + N * 803840 ({2} whole FDD slot and {3} "
                    "bytes more)",
                    "Size: {1} bytes: does not fit 41984 + N * 803840 ({2} whole FDD slots and {3} "
                    "bytes more)",
                    catalog.slotCount),
                {catalog.size, catalog.slotCount, catalog.bytesOver})
        << '\n';
  }
  // A remark, not a refusal: the report goes on, and the slots left unread are named after the
  // list.
  if (catalog.slotCount > kMaxFddCount) {
    out << "  " << Tr("More slots than the 255 that an image built by Morvane holds") << '\n';
  }

  const TMbrInfo& mbr = catalog.mbr;
  out << Fill(Tr("MBR: {1}"), {GeometryText(mbr)}) << '\n'
      << "  " << Fill(Tr("Diskettes: {1}"), {DisketteCountText(mbr)}) << '\n';
  out << "  " << Fill(Tr("Capacity: {1}"), {CapacityText(mbr)}) << '\n';
  // With a diskette count of 10 and 12 slots in the file, this names slots 11 to 12.
  if (mbr.LeavesSlotsOut(catalog.slotCount)) {
    out << "  "
        << Fill(Tr("{1} cannot reach slots {2} to {3}: they lie beyond the diskette count"),
                {kMicroDosName, mbr.disketteCount + 1, catalog.slotCount})
        << '\n';
  }

  const TBootRecordInfo& record = catalog.bootRecord;
  out << Tr("Boot area (bytes 1024 to 41983):") << '\n';
  FormatRecord(out, record, "");
  // Cylinder 0 holds 16 times the sectors per track, for instance 272 sectors at 17 per track.
  if (BootBlockedAtCylinderZero(mbr.sectorsPerTrack, record.kibRead)) {
    out << "  "
        << Fill(Tr("The boot ROM reads {1} sectors, more than the 16 heads of cylinder 0 hold at "
                   "{2} sectors per track"),
                {BootSectorsRead(record.kibRead), int{mbr.sectorsPerTrack}})
        << '\n';
  }

  out << Fill(Tr("FDD slots: {1}"), {catalog.slotCount}) << '\n';
  // Bounded by `slotsRead`, which can be less than `slotCount`. Problems, notes and files are
  // indented by the two leading blanks plus the tag's length, so they start below the summary.
  for (int slot = 1; slot <= catalog.slotsRead; ++slot) {
    const std::string tag = PadListTag(SlotTag(slot));
    FormatDirectory(out, "  " + tag + "{1}", slots(slot), withFiles,
                    std::string(2 + tag.size(), ' '));
  }
  // Reading stopped for one of two reasons. If fewer than 255 slots were read, the diskette count
  // was the limit; otherwise it was the most an image may hold.
  if (catalog.SlotsNotRead() > 0) {
    const std::string range = SlotRangeText(catalog.slotsRead + 1, catalog.slotCount);
    out << "  "
        << Fill(catalog.slotsRead < kMaxFddCount ? Tr("{1} not read: beyond the diskette count")
                                                 : Tr("{1} not read: an image holds at most 255"),
                {range})
        << '\n';
  }
  if (catalog.bytesOver != 0) {
    out << "  "
        << Fill(TrN("{1} byte after the last whole slot", "{1} bytes after the last whole slot",
                    catalog.bytesOver),
                {catalog.bytesOver})
        << '\n';
  }
}

std::string FormatImageCatalog(const std::string& name, const TImageCatalog& catalog,
                               bool withFiles) {
  std::ostringstream out;
  // Needs a catalog whose `slots` are already filled. Slots count from 1 and the container from 0,
  // and at() throws if it holds fewer directories than `slotsRead` claims.
  WriteImageReport(
      out, name, catalog,
      [&catalog](int slot) { return catalog.slots.at(static_cast<std::size_t>(slot - 1)); },
      withFiles);
  return out.str();
}

std::string FormatFloppyCatalog(const std::string& name, const TFloppyCatalog& catalog,
                                bool withFiles) {
  std::ostringstream out;
  out << Fill(Tr("Floppy: {1}"), {ShownName(name)}) << '\n';
  // Picks a template only; the numbers go in below. The two known floppy sizes replace it with a
  // form that names the cylinders, and any other size keeps this plain one.
  const char* size = TrN("Size: {1} bytes: {2} data block", "Size: {1} bytes: {2} data blocks",
                         catalog.mediumBlocks);
  if (catalog.size == kFloppySize82Cylinders) {
    size = TrN("Size: {1} bytes: {2} data block (82 cylinders)",
               "Size: {1} bytes: {2} data blocks (82 cylinders)", catalog.mediumBlocks);
  }
  if (catalog.size == kFloppySize80Cylinders) {
    size = TrN("Size: {1} bytes: {2} data block (80 cylinders)",
               "Size: {1} bytes: {2} data blocks (80 cylinders)", catalog.mediumBlocks);
  }
  out << Fill(size, {catalog.size, catalog.mediumBlocks}) << '\n';
  if (const std::string note = MicroDosBlocksNote(catalog.mediumBlocks); !note.empty()) {
    out << Fill(Tr("Note: {1}"), {note}) << '\n';
  }
  // A floppy too short for a system area ends its report here. This test and the one for the
  // directory must stay ahead of the dereferences that follow them.
  if (!catalog.bootRecord) {
    out << Tr("System area: none, the floppy is shorter than 40960 bytes") << '\n';
    return out.str();
  }
  const TBootRecordInfo& record = *catalog.bootRecord;
  out << Tr("System area (bytes 0 to 40959):") << '\n';
  FormatRecord(out, record, Tr(" (from the card; from a floppy the ROM loads at 0100h)"));
  if (!catalog.directory) {
    out << Tr("Directory: none, the floppy ends before its directory") << '\n';
    return out.str();
  }
  FormatDirectory(out, Tr("Directory: {1}"), *catalog.directory, withFiles, "  ");
  return out.str();
}

int RunInspect(const TInspectOptions& options, std::ostream& out, std::ostream& err) {
  // Done before the file is opened, so a wrong area name is refused without touching the disk.
  const std::optional<TDiskTarget> slot = SlotTarget(options.image);
  TDiskReader disk(slot ? slot->file : options.image);
  if (slot) {
    // Checked before SlotOffset is used, so that no read is tried beyond the last whole slot. Slot
    // 3 of an image with two slots is refused here.
    const int slotCount = WholeSlotCount(disk.Size());
    if (slot->slot > slotCount) {
      throw TRefusal({Fill(TrN("{1}: holds {2} FDD slot, no slot {3}",
                               "{1}: holds {2} FDD slots, no slot {3}", slotCount),
                           {slot->file, slotCount, slot->slot})});
    }
    const TDirectory directory = ReadDirectory(disk, SlotOffset(slot->slot), kSlotBlocks);
    // `files` affects the text form only; the JSON writer is not given it.
    out << (options.json ? SlotCatalogJson(slot->file, slot->slot, directory)
                         : FormatSlotCatalog(*slot, directory, options.files));
  } else if (IsFloppyName(options.image) || IsFloppyImageSize(disk.Size())) {
    // A floppy's size is no image's, so such a file is a floppy whatever its
    // name says.
    TFloppyCatalog catalog = ReadFloppyCatalog(disk);
    out << (options.json ? FloppyCatalogJson(options.image, catalog)
                         : FormatFloppyCatalog(options.image, catalog, options.files));
  } else {
    // Exactly 41984 bytes is accepted, as an image with no slots. Files taken for floppies above
    // never reach this limit.
    if (disk.Size() < kFirstSlotOffset) {
      throw TRefusal({Fill(TrN("{1}: {2} byte, fewer than the 41984 bytes of an image without "
                               "FDD slots: not an image",
                               "{1}: {2} bytes, fewer than the 41984 bytes of an image without "
                               "FDD slots: not an image",
                               disk.Size()),
                           {ShownName(options.image), disk.Size()})});
    }
    // Each slot's directory is read as the report reaches it and dropped
    // after, so that a card or a large file costs no more than an image.
    const TImageCatalog catalog = ReadImageHead(disk);
    // Holds the reader by reference, so the writers below must finish before it is closed.
    const TSlotSource slots = [&disk](int number) { return ReadImageSlot(disk, number); };
    if (options.json) {
      WriteImageCatalogJson(out, options.image, catalog, slots);
    } else {
      WriteImageReport(out, options.image, catalog, slots, options.files);
    }
  }
  // Comes after the report, since writing an image's report still reads its slots. The byte count
  // below then covers those reads too.
  disk.Close();
  if (options.reportBytesRead) {
    // Goes to the error stream, which keeps the report on `out`, JSON above all, free of other
    // text.
    err << NoteLine(
        Fill(TrN("{1} byte read", "{1} bytes read", disk.BytesRead()), {disk.BytesRead()}));
  }
  return kExitSuccess;
}

}  // namespace morvane::cli
