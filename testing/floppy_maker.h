#pragma once

// Floppy images and data areas made by a test from a list of directory
// entries. A data area begins with the CP/M directory: 128 entries of 32
// bytes (user, name 8, type 3 with the attribute bits in bit 7 of the type's
// bytes, EX, S1, S2, RC, eight 16-bit block numbers); unused entries and the
// rest of the area are E5h. Also the MBR area's geometry and diskette count,
// and the boot record that begins a boot area or a floppy's system area.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "disk/boot_record_template.h"

namespace morvane::testing {

struct TEntryFields {
  int user = 0;
  std::string name;  // up to 8 characters, padded with blanks
  std::string type;  // up to 3 characters, padded with blanks
  int extent = 0;    // the extent's number: EX its low 5 bits, S2 the rest
  int records = 0;   // RC
  std::vector<int> blocks;
  bool readOnly = false;
  bool system = false;
  bool archived = false;
};

inline std::vector<std::uint8_t> EntryBytes(const TEntryFields& fields) {
  std::vector<std::uint8_t> entry(32, 0);
  entry[0] = static_cast<std::uint8_t>(fields.user);
  for (std::size_t i = 0; i < 8; ++i) {
    entry[1 + i] = static_cast<std::uint8_t>(i < fields.name.size() ? fields.name[i] : ' ');
  }
  for (std::size_t i = 0; i < 3; ++i) {
    entry[9 + i] = static_cast<std::uint8_t>(i < fields.type.size() ? fields.type[i] : ' ');
  }
  if (fields.readOnly) entry[9] |= 0x80;
  if (fields.system) entry[10] |= 0x80;
  if (fields.archived) entry[11] |= 0x80;
  entry[12] = static_cast<std::uint8_t>(fields.extent % 32);
  entry[14] = static_cast<std::uint8_t>(fields.extent / 32);
  entry[15] = static_cast<std::uint8_t>(fields.records);
  for (std::size_t i = 0; i < fields.blocks.size() && i < 8; ++i) {
    entry[16 + 2 * i] = static_cast<std::uint8_t>(fields.blocks[i] & 0xFF);
    entry[17 + 2 * i] = static_cast<std::uint8_t>(fields.blocks[i] >> 8);
  }
  return entry;
}

// A data area of `size` bytes whose directory holds the entries in order.
inline std::vector<std::uint8_t> DataArea(const std::vector<TEntryFields>& entries,
                                          std::size_t size = 798720) {
  std::vector<std::uint8_t> area(std::max<std::size_t>(size, 4096), 0xE5);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::vector<std::uint8_t> entry = EntryBytes(entries[i]);
    std::copy(entry.begin(), entry.end(), area.begin() + static_cast<std::ptrdiff_t>(32 * i));
  }
  area.resize(size);
  return area;
}

// A floppy image of `size` bytes: a system area that begins with the boot
// record (when one is given) and holds a pattern after it, then the data
// area with the entries.
inline std::vector<std::uint8_t> FloppyImage(const std::vector<TEntryFields>& entries,
                                             std::size_t size = 839680,
                                             const std::vector<std::uint8_t>& bootRecord = {}) {
  std::vector<std::uint8_t> floppy(40960);
  for (std::size_t i = 0; i < floppy.size(); ++i) {
    floppy[i] = static_cast<std::uint8_t>(i * 13 + 5);
  }
  std::copy(bootRecord.begin(), bootRecord.end(), floppy.begin());
  if (size > floppy.size()) {
    std::vector<std::uint8_t> data = DataArea(entries, size - floppy.size());
    floppy.insert(floppy.end(), data.begin(), data.end());
  }
  floppy.resize(size);
  return floppy;
}

// The MBR area `area` with the card's sectors per track at 80h and the
// diskette count at 84h (16 bits, low byte first); its other bytes, heads and
// cylinders included, stay as they are.
inline std::vector<std::uint8_t> MbrBytes(std::vector<std::uint8_t> area,
                                          std::uint8_t sectorsPerTrack, std::uint16_t diskettes) {
  area.at(0x80) = sectorsPerTrack;
  area.at(0x84) = static_cast<std::uint8_t>(diskettes & 0xFF);
  area.at(0x85) = static_cast<std::uint8_t>(diskettes >> 8);
  return area;
}

// The same with the heads at 81h and the cylinders at 82h (16 bits, low byte
// first).
inline std::vector<std::uint8_t> MbrBytes(std::vector<std::uint8_t> area,
                                          std::uint8_t sectorsPerTrack, std::uint8_t heads,
                                          std::uint16_t cylinders, std::uint16_t diskettes) {
  area = MbrBytes(std::move(area), sectorsPerTrack, diskettes);
  area.at(0x81) = heads;
  area.at(0x82) = static_cast<std::uint8_t>(cylinders & 0xFF);
  area.at(0x83) = static_cast<std::uint8_t>(cylinders >> 8);
  return area;
}

// A boot record of 32 bytes: the template, the start address's high byte at
// bytes 1 and 3, the KiB at byte 4, DSM's low byte 87h at byte 21 and byte 31
// as given.
inline std::vector<std::uint8_t> BootRecordBytes(std::uint8_t startHigh, std::uint8_t kib,
                                                 std::uint8_t checksum) {
  std::vector<std::uint8_t> record(BootRecordTemplate.begin(), BootRecordTemplate.end());
  record[1] = record[3] = startHigh;
  record[4] = kib;
  record[21] = 0x87;
  record.push_back(checksum);
  return record;
}

// The same with a right checksum: bytes 0 to 30 plus 66h, modulo 256.
inline std::vector<std::uint8_t> BootRecordBytes(std::uint8_t startHigh, std::uint8_t kib) {
  std::vector<std::uint8_t> record = BootRecordBytes(startHigh, kib, 0);
  unsigned sum = 0x66;
  for (std::size_t i = 0; i < 31; ++i) sum += record[i];
  record[31] = static_cast<std::uint8_t>(sum & 0xFF);
  return record;
}

}  // namespace morvane::testing
