/*
 * Decodes the 32 bytes of a boot record into a struct and works out from byte 4 how much the ROM
 * loads and whether that read stays within cylinder 0. The parser refuses nothing: a wrong
 * checksum or a mismatch with the template is recorded beside the other fields, which are filled
 * all the same.
 */
#include "disk/boot_record_info.h"

#include "disk/disk_reader.h"

namespace morvane {
namespace {

std::uint16_t Word(std::span<const std::uint8_t, kBootRecordSize> record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

}  // namespace

std::int64_t TBootRecordInfo::LoaderOsBytes() const {
  // The morvane:: is needed: inside the class the member hides the free function of the same name.
  return RomGivesUp() ? 0 : morvane::LoaderOsBytes(kibRead);
}

TBootRecordInfo ParseBootRecord(std::span<const std::uint8_t, kBootRecordSize> record) {
  TBootRecordInfo info;
  info.matchesTemplate = MatchesBootRecordTemplate(record.first<31>());
  info.checksum = record[31];
  info.expectedChecksum = BootRecordChecksum(record.first<31>());
  info.loadAddress = Word(record, 0);
  info.kibRead = record[4];
  TDiskParameters& dpb = info.parameters;
  dpb.spt = Word(record, 16);
  dpb.bsh = record[18];
  dpb.blm = record[19];
  dpb.exm = record[20];
  dpb.dsm = Word(record, 21);
  dpb.drm = Word(record, 23);
  dpb.al0 = record[25];
  dpb.al1 = record[26];
  dpb.cks = Word(record, 27);
  dpb.off = Word(record, 29);
  return info;
}

TBootRecordInfo ReadBootRecord(TDiskReader& disk, std::int64_t offset) {
  return ParseBootRecord(disk.Read<kBootRecordSize>(offset));
}

std::uint8_t LoaderKiB(std::int64_t osFileSize) {
  if (osFileSize <= 0) return 0;
  // Adding 1023 before the division rounds up: a file of 896 bytes gives 2047 / 1024 = 1, one of
  // 897 gives 2048 / 1024 = 2.
  return static_cast<std::uint8_t>((osFileSize + kBootAreaHeaderSize + 1023) / 1024);
}

std::int64_t LoaderOsBytes(std::uint8_t kib) {
  return kib == 0 ? 0 : std::int64_t{kib} * 1024 - kBootAreaHeaderSize;
}

int BootSectorsRead(std::uint8_t kib) {
  return 2 * (kib + 1);
}

bool BootFitsCylinderZero(std::uint8_t sectorsPerTrack, std::uint8_t kib) {
  const int perHead = sectorsPerTrack == 0 ? 256 : sectorsPerTrack;
  // The largest byte 4, 255, needs 512 sectors, which is 16 heads of 32, so from 32 sectors per
  // track on the boot fits whatever the byte holds.
  return BootSectorsRead(kib) <= kBootHeadsReached * perHead;
}

bool BootBlockedAtCylinderZero(std::uint8_t sectorsPerTrack, std::uint8_t kib) {
  return sectorsPerTrack != 0 && kib != kNoBootKiB && !BootFitsCylinderZero(sectorsPerTrack, kib);
}

}  // namespace morvane
