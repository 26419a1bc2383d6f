/*
 * Words the facts read from an MBR, a boot record and a directory as short English phrases. Each
 * function takes values already read and returns a string, with no state between calls. Where a
 * value has a special meaning, that case is tested first, so that a marker is not printed as an
 * ordinary quantity.
 */
#include "cli/catalog_texts.h"

#include "disk/disk_layout.h"
#include "disk/field_texts.h"
#include "platform/file_names.h"

namespace morvane::cli {
namespace {

// Adds a plain s for any count but 1, zero included: "0 files", "1 file". It suits only words with
// a regular plural.
std::string Plural(std::size_t count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string GeometryText(const TMbrInfo& mbr) {
  return std::to_string(mbr.sectorsPerTrack) + " sectors per track, " + std::to_string(mbr.heads) +
         " heads, " + std::to_string(mbr.cylinders) +
         " cylinders: " + std::to_string(mbr.GeometryBytes()) + " bytes";
}

std::string DisketteCountText(const TMbrInfo& mbr) {
  // Shown in hexadecimal because such a count, FFFFh for instance, is a marker and not a number of
  // diskettes.
  if (!mbr.LooksPrepared()) {
    return IntToHex(mbr.disketteCount, 4) + "h diskettes: not a prepared card";
  }
  return Plural(mbr.disketteCount, "diskette") + ", reached by an image of " +
         std::to_string(mbr.DisketteBytes()) + " bytes";
}

std::string CapacityText(const TMbrInfo& mbr) {
  if (!mbr.HasGeometry()) return "unknown: a zero among bytes 80h-83h gives no card size";
  return Plural(static_cast<std::size_t>(mbr.DiskettesGeometryHolds()), "diskette") +
         " by the geometry";
}

std::string BootRecordText(const TBootRecordInfo& record) {
  std::string text =
      record.matchesTemplate ? "matches the template" : "does not match the template";
  text += ", checksum " + Hex2(record.checksum);
  // The expected value is added only when the checksum is wrong.
  if (record.ChecksumRight()) return text + " right";
  return text + " wrong (bytes 0 to 30 give " + Hex2(record.expectedChecksum) + ")";
}

std::string KibReadText(const TBootRecordInfo& record) {
  if (record.RomGivesUp()) return "E5h: the boot ROM gives up";
  return std::to_string(record.kibRead) + " KiB, the system gets " +
         std::to_string(record.LoaderOsBytes()) + " bytes";
}

std::string HealthText(TDirectoryHealth health) {
  switch (health) {
    case TDirectoryHealth::kGood:
      return "good";
    case TDirectoryHealth::kDamaged:
      return "damaged";
    case TDirectoryHealth::kNotMicroDos:
      break;
  }
  return "not a МикроДос directory";
}

std::string DirectorySummaryText(const TDirectory& directory) {
  // Counts and sizes are left out here, since they would come from bytes that are not a directory.
  if (directory.health == TDirectoryHealth::kNotMicroDos) {
    return HealthText(directory.health);
  }
  std::string text = Plural(directory.files.size(), "file") + ", " +
                     std::to_string(directory.UsedKiB()) + " KiB used, " +
                     std::to_string(directory.FreeKiB()) + " KiB free";
  if (directory.health == TDirectoryHealth::kDamaged) {
    return HealthText(directory.health) + ": " + text;
  }
  return text;
}

std::string SlotRangeText(int first, int last) {
  if (first == last) return "slot " + std::to_string(first);
  return "slots " + std::to_string(first) + " to " + std::to_string(last);
}

std::string MicroDosBlocksNote(int mediumBlocks) {
  // Block numbers start at 0, so the count is the highest number plus one.
  const int counted = kMaxBlockNumber + 1;
  if (mediumBlocks >= counted) return {};
  const int missing = counted - mediumBlocks;
  // Multiplying before dividing keeps the KiB figure right for block sizes that are not a multiple
  // of 1024: three blocks of 512 bytes give 1, where dividing first would give 0.
  return "МикроДос counts " + std::to_string(counted) + " blocks on every floppy, " +
         std::to_string(missing) + " more than the " + std::to_string(mediumBlocks) +
         " this one holds: it shows " + std::to_string(missing * kBlockSize / 1024) +
         " KiB more free than there is, and files it writes there may go past the image's end";
}

}  // namespace morvane::cli
