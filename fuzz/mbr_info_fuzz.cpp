// The MBR fields of an image start that the input makes, read alone from a
// file of the input's bytes and as part of a whole image's catalog and its
// JSON report.

#include <nlohmann/json.hpp>

#include "cli/catalog_json.h"
#include "disk/disk_catalog.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/mbr_info.h"
#include "fuzz/fuzz_support.h"
#include "platform/io_failure.h"

namespace morvane::fuzz {
namespace {

void CheckFields(const TMbrInfo& mbr, std::span<const std::uint8_t> bytes) {
  MORVANE_FUZZ_CHECK(mbr.sectorsPerTrack == bytes[0x80]);
  MORVANE_FUZZ_CHECK(mbr.heads == bytes[0x81]);
  MORVANE_FUZZ_CHECK(mbr.cylinders == (bytes[0x82] | bytes[0x83] << 8));
  MORVANE_FUZZ_CHECK(mbr.disketteCount == (bytes[0x84] | bytes[0x85] << 8));
  MORVANE_FUZZ_CHECK(mbr.GeometryBytes() ==
                     std::int64_t{mbr.cylinders} * mbr.heads * mbr.sectorsPerTrack * 512);
  MORVANE_FUZZ_CHECK(mbr.DisketteBytes() == 41984 + std::int64_t{mbr.disketteCount} * 803840);
  const bool prepared = mbr.disketteCount != 0 && mbr.disketteCount != 0xFFFF;
  MORVANE_FUZZ_CHECK(mbr.LooksPrepared() == prepared);
  for (int slots : {0, 1, 255, mbr.disketteCount + 1}) {
    MORVANE_FUZZ_CHECK(mbr.LeavesSlotsOut(slots) == (prepared && slots > mbr.disketteCount));
  }
  MORVANE_FUZZ_CHECK(!mbr.LeavesSlotsOut(mbr.disketteCount));
}

}  // namespace
}  // namespace morvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string name = TScratchDir::Name("mbr");

  // The bytes alone: a file too short for the six bytes fails as a read past
  // its end, any other gives the bytes as they are.
  WriteFile(name, bytes);
  {
    TDiskReader disk(name);
    if (size < static_cast<std::size_t>(kMbrFieldsEnd)) {
      bool failed = false;
      try {
        ReadMbr(disk);
      } catch (const TIoFailure& failure) {
        failed = failure.Code() == kErrReadBeyondEnd;
      }
      MORVANE_FUZZ_CHECK(failed);
      return 0;
    }
    CheckFields(ReadMbr(disk), bytes);
  }

  // The same bytes opening an image of 0 to 2 empty slots: the catalog and
  // its report give the same fields.
  const int slotCount = bytes[0x86 % size] % 3;
  WriteFile(name, bytes.first(std::min<std::size_t>(size, kMbrAreaSize)), HddImageSize(slotCount));
  TDiskReader image(name);
  const TImageCatalog catalog = ReadImageCatalog(image);
  CheckFields(catalog.mbr, bytes);
  MORVANE_FUZZ_CHECK(catalog.slotCount == slotCount);
  MORVANE_FUZZ_CHECK(catalog.bytesOver == 0);
  MORVANE_FUZZ_CHECK(catalog.slots.size() == static_cast<std::size_t>(slotCount));

  const nlohmann::json report = nlohmann::json::parse(cli::ImageCatalogJson(name, catalog));
  const nlohmann::json& mbr = report.at("mbr");
  MORVANE_FUZZ_CHECK(mbr.at("sectors_per_track") == catalog.mbr.sectorsPerTrack);
  MORVANE_FUZZ_CHECK(mbr.at("heads") == catalog.mbr.heads);
  MORVANE_FUZZ_CHECK(mbr.at("cylinders") == catalog.mbr.cylinders);
  MORVANE_FUZZ_CHECK(mbr.at("diskettes") == catalog.mbr.disketteCount);
  MORVANE_FUZZ_CHECK(mbr.at("geometry_bytes") == catalog.mbr.GeometryBytes());
  MORVANE_FUZZ_CHECK(mbr.at("prepared") == catalog.mbr.LooksPrepared());
  MORVANE_FUZZ_CHECK(report.at("slots").size() == static_cast<std::size_t>(slotCount));
  return 0;
}
