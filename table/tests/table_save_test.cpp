#include "table/table_save.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/list/fdd_list.h"
#include "platform/file_lock.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "table/tests/command_fixture.h"
#include "testing/floppy_maker.h"

namespace morvane::command_tests {
namespace {

using morvane::testing::BootRecordBytes;
using morvane::testing::DataArea;
using morvane::testing::FloppyImage;
using morvane::testing::MbrBytes;
using morvane::testing::PatternBytes;
using morvane::testing::ReadBytes;
using morvane::testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

Bytes Slice(const Bytes& bytes, std::int64_t offset, std::int64_t length) {
  return {bytes.begin() + offset, bytes.begin() + offset + length};
}

// Slot k (from 1) of an image's bytes.
Bytes SlotOf(const Bytes& image, int slot) {
  return Slice(image, SlotOffset(slot), kSlotSize);
}

// A data area as a slot holds it: its first 803840 bytes, the rest E5h.
Bytes AsSlot(Bytes dataArea) {
  dataArea.resize(static_cast<std::size_t>(kSlotSize), 0xE5);
  return dataArea;
}

// A data area whose directory holds one file of that name, its other bytes
// a pattern of the seed after the directory.
Bytes PatternedArea(const std::string& fileName, unsigned seed, std::int64_t size) {
  Bytes area = DataArea({{0, fileName, "COM", 0, 1, {2}}}, static_cast<std::size_t>(size));
  const Bytes pattern = PatternBytes(size - 4096, seed);
  std::copy(pattern.begin(), pattern.end(), area.begin() + 4096);
  return area;
}

TFloppyChange Change(Bytes dataArea, std::optional<Bytes> systemArea = std::nullopt) {
  return std::make_shared<const TChangedFloppy>(
      TChangedFloppy{std::move(dataArea), std::move(systemArea)});
}

// The texts of the rows, without where their bytes come from.
Lines RowTexts(const TSourceTable& table) {
  Lines texts;
  for (int row = 0; row < table.RowCount(); ++row) {
    const TSourceRow& source = table.Row(row);
    texts.push_back(source.Tag + " " + source.FullName());
  }
  return texts;
}

class TableSaveTest : public CommandTest {
 protected:
  // An MBR source whose diskette count reaches every floppy of these tests.
  std::string Mbr(const std::string& name = "cf.img") {
    WriteBytes(dir_.Name(name), MbrBytes(PatternBytes(1024, 1), 63, 0, 0, 10));
    return dir_.Name(name);
  }
  // A floppy whose boot record loads at 0100h, with a good directory.
  std::string Floppy(const std::string& name, unsigned seed) {
    Bytes floppy = FloppyImage({}, 40960, BootRecordBytes(0x01, 40));
    const Bytes area = PatternedArea("F" + std::to_string(seed), seed, 798720);
    floppy.insert(floppy.end(), area.begin(), area.end());
    WriteBytes(dir_.Name(name), floppy);
    return dir_.Name(name);
  }
  // An image of `slots` slots: the MBR area of Mbr(), a boot area that
  // begins with a boot record loading at 0100h, slot k a directory holding
  // Sk.COM and a pattern of the seed 10 + k.
  std::string Card(const std::string& name, int slots) {
    Bytes image = MbrBytes(PatternBytes(1024, 1), 63, 0, 0, 10);
    Bytes boot = PatternBytes(kBootAreaSize, 2);
    const Bytes record = BootRecordBytes(0x01, 40);
    std::copy(record.begin(), record.end(), boot.begin());
    image.insert(image.end(), boot.begin(), boot.end());
    for (int k = 1; k <= slots; ++k) {
      const Bytes slot = PatternedArea("S" + std::to_string(k), 10 + k, kSlotSize);
      image.insert(image.end(), slot.begin(), slot.end());
    }
    WriteBytes(dir_.Name(name), image);
    return dir_.Name(name);
  }
  // The table over card's MBR and boot areas and these of its slots, in
  // order, every step done.
  void OverCard(const std::string& card, const std::vector<int>& slots) {
    table_.SetMbrSource(dir_.Name("cf.img"), ImageMbrOrigin(card));
    table_.SetBootSource(card, ImageBootOrigin(card));
    if (!slots.empty()) table_.OpenFddRows(table_.ClosingRow(), static_cast<int>(slots.size()));
    for (std::size_t i = 0; i < slots.size(); ++i) {
      table_.SetFddRow(kFirstFddRow + static_cast<int>(i), card + " #" + std::to_string(slots[i]),
                       ImageSlotOrigin(card, slots[i]));
    }
    table_.SetFddReady(true);
  }
  // Plain files, every step done, no floppy.
  void Ready(const std::string& boot) {
    table_.SetMbrSource(Mbr());
    table_.SetBootSource(boot);
    table_.SetFddReady(true);
  }
};

struct TStepCase {
  std::string label;
  int missing;  // 0 the MBR, 1 the boot source, 2 the FDD step
};

void PrintTo(const TStepCase& c, std::ostream* os) {
  *os << c.label;
}

class NotAllStepsTest : public TableSaveTest, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(NotAllStepsTest, IsTheNoticeBeforeAnythingIsAsked) {
  if (GetParam().missing != 0) table_.SetMbrSource(Mbr());
  if (GetParam().missing != 1) table_.SetBootSource(MakeFile("os.rom", 1000));
  if (GetParam().missing != 2) table_.SetFddReady(true);
  const Lines listing = dir_.Listing();
  // The steps come first, whatever the start address.
  EXPECT_EQ(TableSaveRefusal(table_, "12"), std::string("В образ добавлены НЕ все компоненты!"));
  EXPECT_EQ(Save("12"), std::nullopt);
  EXPECT_EQ(ui_.Log(),
            Lines{std::string("notify ") + std::string("В образ добавлены НЕ все компоненты!")});
  EXPECT_TRUE(sink_.events.empty()) << "the progress bar stays as it was";
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_TRUE(table_.Modified());
}

INSTANTIATE_TEST_SUITE_P(Steps, NotAllStepsTest,
                         ::testing::Values(TStepCase{"no MBR", 0}, TStepCase{"no boot source", 1},
                                           TStepCase{"FDD step not done", 2}),
                         NameByLabel());

struct TStartAddressCase {
  std::string label;
  std::string boot;  // "os.rom", "disk.FDD" or "card.hdd" (its boot area)
  std::string text;  // in the start-address box
  bool refused;
  std::uint8_t high;  // the boot record's start address in the image, when saved
};

void PrintTo(const TStartAddressCase& c, std::ostream* os) {
  *os << c.label;
}

class StartAddressTest : public TableSaveTest,
                         public ::testing::WithParamInterface<TStartAddressCase> {};

TEST_P(StartAddressTest, OfAnOsFileIsCheckedBeforeAnythingIsAsked) {
  const TStartAddressCase& c = GetParam();
  Bytes bootArea;
  if (c.boot == "os.rom") {
    Ready(MakeFile("os.rom", 1000, PatternBytes(1000, 3)));
  } else if (c.boot == "disk.FDD") {
    Ready(Floppy("disk.FDD", 4));
    bootArea = Slice(ReadBytes(dir_.Name("disk.FDD")), 0, kBootAreaSize);
  } else {
    const std::string card = Card("card.hdd", 0);
    Ready(Floppy("boot.fdd", 4));
    table_.SetBootSource(card, ImageBootOrigin(card));
    bootArea = Slice(ReadBytes(card), kMbrAreaSize, kBootAreaSize);
  }
  const Lines listing = dir_.Listing();
  const std::string output = dir_.Name("out.hdd");
  if (c.refused) {
    const std::string notice = "Старт адрес \"" + c.text +
                               "\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, "
                               "например 0100h.";
    EXPECT_NE(notice.find("\"" + c.text + "\""), std::string::npos) << notice;
    EXPECT_EQ(TableSaveRefusal(table_, c.text), notice);
    EXPECT_EQ(Save(c.text), std::nullopt);
    EXPECT_EQ(ui_.Log(), Lines{"notify " + notice});
    EXPECT_TRUE(sink_.events.empty());
    EXPECT_EQ(dir_.Listing(), listing) << "nothing written";
    EXPECT_TRUE(table_.Modified());
    return;
  }
  EXPECT_EQ(TableSaveRefusal(table_, c.text), std::nullopt);
  ui_.AnswerSave(output);
  ASSERT_TRUE(Save(c.text));
  EXPECT_EQ(ui_.Log(), Lines{"save "});
  const Bytes image = ReadBytes(output);
  ASSERT_EQ(image.size(), static_cast<std::size_t>(HddImageSize(0)));
  if (bootArea.empty()) {
    EXPECT_EQ(image[kMbrAreaSize + 1], c.high);
    EXPECT_EQ(image[kMbrAreaSize + 3], c.high);
  } else {
    EXPECT_EQ(Slice(image, kMbrAreaSize, kBootAreaSize), bootArea) << "copied as it is";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartAddressTest,
    ::testing::Values(TStartAddressCase{"two digits", "os.rom", "12", true, 0},
                      TStartAddressCase{"no hexadecimal digits", "os.rom", "ZZ00h", true, 0},
                      TStartAddressCase{"empty", "os.rom", "", true, 0},
                      TStartAddressCase{"three digits", "os.rom", "100h", true, 0},
                      TStartAddressCase{"the usual one", "os.rom", "0100h", false, 0x01},
                      TStartAddressCase{"without h", "os.rom", "c300", false, 0xC3},
                      TStartAddressCase{"floppy ignores the box", "disk.FDD", "ZZ00h", false, 0},
                      TStartAddressCase{"image boot area ignores the box", "card.hdd", "12", false,
                                        0}),
    NameByLabel());

TEST_F(TableSaveTest, AnOsFileTooLargeIsOneNoticeBeforeAnythingIsAsked) {
  Ready(MakeFile("os.bin", 40833));
  const Lines listing = dir_.Listing();
  EXPECT_EQ(Save(), std::nullopt);
  const std::string notice = "Файл OS os.bin более 40832 байт и НЕ поместится в Boot HDD!";
  EXPECT_EQ(ui_.Log(), Lines{"notify " + notice});
  EXPECT_NE(notice.find("os.bin"), std::string::npos);
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_TRUE(table_.Modified());
}

// A source too short for its area, taken after its question, is refused
// before the name is asked: one notice naming each such row and its size.
TEST_F(TableSaveTest, ASourceTooShortForItsAreaIsRefusedBeforeTheName) {
  table_.SetMbrSource(MakeFile("cf.txt", 12));
  table_.SetBootSource(MakeFile("os.rom", 1000));
  table_.OpenFddRows(table_.ClosingRow(), 3);
  table_.SetFddRow(kFirstFddRow, MakeFile("empty.fdd", 0));
  table_.SetFddRow(kFirstFddRow + 1, MakeFile("sys.fdd", 40960));
  table_.SetFddRow(kFirstFddRow + 2, MakeFile("short.fdd", 40959));
  table_.SetFddReady(true);
  const Lines listing = dir_.Listing();
  EXPECT_EQ(Save(), std::nullopt);
  const std::string notice =
      NoticeShortSources({{.row = "MBR cf.txt", .size = 12, .mbr = true},
                          {.row = "1/01 empty.fdd", .size = 0, .mbr = false},
                          {.row = "3/03 short.fdd", .size = 40959, .mbr = false}});
  EXPECT_EQ(ui_.Log(), Lines{"notify " + notice});
  for (const char* named :
       {"MBR cf.txt: 12 байт", "1/01 empty.fdd: 0 байт", "3/03 short.fdd: 40959 байт"})
    EXPECT_NE(notice.find(named), std::string::npos) << notice;
  EXPECT_EQ(notice.find("sys.fdd"), std::string::npos)
      << "a floppy of its system area alone is whole";
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_TRUE(table_.Modified());

  // Long enough, the same table saves (after the warnings on its zeros).
  std::filesystem::resize_file(dir_.Name("cf.txt"), 1024);
  for (const char* name : {"empty.fdd", "short.fdd"})
    std::filesystem::resize_file(dir_.Name(name), static_cast<std::uintmax_t>(kFddSize));
  ui_.AnswerQuestion(true);
  ui_.AnswerSave(dir_.Name("out.hdd"));
  ASSERT_TRUE(Save());
  EXPECT_EQ(std::filesystem::file_size(dir_.Name("out.hdd")), HddImageSize(3));
}

// Three saves of one table: to a copy of the image it reads, over that
// image with a row moved, and to a third name. Each time the image holds
// the areas the rows show; after each, the rows that read from the
// replaced image, and the changed floppies, read from their places in the
// new one, so that the next save reads the right bytes.
TEST_F(TableSaveTest, ASavePointsTheRowsAtTheirPlacesInTheNewImage) {
  const std::string card = Card("card.hdd", 3);
  const Bytes oldCard = ReadBytes(card);
  const std::string plain = Floppy("c.fdd", 5);
  const std::string changed = Floppy("b.fdd", 6);
  const Bytes plainBytes = ReadBytes(plain);
  const Bytes changedBytes = ReadBytes(changed);
  // card slot 3, card slot 1, b.fdd as changed, c.fdd, a new floppy.
  OverCard(card, {3, 1});
  table_.OpenFddRows(table_.ClosingRow(), 2);
  table_.SetFddRow(kFirstFddRow + 2, changed);
  table_.SetFddRow(kFirstFddRow + 3, plain);
  const Bytes change = PatternedArea("CHANGED", 7, 798720);
  table_.SetRowChange(kFirstFddRow + 2, Change(change));
  const Bytes made = PatternedArea("MADE", 8, 798720);
  table_.AppendNewFloppy("made.fdd", Change(made, Bytes(kSystemAreaSize, 0xE5)));
  const Lines texts = RowTexts(table_);

  // 1. A copy: the rows from card.hdd still read it; the changes are now
  // slots 3 and 5 of the copy.
  const std::string copy = dir_.Name("copy.hdd");
  ui_.AnswerSave(copy);
  const std::optional<TSaveResult> first = Save();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->imageName, copy);
  EXPECT_FALSE(table_.Modified());
  const Bytes copyBytes = ReadBytes(copy);
  ASSERT_EQ(copyBytes.size(), static_cast<std::size_t>(HddImageSize(5)));
  EXPECT_EQ(Slice(copyBytes, 0, kFirstSlotOffset), Slice(oldCard, 0, kFirstSlotOffset));
  EXPECT_EQ(SlotOf(copyBytes, 1), SlotOf(oldCard, 3));
  EXPECT_EQ(SlotOf(copyBytes, 2), SlotOf(oldCard, 1));
  EXPECT_EQ(SlotOf(copyBytes, 3), AsSlot(change));
  EXPECT_EQ(SlotOf(copyBytes, 4), AsSlot(Slice(plainBytes, kSystemAreaSize, 798720)));
  EXPECT_EQ(SlotOf(copyBytes, 5), AsSlot(made));
  EXPECT_EQ(table_.Row(kMbrRow).Origin, ImageMbrOrigin(card));
  EXPECT_EQ(table_.Row(kBootRow).Origin, ImageBootOrigin(card));
  EXPECT_EQ(table_.Row(kFirstFddRow).Origin, ImageSlotOrigin(card, 3));
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin(card, 1));
  EXPECT_EQ(table_.Row(kFirstFddRow + 2).Origin, ImageSlotOrigin(copy, 3));
  EXPECT_EQ(table_.Row(kFirstFddRow + 3).Origin, TSourceOrigin{});
  EXPECT_EQ(table_.Row(kFirstFddRow + 4).Origin, ImageSlotOrigin(copy, 5));
  for (int row = kFirstFddRow; row < table_.ClosingRow(); ++row) {
    EXPECT_FALSE(table_.Row(row).Changed) << "row " << row;
  }
  EXPECT_EQ(RowTexts(table_), texts) << "the rows keep their names";
  EXPECT_EQ(ReadBytes(card), oldCard);
  EXPECT_EQ(ReadBytes(changed), changedBytes) << "a changed floppy's source is never written";

