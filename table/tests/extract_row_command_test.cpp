/*
 * Writes a slot of an HDD image back out as a floppy file and checks which rows allow it, the name
 * offered and the bytes written. The rows carry an origin that ties them to a slot, and extraction
 * depends on that origin, not on the row's file name. Refusals must leave the disk as it was.
 */
#include "table/extract_row_command.h"

#include "table/tests/command_fixture.h"
#include "testing/floppy_maker.h"

namespace morvane::command_tests {
namespace {

using morvane::testing::DataArea;
using morvane::testing::PatternBytes;
using morvane::testing::ReadBytes;
using morvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

class ExtractFloppyCommandTest : public CommandTest {
 protected:
  // card.hdd with two slots: the second holds a file in block 391, which
  // only a slot holds.
  void SetUp() override {
    // 1024 bytes, then the 40960-byte boot area: the first slot starts at 41984 and the second
    // 803840 bytes later.
    image_ = PatternBytes(1024 + 40960, 5);
    const Bytes first = DataArea({{0, "GAME", "COM", 0, 16, {2}}}, 803840);
    const Bytes second = DataArea({{0, "BIG", "DAT", 0, 16, {391}}}, 803840);
    image_.insert(image_.end(), first.begin(), first.end());
    image_.insert(image_.end(), second.begin(), second.end());
    card_ = dir_.Name("card.hdd");
    WriteBytes(card_, image_);
    table_.OpenFddRows(table_.ClosingRow(), 3);
    // Three kinds of row: a slot that kept its floppy's name, a slot named after the image, and a
    // plain file without a slot.
    table_.SetFddRow(kFirstFddRow, "/old/game.fdd", ImageSlotOrigin(card_, 1));
    table_.SetFddRow(kFirstFddRow + 1, card_ + " #2", ImageSlotOrigin(card_, 2));
    table_.SetFddRow(kFirstFddRow + 2, "/disks/plain.fdd");
  }

  Bytes image_;
  std::string card_;
};

TEST_F(ExtractFloppyCommandTest, OnlySlotsOfAnImageCanBeExtracted) {
  EXPECT_TRUE(CanExtractFloppy(table_, kFirstFddRow));
  EXPECT_TRUE(CanExtractFloppy(table_, kFirstFddRow + 1));
  EXPECT_FALSE(CanExtractFloppy(table_, kFirstFddRow + 2));
  EXPECT_FALSE(CanExtractFloppy(table_, kMbrRow));
  EXPECT_FALSE(CanExtractFloppy(table_, table_.ClosingRow()));
  EXPECT_FALSE(ExtractFloppyRow(table_, kFirstFddRow + 2, dir_.Name("x.fdd"), ui_));
  EXPECT_FALSE(std::filesystem::exists(dir_.Name("x.fdd")));
}

TEST_F(ExtractFloppyCommandTest, OfferedNames) {
  // A floppy's own name is offered unchanged. The name "card.hdd #2" is no file name to write to,
  // so card_2.fdd beside the image is offered.
  EXPECT_EQ(ExtractedFloppyName(table_, kFirstFddRow), "/old/game.fdd");
  EXPECT_EQ(ExtractedFloppyName(table_, kFirstFddRow + 1), dir_.Name("card_2.fdd"));
}

TEST_F(ExtractFloppyCommandTest, WritesTheSlotBackAsAFloppy) {
  const std::string output = dir_.Name("game.fdd");
  EXPECT_TRUE(ExtractFloppyRow(table_, kFirstFddRow, output, ui_));
  EXPECT_TRUE(ui_.Log().empty());
  const Bytes floppy = ReadBytes(output);
  // 40960 boot bytes and 798720 data bytes. The slot has 803840, so its last 5120 bytes have no
  // place in the floppy.
  ASSERT_EQ(floppy.size(), 839680u);
  // The floppy is joined from two places: the boot area shared by the image's slots at offset
  // 1024, and the first slot's data at 41984.
  EXPECT_TRUE(std::equal(floppy.begin(), floppy.begin() + 40960, image_.begin() + 1024));
  EXPECT_TRUE(std::equal(floppy.begin() + 40960, floppy.end(), image_.begin() + 41984));
}

TEST_F(ExtractFloppyCommandTest, ARefusalIsOneNoticeAndNothingIsWritten) {
  const std::string output = dir_.Name("big.fdd");
  // The 390 blocks fill the floppy's 798720 data bytes, so writing BIG.DAT would lose its block
  // 391. The check has to come before the output file is created.
  EXPECT_FALSE(ExtractFloppyRow(table_, kFirstFddRow + 1, output, ui_));
  ASSERT_EQ(ui_.Log().size(), 1u);
  EXPECT_EQ(ui_.Log().front(),
            "notify Дискета НЕ записана:\nBIG.DAT (пользователь 0): блок 391 лежит за 390 блоками "
            "дискеты в 839680 байт");
  EXPECT_FALSE(std::filesystem::exists(output));
  // Nor over the image itself.
  EXPECT_FALSE(ExtractFloppyRow(table_, kFirstFddRow, card_, ui_));
  // The target is the file being read, so writing would destroy the source. The whole image is
  // compared, not just the slot.
  EXPECT_EQ(ReadBytes(card_), image_);
}

}  // namespace
}  // namespace morvane::command_tests
