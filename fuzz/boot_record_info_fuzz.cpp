// A boot record that the input makes, read as a floppy's and as an image's,
// with what the boot ROM makes of it and its JSON report.

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "cli/catalog_json.h"
#include "disk/boot_record_info.h"
#include "disk/disk_catalog.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/field_texts.h"
#include "fuzz/fuzz_support.h"
#include "texts/contents_texts.h"

namespace morvane::fuzz {
namespace {

std::uint16_t Word(const std::array<std::uint8_t, kBootRecordSize>& record, std::size_t at) {
  return static_cast<std::uint16_t>(record[at] | record[at + 1] << 8);
}

void CheckRecord(const TBootRecordInfo& info,
                 const std::array<std::uint8_t, kBootRecordSize>& record) {
  bool matches = true;
  unsigned sum = 0x66;
  for (std::size_t i = 0; i < 31; ++i) {
    sum += record[i];
    const bool filled = i == 1 || i == 3 || i == 4 || i == 21;
    if (!filled && record[i] != BootRecordTemplate[i]) matches = false;
  }
  MORVANE_FUZZ_CHECK(info.matchesTemplate == matches);
  MORVANE_FUZZ_CHECK(info.checksum == record[31]);
  MORVANE_FUZZ_CHECK(info.expectedChecksum == (sum & 0xFF));
  MORVANE_FUZZ_CHECK(info.ChecksumRight() == (record[31] == (sum & 0xFF)));
  MORVANE_FUZZ_CHECK(info.loadAddress == Word(record, 0));
  MORVANE_FUZZ_CHECK(info.kibRead == record[4]);
  const TDiskParameters expected{Word(record, 16), record[18],       record[19], record[20],
                                 Word(record, 21), Word(record, 23), record[25], record[26],
                                 Word(record, 27), Word(record, 29)};
  MORVANE_FUZZ_CHECK(info.parameters == expected);

  // What the ROM loads: nothing when it gives up or reads no KiB, else the
  // KiB less the 128 bytes of the header; and the KiB that a system of that
  // many bytes needs are those again.
  const std::int64_t loaded = info.LoaderOsBytes();
  if (info.RomGivesUp() || info.kibRead == 0) {
    MORVANE_FUZZ_CHECK(loaded == 0);
  } else {
    MORVANE_FUZZ_CHECK(loaded == std::int64_t{info.kibRead} * 1024 - 128);
    MORVANE_FUZZ_CHECK(LoaderKiB(loaded) == info.kibRead);
    MORVANE_FUZZ_CHECK(LoaderKiB(loaded + 1) == static_cast<std::uint8_t>(info.kibRead + 1));
  }
  for (const std::string& text :
       {BootRecordText(info), KibReadText(info), DiskParametersText(info.parameters),
        AddressText(info.loadAddress)}) {
    MORVANE_FUZZ_CHECK(!text.empty());
    MORVANE_FUZZ_CHECK(text.find('\n') == std::string::npos);
  }
}

void CheckJson(const nlohmann::json& boot, const TBootRecordInfo& info) {
  MORVANE_FUZZ_CHECK(boot.at("matches_template") == info.matchesTemplate);
  MORVANE_FUZZ_CHECK(boot.at("checksum") == info.checksum);
  MORVANE_FUZZ_CHECK(boot.at("checksum_right") == info.ChecksumRight());
  MORVANE_FUZZ_CHECK(boot.at("load_address") == info.loadAddress);
  MORVANE_FUZZ_CHECK(boot.at("kib_read") == info.kibRead);
  MORVANE_FUZZ_CHECK(boot.at("loader_bytes") == info.LoaderOsBytes());
  MORVANE_FUZZ_CHECK(boot.at("parameters").at("dsm") == info.parameters.dsm);
  MORVANE_FUZZ_CHECK(boot.at("parameters").at("off") == info.parameters.off);
}

}  // namespace
}  // namespace morvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  TInput input(data, size);
  const std::uint8_t sectorsPerTrack = input.Byte();
  std::array<std::uint8_t, kBootRecordSize> record{};
  for (std::uint8_t& byte : record) byte = input.Byte();

  const TBootRecordInfo info = ParseBootRecord(record);
  CheckRecord(info, record);

  // The boot from the card fits cylinder 0 when the MBR's two sectors and
  // the KiB read fit 16 heads of the MBR's sectors per track (0 acting as 256).
  const int sectors = 2 * (info.kibRead + 1);
  MORVANE_FUZZ_CHECK(BootSectorsRead(info.kibRead) == sectors);
  const bool fits = sectors <= 16 * (sectorsPerTrack == 0 ? 256 : sectorsPerTrack);
  MORVANE_FUZZ_CHECK(BootFitsCylinderZero(sectorsPerTrack, info.kibRead) == fits);
  MORVANE_FUZZ_CHECK(BootBlockedAtCylinderZero(sectorsPerTrack, info.kibRead) ==
                     (sectorsPerTrack != 0 && !info.RomGivesUp() && !fits));

  // As a floppy's record: a floppy shorter than its system area holds none.
  const std::string name = TScratchDir::Name("boot");
  const std::int64_t floppySizes[] = {kBootRecordSize, kSystemAreaSize - 1, kSystemAreaSize,
                                      kFloppySize80Cylinders, kFloppySize82Cylinders};
  const std::int64_t floppySize = floppySizes[sectorsPerTrack % std::size(floppySizes)];
  WriteFile(name, record, static_cast<std::uintmax_t>(floppySize));
  {
    TDiskReader floppy(name);
    const TFloppyCatalog catalog = ReadFloppyCatalog(floppy);
    MORVANE_FUZZ_CHECK(catalog.bootRecord.has_value() == (floppySize >= kSystemAreaSize));
    if (catalog.bootRecord) MORVANE_FUZZ_CHECK(*catalog.bootRecord == info);
    const nlohmann::json report = nlohmann::json::parse(cli::FloppyCatalogJson(name, catalog));
    if (catalog.bootRecord) {
      CheckJson(report.at("boot"), info);
    } else {
      MORVANE_FUZZ_CHECK(report.at("boot").is_null());
    }
  }

  // As an image's boot area, after an MBR area of zeros.
  std::array<std::uint8_t, kMbrAreaSize + kBootRecordSize> start{};
  std::copy(record.begin(), record.end(), start.begin() + kMbrAreaSize);
  WriteFile(name, start, static_cast<std::uintmax_t>(HddImageSize(0)));
  TDiskReader image(name);
  const TImageCatalog catalog = ReadImageCatalog(image);
  MORVANE_FUZZ_CHECK(catalog.bootRecord == info);
  CheckJson(nlohmann::json::parse(cli::ImageCatalogJson(name, catalog)).at("boot"), info);
  return 0;
}