  // 2. Over card.hdd, card's slot 1 moved to the end: the rows that read
  // card.hdd now read its new slots 1 and 5; those of the copy stay.
  table_.MoveFddRow(kFirstFddRow + 1, kFirstFddRow + 4);
  ASSERT_TRUE(table_.Modified());
  ui_.AnswerSave(card);
  ASSERT_TRUE(Save("0100h", {}, card));
  EXPECT_EQ(ui_.Log().back(), "save " + card) << "the offered name";
  EXPECT_FALSE(table_.Modified());
  const Bytes newCard = ReadBytes(card);
  ASSERT_EQ(newCard.size(), static_cast<std::size_t>(HddImageSize(5)));
  EXPECT_EQ(Slice(newCard, 0, kFirstSlotOffset), Slice(oldCard, 0, kFirstSlotOffset));
  EXPECT_EQ(SlotOf(newCard, 1), SlotOf(oldCard, 3));
  EXPECT_EQ(SlotOf(newCard, 2), AsSlot(change));
  EXPECT_EQ(SlotOf(newCard, 3), SlotOf(copyBytes, 4));
  EXPECT_EQ(SlotOf(newCard, 4), AsSlot(made));
  EXPECT_EQ(SlotOf(newCard, 5), SlotOf(oldCard, 1));
  EXPECT_EQ(table_.Row(kMbrRow).Origin, ImageMbrOrigin(card));
  EXPECT_EQ(table_.Row(kBootRow).Origin, ImageBootOrigin(card));
  EXPECT_EQ(table_.Row(kFirstFddRow).Origin, ImageSlotOrigin(card, 1));
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin(copy, 3));
  EXPECT_EQ(table_.Row(kFirstFddRow + 2).Origin, TSourceOrigin{});
  EXPECT_EQ(table_.Row(kFirstFddRow + 3).Origin, ImageSlotOrigin(copy, 5));
  EXPECT_EQ(table_.Row(kFirstFddRow + 4).Origin, ImageSlotOrigin(card, 5));
  EXPECT_EQ(ReadBytes(copy), copyBytes);

