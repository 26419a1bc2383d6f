#pragma once

// Fixtures for the end-to-end tests: sources made in a fresh directory, and
// the image they must give, laid out here byte by byte on its own:
//   bytes 0..1023 of the MBR source; the boot area (a floppy's first 40960
//   bytes, or record + 96 zeros + OS file + E5h up to 40960 bytes); per FDD
//   image its bytes from 40960 on, at most 803840, then E5h to 803840.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/tests/cli_process.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane::cli::testing {

using Bytes = std::vector<std::uint8_t>;
using morvane::testing::FloppyImage;
using morvane::testing::PatternBytes;
using morvane::testing::ReadBytes;
using morvane::testing::TEntryFields;
using morvane::testing::TTempDir;
using morvane::testing::WriteBytes;

// The boot record for the start address 0100h and an OS file of 8192 bytes.
inline const Bytes kRecord0100h8K{0x00, 0x01, 0x00, 0x01, 0x09, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03,
                                  0x01, 0x05, 0x00, 0x50, 0x00, 0x28, 0x00, 0x04, 0x0F, 0x00, 0x87,
                                  0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF7};
// The same for 0000h: bytes 1 and 3 are 0, so the checksum is 2 less.
inline const Bytes kRecord0000h8K{0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x01, 0x01, 0x01, 0x03,
                                  0x01, 0x05, 0x00, 0x50, 0x00, 0x28, 0x00, 0x04, 0x0F, 0x00, 0x87,
                                  0x01, 0x7F, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x08, 0x00, 0xF5};

inline constexpr std::size_t kMbrArea = 1024;
inline constexpr std::size_t kSystemArea = 40960;
inline constexpr std::size_t kSlot = 803840;
inline constexpr std::uint8_t kFill = 0xE5;

inline std::int64_t ImageSize(int fddCount) {
  return 41984 + std::int64_t{fddCount} * 803840;
}

inline void Append(Bytes& to, const Bytes& from, std::size_t first, std::size_t count) {
  to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(first),
            from.begin() + static_cast<std::ptrdiff_t>(first + count));
}

inline Bytes OsBootArea(const Bytes& record, const Bytes& osFile) {
  Bytes area = record;
  area.resize(128, 0x00);
  area.insert(area.end(), osFile.begin(), osFile.end());
  area.resize(kSystemArea, kFill);
  return area;
}

inline Bytes ExpectedImage(const Bytes& mbr, const Bytes& bootArea,
                           const std::vector<Bytes>& fdds) {
  Bytes image;
  Append(image, mbr, 0, kMbrArea);
  Append(image, bootArea, 0, kSystemArea);
  for (const Bytes& fdd : fdds) {
    std::size_t data = std::min(fdd.size() - kSystemArea, kSlot);
    Append(image, fdd, kSystemArea, data);
    image.insert(image.end(), kSlot - data, kFill);
  }
  return image;
}

// A floppy image whose boot record matches the template, with start address
// C300h; the rest of it is a pattern.
inline Bytes BootFloppy(std::size_t size) {
  Bytes floppy = PatternBytes(static_cast<std::int64_t>(size), 77);
  std::copy(kRecord0100h8K.begin(), kRecord0100h8K.end(), floppy.begin());
  floppy[1] = 0xC3;
  return floppy;
}

// The lines joined as a list file holds them: each ends with CR LF.
inline std::string ListText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Passes when the text holds the part, and shows the whole text when not.
inline ::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

inline std::string TextOf(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Where slot `slot` (1 for the first) begins in an image.
inline std::size_t SlotStart(int slot) {
  return kMbrArea + kSystemArea + static_cast<std::size_t>(slot - 1) * kSlot;
}

// The `count` bytes from `from` on.
inline Bytes Part(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The bytes of the image's slot `slot`.
inline Bytes SlotBytes(const Bytes& image, int slot) {
  return Part(image, SlotStart(slot), kSlot);
}

// The content as the disk keeps it: whole records, the last padded with 1Ah.
inline Bytes Padded(Bytes content) {
  content.resize((content.size() + 127) / 128 * 128, 0x1A);
  return content;
}

// An empty floppy: a system area of pattern bytes, a directory of E5h.
inline Bytes EmptyFloppy(std::size_t size) {
  return FloppyImage({}, size);
}

// An image of an MBR and boot area of pattern bytes and `slots` empty slots.
inline Bytes EmptyImage(int slots) {
  Bytes image = PatternBytes(41984, 3);
  for (int i = 0; i < slots; ++i) {
    Bytes slot = PatternBytes(static_cast<std::int64_t>(kSlot), 20 + static_cast<unsigned>(i));
    std::fill(slot.begin(), slot.begin() + 4096, kFill);
    image.insert(image.end(), slot.begin(), slot.end());
  }
  return image;
}

class CliTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir_.Name(name), bytes);
    return dir_.Name(name);
  }
  std::string Name(const std::string& name) const { return dir_.Name(name); }
  Bytes Read(const std::string& name) const { return ReadBytes(dir_.Name(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.Name(name)); }

  TTempDir dir_;
};

}  // namespace morvane::cli::testing
