#include "cli/catalog_json.h"

#include <nlohmann/json.hpp>

#include "disk/directory.h"
#include "model/source_table.h"

namespace morvane::cli {
namespace {

using nlohmann::json;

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

json FilesJson(const TDirectory& directory) {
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
  object["files"] = FilesJson(directory);
  object["health"] = HealthText(directory.health);
  object["used_kib"] = directory.UsedKiB();
  object["free_kib"] = directory.FreeKiB();
  json problems = json::array();
  for (const TDirectoryProblem& problem : directory.problems) {
    problems.push_back({{"entry", problem.entry}, {"text", problem.text}});
  }
  object["problems"] = problems;
  json notes = json::array();
  for (const TDirectoryProblem& note : directory.notes) {
    notes.push_back({{"entry", note.entry}, {"text", note.text}});
  }
  object["notes"] = notes;
}

}  // namespace

std::string ImageCatalogJson(const std::string& name, const TImageCatalog& catalog) {
  json slots = json::array();
  for (std::size_t i = 0; i < catalog.slots.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    json item = {{"slot", slot}, {"tag", FddTag(slot + kFirstFddRow - 1)}};
    AddDirectory(item, catalog.slots[i]);
    slots.push_back(item);
  }
  const TMbrInfo& mbr = catalog.mbr;
  json report = {{"image", name},
                 {"size", catalog.size},
                 {"slot_count", catalog.slotCount},
                 {"bytes_over", catalog.bytesOver},
                 {"mbr",
                  {{"sectors_per_track", mbr.sectorsPerTrack},
                   {"heads", mbr.heads},
                   {"cylinders", mbr.cylinders},
                   {"geometry_bytes", mbr.GeometryBytes()},
                   {"diskettes", mbr.disketteCount},
                   {"diskettes_geometry_holds", mbr.HasGeometry()
                                                    ? nlohmann::json(mbr.DiskettesGeometryHolds())
                                                    : nlohmann::json()},
                   {"prepared", mbr.LooksPrepared()}}},
                 {"boot", RecordJson(catalog.bootRecord)},
                 {"slots", slots}};
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string SlotCatalogJson(const std::string& image, int slot, const TDirectory& directory) {
  json report = {{"image", image}, {"slot", slot}, {"tag", FddTag(slot + kFirstFddRow - 1)}};
  AddDirectory(report, directory);
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string FloppyCatalogJson(const std::string& name, const TFloppyCatalog& catalog) {
  json report = {{"floppy", name},
                 {"size", catalog.size},
                 {"data_blocks", catalog.mediumBlocks},
                 {"boot", catalog.bootRecord ? RecordJson(*catalog.bootRecord) : json(nullptr)}};
  if (catalog.directory) {
    AddDirectory(report, *catalog.directory);
  } else {
    report["files"] = json::array();
    report["health"] = nullptr;
  }
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace morvane::cli
