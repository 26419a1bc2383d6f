// Writes a small seed corpus for each fuzz target, made from the same
// fixture builders as the tests, so that no binary seed is kept in the tree:
//   fuzz_seeds FOLDER
// makes FOLDER/TARGET/NAME for every target. Each seed is the input its
// target takes: the leading bytes that choose a case, then the structure.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/floppy_maker.h"

namespace {

namespace fs = std::filesystem;
using morvane::testing::BootRecordBytes;
using morvane::testing::DataArea;
using morvane::testing::MbrBytes;
using morvane::testing::TEntryFields;
using TBytes = std::vector<std::uint8_t>;

void Seed(const fs::path& folder, const std::string& target, const std::string& name,
          const TBytes& bytes) {
  fs::create_directories(folder / target);
  std::ofstream out(folder / target / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TBytes Text(const std::string& text) {
  return TBytes(text.begin(), text.end());
}

TBytes Join(TBytes front, const TBytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

void MbrSeeds(const fs::path& folder) {
  const TBytes blank(1024, 0);
  Seed(folder, "mbr_info", "prepared", MbrBytes(blank, 63, 16, 498, 155));
  Seed(folder, "mbr_info", "erased", MbrBytes(TBytes(1024, 0xFF), 0xFF, 0xFFFF));
  Seed(folder, "mbr_info", "no_geometry", MbrBytes(blank, 0, 3));
  Seed(folder, "mbr_info", "short", TBytes(0x85, 0));
}

void BootRecordSeeds(const fs::path& folder) {
  // The first byte is the MBR's sectors per track and chooses the floppy's size.
  Seed(folder, "boot_record_info", "card", Join({63}, BootRecordBytes(0x01, 9)));
  Seed(folder, "boot_record_info", "floppy", Join({4}, BootRecordBytes(0x00, 33)));
  Seed(folder, "boot_record_info", "gives_up", Join({2}, BootRecordBytes(0x01, 0xE5)));
  Seed(folder, "boot_record_info", "bad_checksum", Join({1}, BootRecordBytes(0xD0, 40, 0x12)));
}

// A kind (the file it is read from), the medium's blocks, low byte first,
// then the entries; the target fills the rest of the directory with E5h.
TBytes DirectorySeed(std::uint8_t kind, int mediumBlocks,
                     const std::vector<TEntryFields>& entries) {
  TBytes seed{kind, static_cast<std::uint8_t>(mediumBlocks & 0xFF),
              static_cast<std::uint8_t>(mediumBlocks >> 8)};
  return Join(seed, DataArea(entries, entries.size() * 32));
}

void DirectorySeeds(const fs::path& folder) {
  const std::vector<TEntryFields> files{
      {0, "MDOS", "SYS", 0, 0x80, {2, 3, 4, 5, 6, 7, 8, 9}, true, true, false},
      {0, "BIG", "DAT", 1, 0x11, {18, 19}},
      {0, "BIG", "DAT", 0, 0x80, {10, 11, 12, 13, 14, 15, 16, 17}, false, false, true},
      {3, "GAME", "COM", 0, 0x01, {30}},
      {0xE5, "OLD", "TXT", 0, 0x10, {40}},
      {15, "NOTYPE", "", 0, 0x00, {}},
  };
  Seed(folder, "directory", "floppy", DirectorySeed(0, 390, files));
  Seed(folder, "directory", "slot", DirectorySeed(3, 392, files));
  Seed(folder, "directory", "small_medium", DirectorySeed(2, 20, files));
  std::vector<TEntryFields> longFile;
  for (int extent = 0; extent <= 33; ++extent) {
    TEntryFields entry{0, "LONG", "BIN", extent, extent == 33 ? 0x10 : 0x80, {}};
    for (int i = 0; i < (extent == 33 ? 1 : 8); ++i) entry.blocks.push_back(2 + extent * 8 + i);
    longFile.push_back(entry);
  }
  Seed(folder, "directory", "long_file", DirectorySeed(3, 392, longFile));
  Seed(folder, "directory", "damaged",
       DirectorySeed(1, 380,
                     {{0, "A", "COM", 0, 0x81, {2}},
                      {0, "B", "COM", 255 * 32, 0x80, {385}},
                      {0, "C", "COM", 0, 0x10, {2}},
                      {0, "D", "COM", 0, 0x10, {1}}}));
}

void ListSeeds(const fs::path& folder) {
  Seed(folder, "fdd_list_reader", "names",
       Text("card.hdd\r\n\r\n   MBR  mbr.bin\r\n  Boot  mdos.sys\r\n  1/01  a.fdd\r\n"
            "  2/02  b.fdd\r\n"));
  Seed(folder, "fdd_list_reader", "full_names",
       Text("card.hdd\n\n   MBR  /cards/mbr.bin\n  Boot  /cards/mdos.sys\n  1/01  /cards/a.fdd\n"));
  std::string many = "big.hdd\r\n\r\n   MBR  m\r\n  Boot  b\r\n";
  const char* digits = "0123456789ABCDEF";
  for (int slot = 1; slot <= 255; ++slot) {
    std::string tag = std::to_string(slot) + "/" + digits[slot / 16] + digits[slot % 16];
    many += std::string(6 - tag.size(), ' ') + tag + "  s" + std::to_string(slot) + ".fdd\r\n";
  }
  Seed(folder, "fdd_list_reader", "full_image", Text(many));
  Seed(folder, "fdd_list_reader", "no_slots", Text("empty.hdd\r\n\r\n   MBR  m\r\n  Boot  b\r\n"));
}

void SourceNameSeeds(const fs::path& folder) {
  // The first byte chooses the use: 0 an MBR, 1 a boot area, 2 FDD images.
  const struct {
    const char* name;
    std::uint8_t use;
    const char* given;
  } names[] = {
      {"slot", 2, "card.hdd@2"},   {"range", 2, "card.hdd@1-3"}, {"backwards", 2, "card.hdd@3-1"},
      {"beyond", 2, "card.hdd@4"}, {"mbr", 0, "card.hdd@mbr"},   {"boot", 1, "card.hdd@boot"},
      {"file_wins", 2, "x@1"},     {"floppy", 2, "f.fdd@1"},     {"no_slots", 2, "empty.hdd@1"},
      {"folder", 2, "dir.hdd@1"},  {"parent", 2, "..@1"},        {"plain", 2, "a.fdd"}};
  for (const auto& name : names)
    Seed(folder, "source_names", name.name, Join({name.use}, Text(name.given)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  MbrSeeds(folder);
  BootRecordSeeds(folder);
  DirectorySeeds(folder);
  ListSeeds(folder);
  SourceNameSeeds(folder);
  return 0;
}
