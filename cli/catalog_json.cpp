/*
 * Builds the inspect reports for an image, a single slot and a floppy as JSON text. Small helpers
 * turn boot records, files and problems into values, and AddDirectory puts the same directory
 * members into all three reports. The slot and floppy reports are built whole and then dumped. The
 * image report is streamed: its head is dumped and reopened, and the slots are fetched, dumped and
 * written one by one. The pieces must therefore join into the text of one valid object.
 */
#include "cli/catalog_json.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <sstream>

#include "disk/directory.h"
#include "image/list/fdd_list.h"
#include "model/image_plan.h"
#include "texts/disk_texts.h"

namespace morvane::cli {
namespace {

using nlohmann::json;

// nlohmann::json reads a braced list of pairs that each start with a string as an object, so the
// nested braces give an object with "parameters" as an object inside it. Its objects sort their
// keys, so the order written here does not show in the output.
json RecordJson(const TBootRecordInfo& record) {
  const TDiskParameters& p = record.parameters;
  return {{"matches_template", record.matchesTemplate},
          {"checksum", record.checksum},
          {"checksum_right", record.ChecksumRight()},
          {"load_address", record.loadAddress},
          {"kib_read", record.kibRead},
          {"loader_bytes", record.LoaderOsBytes()},
          {"parameters",
           {{"spt", p.spt},
            {"bsh", p.bsh},
            {"blm", p.blm},
            {"exm", p.exm},
            {"dsm", p.dsm},
            {"drm", p.drm},
            {"al0", p.al0},
            {"al1", p.al1},
            {"cks", p.cks},
            {"off", p.off}}}};
}

// A directory's verdict, as a script tests it.
const char* HealthName(TDirectoryHealth health) {
  switch (health) {
    case TDirectoryHealth::kGood:
      return "good";
    case TDirectoryHealth::kDamaged:
      return "damaged";
    case TDirectoryHealth::kNotMicroDos:
      // Leaves the switch for the shared return, which also covers a value outside the
      // enumeration. There is no default, so compilers can warn about an enumerator without a
      // case.
      break;
  }
  return "not a МикроДос directory";
}

// The kind of a directory's problem or note, as a script tests it.
const char* ProblemKindName(TDirectoryProblemKind kind) {
  // Scripts compare these names, while the wording for people goes into "text" beside them. A new
  // kind without a case here would be reported with an empty name.
  switch (kind) {
    case TDirectoryProblemKind::kNoFile:
      return "no_file";
    case TDirectoryProblemKind::kControlFirst:
      return "control_first";
    case TDirectoryProblemKind::kTooManyRecords:
      return "too_many_records";
    case TDirectoryProblemKind::kExBitsAbove:
      return "ex_bits_above";
    case TDirectoryProblemKind::kExtentPastMedium:
      return "extent_past_medium";
    case TDirectoryProblemKind::kBlockBeyondDsm:
      return "block_beyond_dsm";
    case TDirectoryProblemKind::kBlockBeyondMedium:
      return "block_beyond_medium";
    case TDirectoryProblemKind::kDirectoryBlock:
      return "directory_block";
    case TDirectoryProblemKind::kBlockClaimedTwice:
      return "block_claimed_twice";
    case TDirectoryProblemKind::kSizeBeyondBlocks:
      return "size_beyond_blocks";
    case TDirectoryProblemKind::kShortExtent:
      return "short_extent";
    case TDirectoryProblemKind::kMissingExtent:
      return "missing_extent";
    case TDirectoryProblemKind::kSecondEntryForExtent:
      return "second_entry_for_extent";
    case TDirectoryProblemKind::kControlCharacters:
      return "control_characters";
    case TDirectoryProblemKind::kBlankName:
      return "blank_name";
    case TDirectoryProblemKind::kLowerCase:
      return "lower_case";
    case TDirectoryProblemKind::kUntypeable:
      return "untypeable";
  }
  return "";
}

json ProblemsJson(const std::vector<TDirectoryProblem>& problems) {
  // Starts as an array because a default json value is null: a directory without problems must
  // give [], not null.
  json list = json::array();
  for (const TDirectoryProblem& problem : problems) {
    list.push_back({{"entry", problem.entry},
                    {"kind", ProblemKindName(problem.kind)},
                    {"text", DirectoryProblemText(problem)}});
  }
  return list;
}

json FilesJson(const TDirectory& directory) {
  // An array from the start, so that an empty directory still has a list to loop over.
  json files = json::array();
  for (const TCatalogFile& file : directory.files) {
    files.push_back({{"user", file.user},
                     {"name", file.FileName()},
                     {"size", file.size},
                     {"read_only", file.readOnly},
                     {"system", file.system},
                     {"archived", file.archived},
                     {"blocks", file.blocks}});
  }
  return files;
}

// The directory's members, added to the object that holds its files.
void AddDirectory(json& object, const TDirectory& directory) {
  // Assigning by key overwrites a member of the same name, so the caller's own members must not
  // use any of these six names.
  object["files"] = FilesJson(directory);
  object["health"] = HealthName(directory.health);
  object["used_kib"] = directory.UsedKiB();
  object["free_kib"] = directory.FreeKiB();
  object["problems"] = ProblemsJson(directory.problems);
  object["notes"] = ProblemsJson(directory.notes);
}

std::string Dump(const json& value) {
  // Two spaces per level, with non-ASCII letters left as UTF-8. Names can hold bytes that are not
  // valid UTF-8; the replace handler puts U+FFFD in their place, where the default handler would
  // throw and lose the whole report.
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

// Each line of the text after the indent.
std::string Indented(const std::string& text, const std::string& indent) {
  // Safe to apply to dumped JSON because a line break inside a string is dumped as an escape, so
  // each real one belongs to the layout.
  std::string result = indent;
  for (char c : text) {
    result += c;
    if (c == '\n') result += indent;
  }
  return result;
}

}  // namespace

void WriteImageCatalogJson(std::ostream& out, const std::string& name, const TImageCatalog& catalog,
                           const TSlotSource& slots) {
  const TMbrInfo& mbr = catalog.mbr;
  // Without a geometry "diskettes_geometry_holds" is null rather than a number. Both branches are
  // wrapped in json because the conditional operator needs one common type.
  const json head = {{"image", name},
                     {"size", catalog.size},
                     {"slot_count", catalog.slotCount},
                     {"slots_read", catalog.slotsRead},
                     {"bytes_over", catalog.bytesOver},
                     {"mbr",
                      {{"sectors_per_track", mbr.sectorsPerTrack},
                       {"heads", mbr.heads},
                       {"cylinders", mbr.cylinders},
                       {"geometry_bytes", mbr.GeometryBytes()},
                       {"diskettes", mbr.disketteCount},
                       {"diskettes_geometry_holds",
                        mbr.HasGeometry() ? json(mbr.DiskettesGeometryHolds()) : json()},
                       {"prepared", mbr.LooksPrepared()}}},
                     {"boot", RecordJson(catalog.bootRecord)}};
  // The head's text without its closing brace, then "slots" item by item in
  // the same layout as a whole dump (two spaces per level).
  std::string text = Dump(head);
  // The dump ends in a line break and the closing brace. Cutting at the last line break drops
  // both, so the comma written next follows the last member directly.
  text.resize(text.rfind('\n'));
  out << text << ",\n  \"slots\": [";
  for (int slot = 1; slot <= catalog.slotsRead; ++slot) {
    json item = {{"slot", slot}, {"tag", SlotTag(slot)}};
    // The directory returned by `slots` is a temporary that ends with this statement, so
    // directories do not pile up from slot to slot.
    AddDirectory(item, slots(slot));
    // The separator goes before each item, which leaves no comma after the last. Items sit two
    // levels deep, hence four spaces.
    out << (slot == 1 ? "\n" : ",\n") << Indented(Dump(item), "    ");
  }
  // With no slots read the loop writes nothing and the bracket closes on the same line, giving
  // "slots": [].
  out << (catalog.slotsRead > 0 ? "\n  ]" : "]") << "\n}\n";
}

std::string ImageCatalogJson(const std::string& name, const TImageCatalog& catalog) {
  std::ostringstream out;
  WriteImageCatalogJson(out, name, catalog, [&catalog](int slot) {
    // Slots count from 1 and the vector from 0. at() throws if slotsRead exceeds the directories
    // the catalog holds.
    return catalog.slots.at(static_cast<std::size_t>(slot - 1));
  });
  return out.str();
}

std::string SlotCatalogJson(const std::string& image, int slot, const TDirectory& directory) {
  json report = {{"image", image}, {"slot", slot}, {"tag", SlotTag(slot)}};
  AddDirectory(report, directory);
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string FloppyCatalogJson(const std::string& name, const TFloppyCatalog& catalog) {
  json report = {{"floppy", name},
                 {"size", catalog.size},
                 {"data_blocks", catalog.mediumBlocks},
                 {"boot", catalog.bootRecord ? RecordJson(*catalog.bootRecord) : json(nullptr)}};
  // Without a directory, "files" is still an empty list that scripts can loop over, and the null
  // "health" tells this from an empty floppy. The sizes, problems and notes are then left out.
  if (catalog.directory) {
    AddDirectory(report, *catalog.directory);
  } else {
    report["files"] = json::array();
    report["health"] = nullptr;
  }
  return Dump(report) + "\n";
}

}  // namespace morvane::cli
