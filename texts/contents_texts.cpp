/*
 * Puts into words what a source holds, in two lengths: one summary line, and a list of named
 * fields. ContentsSummaryText chooses the line by the part of the plan the source serves.
 * ContentsFieldTexts goes by what was found in the source, and uses the line passed to it as
 * `summary` where there is nothing to break down. Both answer a read failure before they look at
 * the findings. The smaller functions word one finding each and share nothing but the language in
 * use.
 */
#include "texts/contents_texts.h"

#include <cstdint>

#include "disk/boot_record.h"
#include "disk/disk_layout.h"
#include "disk/field_texts.h"
#include "platform/file_names.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"
#include "texts/size_text.h"
#include "texts/wording.h"

namespace morvane {
namespace {

std::string KiB(std::int64_t kib) {
  return Fill(Tr("{1} KiB"), {kib});
}

// TrN uses the count only to choose the form; Fill needs it again to put it in. In English 1 gives
// "1 diskette" and 3 gives "3 diskettes".
std::string Diskettes(std::int64_t count) {
  return Fill(TrN("{1} diskette", "{1} diskettes", count), {count});
}

std::string BootKindWords(TBootSourceKind kind) {
  switch (kind) {
    case TBootSourceKind::kFloppySystemArea:
      return Tr("a floppy's system area");
    case TBootSourceKind::kImageBootArea:
      return Tr("an image's boot area");
    case TBootSourceKind::kOsFile:
      return Tr("OS file");
  }
  return {};
}

// The cell's short words for the kind of boot source.
std::string BootKindShort(TBootSourceKind kind) {
  switch (kind) {
    case TBootSourceKind::kFloppySystemArea:
      return TrP("a boot source", "floppy");
    case TBootSourceKind::kImageBootArea:
      return TrP("a boot source", "HDD image");
    case TBootSourceKind::kOsFile:
      return Tr("OS file");
  }
  return {};
}

std::string MbrSummary(const TSourceContents& contents) {
  if (!contents.mbr) return Fill(Tr("too short for an MBR: {1}"), {BytesText(contents.sourceSize)});
  const TMbrInfo& mbr = *contents.mbr;
  // The diskette count is left out for a card that does not look prepared; DisketteCountText shows
  // it in hex in the field list.
  if (!mbr.LooksPrepared()) {
    return Fill(Tr("CHS {1}/{2}/{3}, not a prepared card"),
                {mbr.cylinders, mbr.heads, mbr.sectorsPerTrack});
  }
  return Fill(Tr("CHS {1}/{2}/{3}, {4}"),
              {mbr.cylinders, mbr.heads, mbr.sectorsPerTrack, Diskettes(mbr.disketteCount)});
}

std::string KibRead(const TBootRecordInfo& record) {
  if (record.RomGivesUp()) return Tr("the boot ROM will not load it (E5h)");
  return KiB(record.kibRead);
}

std::string BootSummary(const TSourceContents& contents, const std::string& startAddressText) {
  // bootKind must be set, which ContentsSummaryText checks before it calls this.
  const TBootSourceKind kind = *contents.bootKind;
  if (kind == TBootSourceKind::kOsFile) {
    const std::string size = BytesText(contents.osFileSize);
    // The size is tested before the record, so a file that is too big is reported as such whatever
    // its start address. A file of exactly kMaxOsFileSize bytes passes.
    if (contents.osFileSize > kMaxOsFileSize) {
      return Fill(Tr("OS file, {1}: does not fit into the boot area"), {size});
    }
    // With the size in order, a missing record is put down to the start address. The caller's text
    // is shown because there is no record to take an address from.
    if (!contents.bootRecord) {
      return Fill(Tr("OS file, {1}, start address {2} is not valid"), {size, startAddressText});
    }
    return Fill(
        Tr("OS file, {1}, address {2}, {3}"),
        {size, AddressText(contents.bootRecord->loadAddress), KibRead(*contents.bootRecord)});
  }
  if (!contents.bootRecord) {
    return Fill(Tr("{1}: too small for a boot record, {2}"),
                {BootKindShort(kind), BytesText(contents.sourceSize)});
  }
  const TBootRecordInfo& record = *contents.bootRecord;
  // Both tests must hold: a record with a right checksum that differs from the template still
  // counts as wrong here. BootRecordText tells the two apart.
  const bool valid = record.matchesTemplate && record.ChecksumRight();
  return Fill(valid ? Tr("{1}, address {2}, {3}, the record is right")
                    : Tr("{1}, address {2}, {3}, the record is wrong"),
              {BootKindShort(kind), AddressText(record.loadAddress), KibRead(record)});
}

}  // namespace

// Each number needs a plural form of its own, so three phrases are made first and then joined: 63,
// 16 and 1 begin the text with "63 sectors per track, 16 heads, 1 cylinder". The summary line has
// the opposite order, cylinders first.
std::string GeometryText(const TMbrInfo& mbr) {
  return Fill(TrP("sectors per track, heads, cylinders: bytes", "{1}, {2}, {3}: {4}"),
              {Fill(TrN("{1} sector per track", "{1} sectors per track", mbr.sectorsPerTrack),
                    {mbr.sectorsPerTrack}),
               Fill(TrN("{1} head", "{1} heads", mbr.heads), {mbr.heads}),
               Fill(TrN("{1} cylinder", "{1} cylinders", mbr.cylinders), {mbr.cylinders}),
               BytesText(mbr.GeometryBytes())});
}

std::string DisketteCountText(const TMbrInfo& mbr) {
  if (!mbr.LooksPrepared()) {
    // On a card that does not look prepared this number may be anything, so no image size is
    // worked out from it.
    return Fill(Tr("{1}h diskettes: not a prepared card"), {IntToHex(mbr.disketteCount, 4)});
  }
  return Fill(TrN("{1} diskette, reached by an image of {2}",
                  "{1} diskettes, reached by an image of {2}", mbr.disketteCount),
              {mbr.disketteCount, BytesText(mbr.DisketteBytes())});
}

std::string CapacityText(const TMbrInfo& mbr) {
  // DiskettesGeometryHolds is asked only once the geometry is known to have no zero.
  if (!mbr.HasGeometry()) return Tr("unknown: a zero among bytes 80h-83h gives no card size");
  const std::int64_t held = mbr.DiskettesGeometryHolds();
  return Fill(TrN("{1} diskette by the geometry", "{1} diskettes by the geometry", held), {held});
}

std::string BootRecordText(const TBootRecordInfo& record) {
  const std::string checksum = Hex2(record.checksum);
  // The template and the checksum are judged separately, which makes four texts. The value worked
  // out from the record is shown only beside a wrong checksum.
  if (record.ChecksumRight()) {
    return Fill(record.matchesTemplate ? Tr("matches the template, checksum {1} right")
                                       : Tr("does not match the template, checksum {1} right"),
                {checksum});
  }
  return Fill(record.matchesTemplate
                  ? Tr("matches the template, checksum {1} wrong (bytes 0 to 30 give {2})")
                  : Tr("does not match the template, checksum {1} wrong (bytes 0 to 30 give {2})"),
              {checksum, Hex2(record.expectedChecksum)});
}

std::string KibReadText(const TBootRecordInfo& record) {
  if (record.RomGivesUp()) return Tr("E5h: the boot ROM gives up");
  return Fill(Tr("{1} KiB, the system gets {2}"),
              {record.kibRead, BytesText(record.LoaderOsBytes())});
}

std::string HealthText(TDirectoryHealth health) {
  switch (health) {
    case TDirectoryHealth::kGood:
      return Tr("good");
    case TDirectoryHealth::kDamaged:
      return Tr("damaged");
    case TDirectoryHealth::kNotMicroDos:
      break;
  }
  return Fill(Tr("not a {1} directory"), {kMicroDosName});
}

std::string DirectorySummaryText(const TDirectory& directory) {
  // Returns before the file and KiB counts, which mean nothing for a directory of another kind.
  if (directory.health == TDirectoryHealth::kNotMicroDos) return HealthText(directory.health);
  const auto files = static_cast<std::int64_t>(directory.files.size());
  const std::string text = Fill(Tr("{1}, {2} KiB used, {3} KiB free"),
                                {Fill(TrN("{1} file", "{1} files", files), {files}),
                                 directory.UsedKiB(), directory.FreeKiB()});
  if (directory.health == TDirectoryHealth::kDamaged) return Fill(Tr("damaged: {1}"), {text});
  return text;
}

// Both ends are included: 2 and 5 give "slots 2 to 5", 2 and 2 give "slot 2". Nothing here puts
// the ends in order, so `first` must not be above `last`.
std::string SlotRangeText(int first, int last) {
  if (first == last) return Fill(Tr("slot {1}"), {first});
  return Fill(Tr("slots {1} to {2}"), {first, last});
}

std::string MicroDosBlocksNote(int mediumBlocks) {
  // Blocks are numbered from 0, hence the 1 added.
  const int counted = kMaxBlockNumber + 1;
  if (mediumBlocks >= counted) return {};
  const int missing = counted - mediumBlocks;
  // Fill goes by a place's number, so {5} can open the sentence while its value stands last. The
  // KiB figure multiplies before it divides, which keeps blocks under 1 KiB from counting as
  // nothing: 3 blocks of 512 bytes would give 1536 / 1024 = 1.
  return Fill(Tr("{5} counts {1} blocks on every floppy, {2} more than the {3} this one holds: it "
                 "shows {4} KiB more free than there is, and files it writes there may go past "
                 "the image's end"),
              {counted, missing, mediumBlocks, missing * kBlockSize / 1024, kMicroDosName});
}

std::string ContentsSummaryText(const TSourceContents& contents, TPlanPartKind part,
                                const std::string& startAddressText) {
  if (!contents.hasSource) return {};
  if (contents.failure) {
    return Fill(Tr("cannot be read: {1}"), {WithFullStop(IoReasonText(*contents.failure))});
  }
  if (part == TPlanPartKind::kMbr) return MbrSummary(contents);
  // A boot part whose kind is not set goes on to the directory wording below.
  if (part == TPlanPartKind::kBoot && contents.bootKind) {
    return BootSummary(contents, startAddressText);
  }
  const std::string text = contents.directory
                               ? DirectorySummaryText(*contents.directory)
                               : Fill(Tr("no directory: {1}"), {BytesText(contents.sourceSize)});
  // A changed floppy says so first: the change is not in any file yet.
  return contents.changed ? Fill(Tr("changed: {1}"), {text}) : text;
}

std::vector<std::pair<std::string, std::string>> ContentsFieldTexts(const TSourceContents& contents,
                                                                    const std::string& summary) {
  if (contents.failure) {
    return {{TrP("a field", "Error"), WithFullStop(IoReasonText(*contents.failure))}};
  }
  if (contents.bootKind) {
    std::vector<std::pair<std::string, std::string>> fields{
        {TrP("a field", "Source"), BootKindWords(*contents.bootKind)}};
    if (*contents.bootKind == TBootSourceKind::kOsFile) {
      fields.emplace_back(TrP("a field", "OS file"), BytesText(contents.osFileSize));
    }
    if (const auto& record = contents.bootRecord) {
      fields.emplace_back(TrP("a field", "Load address"), AddressText(record->loadAddress));
      fields.emplace_back(TrP("a field", "Boot ROM reads"), KibReadText(*record));
      fields.emplace_back(TrP("a field", "Record"), BootRecordText(*record));
      // The disk parameter block's fields keep their CP/M names.
      fields.emplace_back(TrP("a field", "Disk parameters"),
                          DiskParametersText(record->parameters));
    } else {
      // The summary line says why there is no record, for instance that the start address is not
      // valid.
      fields.emplace_back(TrP("a field", "Record"), summary);
    }
    return fields;
  }
  if (contents.mbr) {
    return {{TrP("a field", "Geometry"), GeometryText(*contents.mbr)},
            {TrP("a field", "Diskettes"), DisketteCountText(*contents.mbr)}};
  }
  // A source too short for an MBR ends here too, with the summary giving the reason. An empty
  // summary makes no field.
  if (!summary.empty()) return {{TrP("a field", "Contents"), summary}};
  return {};
}

}  // namespace morvane
