// The versions of the files the rows read: a change made on disk since is
// noticed, named, and asked about before a save writes over it.

#include "table/source_versions.h"

#include <filesystem>

#include "table/command_texts.h"
#include "table/tests/command_fixture.h"

namespace morvane::command_tests {
namespace {

using Lines = std::vector<std::string>;

class SourceVersionsTest : public CommandTest {
 protected:
  // The table over an image of two slots, as Open leaves it, its versions
  // remembered.
  std::string OpenCard() {
    const std::string card = MakeImage("card.hdd", 2, 0x01);
    table_.SetOpenedSources(
        {card, ImageMbrOrigin(card)}, {card, ImageBootOrigin(card)},
        {{card + " #1", ImageSlotOrigin(card, 1)}, {card + " #2", ImageSlotOrigin(card, 2)}});
    versions_.Remember(table_);
    return card;
  }
  std::optional<TSaveResult> SaveOver(const std::string& offered) {
    return SaveTable({.table = table_,
                      .startAddressText = "0100h",
                      .listOptions = {},
                      .offeredName = offered,
                      .ui = ui_,
                      .dialogs = ui_,
                      .progress = sink_,
                      .versions = &versions_});
  }
  TSourceVersions versions_;
};

TEST_F(SourceVersionsTest, AChangeOnDiskIsNamedWithWhatChanged) {
  const std::string card = OpenCard();
  EXPECT_TRUE(versions_.Changes().empty());
  ASSERT_TRUE(versions_.Known(card));

  // Another program puts a file into slot 3: the image grows.
  std::filesystem::resize_file(card, static_cast<std::uintmax_t>(HddImageSize(3)));
  ASSERT_EQ(versions_.Changes().size(), 1u);
  const TVersionChange change = versions_.Changes().front();
  EXPECT_EQ(change.file, card);
  EXPECT_NE(change.what.find("размер " + std::to_string(HddImageSize(2)) + " → " +
                             std::to_string(HddImageSize(3)) + " байт"),
            std::string::npos)
      << change.what;

  // Replaced by another file of the same size: a file of its own.
  const std::string other = MakeImage("other.hdd", 2, 0x01);
  std::filesystem::rename(other, card);
  ASSERT_TRUE(versions_.ChangeOf(card));
  EXPECT_NE(versions_.ChangeOf(card)->what.find("файл заменён другим"), std::string::npos);
  std::filesystem::remove(card);
  EXPECT_EQ(versions_.ChangeOf(card)->what, "файл удалён");
  EXPECT_NE(ChangedSourcesStatus(versions_.Changes()).find("card.hdd"), std::string::npos);

  // Read again, it is as it was read.
  MakeImage("card.hdd", 2, 0x01);
  versions_.Remember(table_);
  EXPECT_TRUE(versions_.Changes().empty());
}

TEST_F(SourceVersionsTest, FollowKeepsWhatWasReadAndLearnsNewFiles) {
  const std::string card = OpenCard();
  std::filesystem::resize_file(card, static_cast<std::uintmax_t>(HddImageSize(3)));
  const std::string floppy = MakeFile("a.fdd", kFddSize);
  table_.OpenFddRows(table_.ClosingRow(), 1);
  table_.SetFddRow(table_.ClosingRow() - 1, floppy);
  versions_.Follow(table_);
  // The image's change stays noticed; the new floppy is known as it is.
  EXPECT_TRUE(versions_.ChangeOf(card));
  EXPECT_FALSE(versions_.ChangeOf(floppy));
  ASSERT_TRUE(versions_.Known(floppy));
  // A table that reads neither forgets both.
  table_.ClearTable();
  versions_.Follow(table_);
  EXPECT_FALSE(versions_.Known(card));
  EXPECT_FALSE(versions_.Known(floppy));
}

// The save over the image opened asks first when the image changed on
// disk since, naming it and what changed; No (the default) keeps the file
// on disk as the other program left it.
TEST_F(SourceVersionsTest, ASaveOverAChangedImageAsksFirstAndNoKeepsIt) {
  const std::string card = OpenCard();
  // Another program writes slot 2 in place: the same size, a new time.
  {
    std::vector<std::uint8_t> bytes = morvane::testing::ReadBytes(card);
    bytes[static_cast<std::size_t>(SlotOffset(2))] = 0x00;
    morvane::testing::WriteBytes(card, bytes);
    std::filesystem::last_write_time(
        card, std::filesystem::last_write_time(card) + std::chrono::seconds(5));
  }
  const std::vector<std::uint8_t> changed = morvane::testing::ReadBytes(card);
  ASSERT_TRUE(versions_.ChangeOf(card));

  // The image of zeros warns of its areas first: those are answered apart.
  ui_.AnswerWarnings(TWarningsAnswer::kSave);
  ui_.AnswerSave(card);
  ui_.AnswerQuestion(false);
  EXPECT_EQ(SaveOver(card), std::nullopt);
  const std::string asked = "ask-no " + std::string("Сохранить образ HDD") + ": " +
                            ChangedImageQuestion(*versions_.ChangeOf(card));
  EXPECT_EQ(ui_.Log().back(), asked);
  EXPECT_NE(asked.find(card), std::string::npos);
  EXPECT_NE(asked.find("время изменения другое"), std::string::npos) << asked;
  EXPECT_EQ(morvane::testing::ReadBytes(card), changed);

  // Another name asks nothing of the change; Yes writes over it.
  ui_.AnswerWarnings(TWarningsAnswer::kSave);
  ui_.AnswerSave(dir_.Name("copy.hdd"));
  ASSERT_TRUE(SaveOver(card));
  EXPECT_NE(ui_.Log().back().rfind("ask-no", 0), 0u);
  ui_.AnswerWarnings(TWarningsAnswer::kSave);
  ui_.AnswerSave(card);
  ui_.AnswerQuestion(true);
  ASSERT_TRUE(SaveOver(card));
  EXPECT_EQ(ui_.Log().back().rfind("ask-no", 0), 0u);
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

}  // namespace
}  // namespace morvane::command_tests