  // 3. A later save of the same table reads every area from its new place.
  const std::string again = dir_.Name("again.hdd");
  ui_.AnswerSave(again);
  ASSERT_TRUE(Save());
  EXPECT_TRUE(ReadBytes(again) == newCard) << "byte for byte the image saved before";
  EXPECT_EQ(table_.Row(kFirstFddRow + 4).Origin, ImageSlotOrigin(card, 5));
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

TEST_F(TableSaveTest, ACancelledOrFailedSaveLeavesTheTableModified) {
  const std::string card = Card("card.hdd", 2);
  OverCard(card, {2, 1});
  const std::vector<TSourceRow> rows = Rows();
  const Lines listing = dir_.Listing();

  ui_.CancelSave();
  EXPECT_EQ(Save(), std::nullopt);
  EXPECT_TRUE(table_.Modified());

  // An image name that is a directory fails before anything is written.
  std::filesystem::create_directory(dir_.Path() / "out.hdd");
  ui_.AnswerSave(dir_.Name("out.hdd"));
  EXPECT_THROW(Save(), TIoFailure);
  EXPECT_TRUE(table_.Modified());
  EXPECT_EQ(Rows(), rows);
  std::filesystem::remove(dir_.Path() / "out.hdd");
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

// While another process changes the image (holds its lock), a save over it
// is one notice that names the image and the holder, and nothing changes:
// the image, the table, its rows.
TEST_F(TableSaveTest, AnImageThatAnotherProcessChangesIsOneNotice) {
  const std::string card = Card("card.hdd", 2);
  const Bytes oldCard = ReadBytes(card);
  OverCard(card, {2, 1});
  const std::vector<TSourceRow> rows = Rows();
  const Lines listing = dir_.Listing();
  const TFileLock held(card, {kNoLockWait, {}});
  ASSERT_TRUE(held.Held());
  ui_.AnswerSave(card);
  EXPECT_EQ(SaveTable({.table = table_,
                       .startAddressText = "0100h",
                       .listOptions = {},
                       .offeredName = "",
                       .ui = ui_,
                       .dialogs = ui_,
                       .progress = sink_,
                       .lockWait = kNoLockWait}),
            std::nullopt);
  const TLockHolder holder = FileLockHolder(card);
  ASSERT_FALSE(ui_.Log().empty());
  EXPECT_EQ(ui_.Log().back(), "notify " + NoticeFileLocked(card, holder));
  if (std::ifstream("/proc/locks").good()) {
    EXPECT_EQ(holder.pid, ::getpid());
    EXPECT_NE(ui_.Log().back().find("pid " + std::to_string(::getpid())), std::string::npos);
  }
  EXPECT_TRUE(ReadBytes(card) == oldCard);
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_EQ(Rows(), rows);
  EXPECT_TRUE(table_.Modified());
  EXPECT_TRUE(ui_.AllAnswersUsed());
}

// Only the list's own rename can fail once the image is in place: the rows
// read from the new image all the same, and the table stays modified, as
// its list is not the new one.
TEST_F(TableSaveTest, AListThatFailsAfterTheImageIsInPlaceStillPointsTheRows) {
  const std::string card = Card("card.hdd", 2);
  const Bytes oldCard = ReadBytes(card);
  OverCard(card, {2, 1});
  sink_.onYield = [&] { std::filesystem::create_directories(dir_.Path() / "card.txt" / "inner"); };
  ui_.AnswerSave(card);
  EXPECT_THROW(Save(), TIoFailure);
  EXPECT_TRUE(table_.Modified());
  const Bytes newCard = ReadBytes(card);
  ASSERT_EQ(newCard.size(), oldCard.size());
  EXPECT_EQ(SlotOf(newCard, 1), SlotOf(oldCard, 2));
  EXPECT_EQ(table_.Row(kFirstFddRow).Origin, ImageSlotOrigin(card, 1));
  EXPECT_EQ(table_.Row(kFirstFddRow + 1).Origin, ImageSlotOrigin(card, 2));
}

TEST_F(TableSaveTest, AListNamedAsTheImageIsOneNotice) {
  Ready(MakeFile("os.rom", 1000));
  const std::string output = dir_.Name("image.txt");
  ui_.AnswerSave(output);
  const std::optional<TSaveResult> saved = Save();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->saved.listNotWritten, output);
  const std::string notice =
      "Список FDD НЕ записан: имя файла " + output + " совпадает с именем образа HDD.";
  EXPECT_NE(notice.find(output), std::string::npos);
  EXPECT_EQ(ui_.Log(), (Lines{"save ", "notify " + notice}));
  EXPECT_EQ(std::filesystem::file_size(output), static_cast<std::uintmax_t>(HddImageSize(0)))
      << "the image stays";
  EXPECT_FALSE(table_.Modified()) << "the image was saved";

  // Without a list asked for, nothing is told.
  table_.SetModified(true);
  ui_.AnswerSave(output);
  ASSERT_TRUE(Save("0100h", {.writeList = false, .namesOnly = true}));
  EXPECT_EQ(ui_.Log().back(), "save ");
}

// The writer refuses a list that would replace a source: one notice in
// the window's words, nothing written, the table still modified.
TEST_F(TableSaveTest, AListThatWouldReplaceASourceIsOneNotice) {
  table_.SetMbrSource(Mbr("cf.txt"));
  table_.SetBootSource(MakeFile("os.rom", 1000));
  table_.SetFddReady(true);
  const Bytes mbr = ReadBytes(dir_.Name("cf.txt"));
  const Lines listing = dir_.Listing();
  ui_.AnswerSave(dir_.Name("cf.hdd"));
  EXPECT_EQ(Save(), std::nullopt);
  const std::string notice = "Образ HDD НЕ записан: список FDD " + dir_.Name("cf.txt") +
                             " заменил бы источник " + dir_.Name("cf.txt") + ".";
  EXPECT_EQ(ui_.Log(), (Lines{"save ", "notify " + notice}));
  EXPECT_NE(notice.find("НЕ записан"), std::string::npos) << "in Russian: " << notice;
  EXPECT_EQ(dir_.Listing(), listing);
  EXPECT_EQ(ReadBytes(dir_.Name("cf.txt")), mbr);
  EXPECT_TRUE(table_.Modified());
}

// The name offered after an Open is offered once, whatever the user does;
// a floppy's save dialog leaves it.
TEST_F(TableSaveTest, TheOfferedNameIsForgottenOnceOffered) {
  Ready(MakeFile("os.rom", 1000));
  const std::string opened = dir_.Name("opened.hdd");
  std::string offer = opened;
  TOfferOnce once(ui_, offer);
  ui_.AnswerSave(dir_.Name("floppy.fdd"));
  EXPECT_EQ(once.RunFloppySaveDialog("x.fdd"), dir_.Name("floppy.fdd"));
  EXPECT_EQ(offer, opened);
  ui_.CancelSave();
  EXPECT_EQ(SaveTable({.table = table_,
                       .startAddressText = "0100h",
                       .listOptions = {},
                       .offeredName = offer,
                       .ui = ui_,
                       .dialogs = once,
                       .progress = sink_}),
            std::nullopt);
  EXPECT_EQ(ui_.Log(), (Lines{"save floppy x.fdd", "save " + opened}));
  EXPECT_TRUE(offer.empty());
  EXPECT_TRUE(table_.Modified());
}

}  // namespace
}  // namespace morvane::command_tests
