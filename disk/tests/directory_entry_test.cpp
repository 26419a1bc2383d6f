#include "disk/directory_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "testing/floppy_maker.h"

namespace morvane {
namespace {

using TBytes = std::array<std::uint8_t, kDirectoryEntrySize>;

TBytes FromFields(const testing::TEntryFields& fields) {
  const std::vector<std::uint8_t> bytes = testing::EntryBytes(fields);
  TBytes entry{};
  std::copy(bytes.begin(), bytes.end(), entry.begin());
  return entry;
}

TEST(DirectoryEntryTest, FieldsAreReadFromTheirBytes) {
  // Extent 33: EX 1 and S2 1; blocks above 255 need their high byte.
  const TDirectoryEntry entry = TDirectoryEntry::Read(
      FromFields({3, "GAME", "CO", 33, 0x7F, {2, 0x187, 300}, true, false, true}));
  EXPECT_EQ(entry.user, 3);
  EXPECT_EQ(entry.name, "GAME");
  EXPECT_EQ(entry.type, "CO");
  EXPECT_EQ(entry.FileName(), "GAME.CO");
  EXPECT_TRUE(entry.readOnly);
  EXPECT_FALSE(entry.system);
  EXPECT_TRUE(entry.archived);
  EXPECT_EQ(entry.extent, 33);
  EXPECT_EQ(entry.exHighBits, 0);
  EXPECT_EQ(entry.records, 0x7F);
  EXPECT_EQ(entry.blocks, (std::array<std::uint16_t, 8>{2, 0x187, 300, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(entry.IsFree());
  EXPECT_TRUE(TDirectoryEntry::Read(TBytes{0xE5, 0xE5}).IsFree());
}

TEST(DirectoryEntryTest, WrittenFieldsLieWhereTheReaderTakesThem) {
  TDirectoryEntry entry;
  entry.user = 15;
  entry.name = "AB";
  entry.type = "C";
  entry.readOnly = true;
  entry.system = true;
  entry.extent = 70;  // EX 6, S2 2
  entry.records = 3;
  entry.blocks = {2, 0x187};
  TBytes bytes;
  bytes.fill(0x55);
  entry.Write(bytes);
  EXPECT_EQ(bytes, FromFields({15, "AB", "C", 70, 3, {2, 0x187}, true, true, false}));
}

// Every bit survives a read and a write: the name's high bits, EX's bits
// above 1Fh, S1, control characters and blanks inside a name.
TEST(DirectoryEntryTest, WritingWhatWasReadGivesTheSameBytes) {
  std::vector<TBytes> cases;
  TBytes pattern;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<std::uint8_t>(i * 37 + 11);
  cases.push_back(pattern);
  TBytes high;
  high.fill(0xFF);
  cases.push_back(high);
  TBytes low{};
  cases.push_back(low);
  TBytes blanks = FromFields({0, "A B", "", 0, 1, {2}});
  blanks[8] = 0xA0;  // a blank with its high bit
  cases.push_back(blanks);
  for (const TBytes& bytes : cases) {
    TBytes written;
    written.fill(0x55);
    TDirectoryEntry::Read(bytes).Write(written);
    EXPECT_EQ(written, bytes);
  }
}

}  // namespace
}  // namespace morvane
