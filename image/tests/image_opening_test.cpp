#include "image/reading/image_opening.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "disk/disk_layout.h"
#include "image/list/fdd_list.h"
#include "image/list/fdd_list_reader.h"
#include "image/writing/image_writer.h"
#include "image_fixture.h"
#include "platform/text_file.h"

namespace morvane {
namespace {

using testing::ReadBytes;
using testing::Slice;
using testing::TImageFixture;
using testing::TRecordingSink;
using Bytes = std::vector<std::uint8_t>;

// A card image of `slots` floppies of distinct contents, built with its
// list file (names only) from sources that are then removed, so that only
// the image holds their bytes.
struct CardFixture : TImageFixture {
  // The base class is constructed first, so `dir` already exists when this initializer runs.
  std::string card = dir.Name("card.hdd");

  // Leaves the table naming files that are gone; call Open before the next Save, so that the rows
  // read from the card instead.
  void BuildCard(int slots) {
    std::vector<std::string> fdds;
    for (int k = 1; k <= slots; ++k) {
      // The seed differs for each slot (11, 12, 13 and so on), so a slot that moved or was mixed
      // up shows in a byte comparison.
      fdds.push_back(Source("disk" + std::to_string(k) + ".fdd", 839680, 10 + k));
    }
    // An image without slots is 41984 bytes, less than the boot source alone, so only parts of
    // these two sources reach the card.
    Fill(Source("cf.img", 4096, 1), Source("boot.fdd", 839680, 2), fdds);
    Save(card);
    // The sources can go only after Save has read them. The list written beside the card still
    // holds their names.
    for (const std::string& fdd : fdds) std::filesystem::remove(fdd);
    std::filesystem::remove(dir.Name("cf.img"));
    std::filesystem::remove(dir.Name("boot.fdd"));
  }

  // The plan of what Open gives.
  void Open(const std::string& name) {
    const TOpenedSources opened = OpenSources(name);
    plan.mbr = opened.mbr;
    plan.boot = opened.boot;
    plan.floppies = opened.fdds;
  }

  // Saves the plan with its list, then points the sources that now read from
  // the new image at their places in it, as every caller of the writer does.
  void Save(const std::string& output) {
    TRecordingSink sink;
    const TSavedImage saved = Write(output, TListOptions{}, sink);
    ASSERT_EQ(saved.listNotWritten, "");
    partsInImage = saved.partsInImage;
    for (const TPlanPart& part : saved.partsInImage) {
      Source(part).origin = PartOrigin(part, output);
    }
  }
  TPlannedSource& Source(const TPlanPart& part) { return PlannedSource(plan, part); }
  using TImageFixture::Source;

  // What the last save told to read from its image.
  std::vector<TPlanPart> partsInImage;
};

// The FDD names of a list file; nothing when the reader takes it for no
// list, so that a comparison fails with that instead of a crash.
std::optional<std::vector<std::string>> ListedFdds(const std::string& listName) {
  std::optional<TFddListNames> list = ReadFddList(listName);
  if (!list) return std::nullopt;
  return list->fdds;
}

// A list's lines naming `fdds` floppies f1.fdd, f2.fdd and so on.
std::vector<std::string> ListLines(int fdds) {
  std::vector<std::string> lines{"w.hdd", "", "   MBR  m.img", "  Boot  b.fdd"};
  for (int k = 1; k <= fdds; ++k) {
    lines.push_back(PadListTag(SlotTag(k)) + "f" + std::to_string(k) + ".fdd");
  }
  return lines;
}

// Slots count from 1. Slice checks no bounds, so the image must hold the whole slot; tests that
// expect another size assert it first.
Bytes SlotBytes(const Bytes& image, int slot) {
  return Slice(image, SlotOffset(slot), kSlotSize);
}

// A size is an image's when it is 41984 bytes plus 0 to 255 whole slots of 803840. A floppy file
// of 839680 leaves 797696 after the head, less than one slot, so it gives no count.
TEST(ImageOpeningTest, SlotCountBySize) {
  const struct {
    std::int64_t size;
    std::optional<int> slots;
  } cases[] = {{41984, 0},
               {41984 + 803840, 1},
               {41984 + 255 * 803840LL, 255},
               {41984 + 256 * 803840LL, std::nullopt},
               {41983, std::nullopt},
               {41985, std::nullopt},
               {41984 + 803839, std::nullopt},
               {839680, std::nullopt},
               {0, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(HddSlotCount(c.size), c.slots);
  }
}

TEST(ImageOpeningTest, OpenedImageShowsItsAreasUnderItsListNames) {
  CardFixture f;
  f.BuildCard(3);
  const TOpenedSources opened = OpenSources(f.card);
  EXPECT_EQ(opened.imageName, f.card);
  EXPECT_EQ(opened.mbr, (TPlannedSource{"cf.img", ImageMbrOrigin(f.card), {}}));
  EXPECT_EQ(opened.boot, (TPlannedSource{"boot.fdd", ImageBootOrigin(f.card), {}}));
  ASSERT_EQ(opened.fdds.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    // The list holds names without their directories: the names stay so.
    EXPECT_EQ(
        opened.fdds[static_cast<std::size_t>(k - 1)],
        (TPlannedSource{"disk" + std::to_string(k) + ".fdd", ImageSlotOrigin(f.card, k), {}}));
  }
  EXPECT_TRUE(opened.missing.empty());
  EXPECT_EQ(opened.listNotRead, "");
}

TEST(ImageOpeningTest, ListNamesPairOnlyWhenTheCountsMatch) {
  // The list beside the image names 2 FDD images; the image has 2, 3 or 1.
  const struct {
    int slots;
    bool fromList;
  } cases[] = {{2, true}, {3, false}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slots);
    TImageFixture f;
    const std::string image = f.dir.Name("set.hdd");
    // The slot count is handed to ImageAreaNames below, so this test needs nothing of the image's
    // contents.
    testing::MakeSizedFile(image, HddImageSize(c.slots));
    testing::WriteTextFile(f.dir.Name("set.txt"),
                           {"set.hdd", "", "   MBR  /cards/cf.img", "  Boot  boot.fdd",
                            "  1/01  /games/ark.fdd", "  2/02  tetris.fdd"});
    const TImageAreaNames names = ImageAreaNames(image, c.slots);
    EXPECT_EQ(names.fromList, c.fromList);
    if (c.fromList) {
      // A directory written in the list is kept as it stands, although no such file has to exist.
      EXPECT_EQ(names.mbr, "/cards/cf.img");
      EXPECT_EQ(names.boot, "boot.fdd");
      EXPECT_EQ(names.fdds, (std::vector<std::string>{"/games/ark.fdd", "tetris.fdd"}));
    } else {
      // Without a usable list, MBR and boot both carry the image's own full name, and slots add
      // their number to it, as in "set.hdd #1".
      EXPECT_EQ(names.mbr, image);
      EXPECT_EQ(names.boot, image);
      ASSERT_EQ(names.fdds.size(), static_cast<std::size_t>(c.slots));
      for (int k = 1; k <= c.slots; ++k) {
        EXPECT_EQ(names.fdds[static_cast<std::size_t>(k - 1)], image + " #" + std::to_string(k));
      }
    }
  }
}

// A full image of 255 slots takes its names from a list of 255; a list one
// longer is no list, and the slots read image and number.
TEST(ImageOpeningTest, AFullImageIsNamedByItsListOf255) {
  const struct {
    int listed;
    bool fromList;
  } cases[] = {{255, true}, {256, false}, {254, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    TImageFixture f;
    const std::string image = f.dir.Name("full.hdd");
    testing::MakeSizedFile(image, HddImageSize(255));
    testing::WriteTextFile(f.dir.Name("full.txt"), ListLines(c.listed));
    const TOpenedSources opened = OpenSources(image);
    ASSERT_EQ(opened.fdds.size(), 255u);
    EXPECT_EQ(opened.mbr.name, c.fromList ? "m.img" : image);
    EXPECT_EQ(opened.fdds[0].name, c.fromList ? "f1.fdd" : image + " #1");
    EXPECT_EQ(opened.fdds[254].name, c.fromList ? "f255.fdd" : image + " #255");
    EXPECT_EQ(opened.fdds[254].origin, ImageSlotOrigin(image, 255));
  }
}

TEST(ImageOpeningTest, WithoutAListSlotsReadImageAndNumber) {
  CardFixture f;
  f.BuildCard(2);
  std::filesystem::remove(f.dir.Name("card.txt"));
  f.Open(f.card);
  EXPECT_EQ(f.plan.mbr.name, f.card);
  EXPECT_EQ(f.plan.boot.name, f.card);
  ASSERT_EQ(f.plan.FloppyCount(), 2);
  EXPECT_EQ(f.plan.floppies[1].name, f.dir.Name("card.hdd #2"));
  EXPECT_EQ(f.plan.floppies[1].origin, ImageSlotOrigin(f.card, 2));
}

// Something under the list's name that cannot be read gives the names of
// an image without a list, and says so; it is never waited on (a FIFO) nor
// read (a device).
struct UnreadableListCase {
  const char* label;
  // Makes it under the list's name; false when it cannot be made here.
  bool (*make)(const std::string& listName);
};

void PrintTo(const UnreadableListCase& c, std::ostream* os) {
  *os << c.label;
}

class UnreadableListTest : public ::testing::TestWithParam<UnreadableListCase> {};

TEST_P(UnreadableListTest, GivesImageNamesAndSaysSo) {
  TImageFixture f;
  const std::string image = f.dir.Name("set.hdd");
  const std::string listName = f.dir.Name("set.txt");
  testing::MakeSizedFile(image, HddImageSize(2));
  if (!GetParam().make(listName)) {
    GTEST_SKIP() << "a list of this kind (" << GetParam().label << ") cannot be made here";
  }
  const TImageAreaNames names = ImageAreaNames(image, 2);
  EXPECT_FALSE(names.fromList);
  EXPECT_EQ(names.mbr, image);
  EXPECT_EQ(names.fdds, (std::vector<std::string>{image + " #1", image + " #2"}));
  EXPECT_EQ(names.listNotRead, listName);
  EXPECT_TRUE(names.listFailure.has_value());

  const TOpenedSources opened = OpenSources(image);
  ASSERT_EQ(opened.fdds.size(), 2u);
  EXPECT_EQ(opened.fdds[1].name, image + " #2");
  EXPECT_EQ(opened.listNotRead, listName);
  EXPECT_EQ(opened.listFailure, names.listFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableListTest,
    ::testing::Values(
        UnreadableListCase{
            "directory", [](const std::string& name) { return ::mkdir(name.c_str(), 0755) == 0; }},
        UnreadableListCase{
            "FIFO", [](const std::string& name) { return ::mkfifo(name.c_str(), 0644) == 0; }},
        UnreadableListCase{
            "link_to_the_zero_device",
            [](const std::string& name) { return ::symlink("/dev/zero", name.c_str()) == 0; }},
        UnreadableListCase{"no_permission",
                           [](const std::string& name) {
                             testing::WriteTextFile(name, ListLines(2));
                             // The super-user reads it all the same.
                             return ::geteuid() != 0 && ::chmod(name.c_str(), 0) == 0;
                           }}),
    [](const ::testing::TestParamInfo<UnreadableListCase>& param) { return param.param.label; });

// No list at all, or a link to none, is no fault to report.
TEST(ImageOpeningTest, NoListIsNoNotice) {
  TImageFixture f;
  const std::string image = f.dir.Name("set.hdd");
  testing::MakeSizedFile(image, HddImageSize(1));
  EXPECT_EQ(ImageAreaNames(image, 1).listNotRead, "");
  // set.txt becomes a link to gone.txt, which is never created, so the list's name exists but
  // leads nowhere.
  ASSERT_EQ(::symlink(f.dir.Name("gone.txt").c_str(), f.dir.Name("set.txt").c_str()), 0);
  EXPECT_EQ(ImageAreaNames(image, 1).listNotRead, "");
}

// A list written on Windows holds its names in the Cyrillic code page; they
// pair with the slots as the same names in UTF-8 do.
TEST(ImageOpeningTest, AListInTheWindowsCyrillicCodePageIsDecoded) {
  const struct {
    const char* what;
    // In CP1251 these bytes are not valid UTF-8: C8 would open a two-byte sequence, but E3 cannot
    // continue one. That lets the two encodings be told apart.
    std::string first;   // Игры.fdd as the list holds it
    std::string second;  // Система.fdd
  } cases[] = {
      {"CP1251", "\xC8\xE3\xF0\xFB.fdd", "\xD1\xE8\xF1\xF2\xE5\xEC\xE0.fdd"},
      {"UTF-8", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.fdd",
       "\xD0\xA1\xD0\xB8\xD1\x81\xD1\x82\xD0\xB5\xD0\xBC\xD0\xB0.fdd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TImageFixture f;
    const std::string image = f.dir.Name("set.hdd");
    testing::MakeSizedFile(image, HddImageSize(2));
    testing::WriteTextFile(f.dir.Name("set.txt"), {"set.hdd", "", "   MBR  m.img", "  Boot  b.fdd",
                                                   "  1/01  " + c.first, "  2/02  " + c.second});
    const TImageAreaNames names = ImageAreaNames(image, 2);
    ASSERT_TRUE(names.fromList);
    // Both cases expect the same UTF-8 bytes, so a name already in UTF-8 must not be converted a
    // second time.
    EXPECT_EQ(names.fdds, (std::vector<std::string>{
                              "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.fdd",
                              "\xD0\xA1\xD0\xB8\xD1\x81\xD1\x82\xD0\xB5\xD0\xBC\xD0\xB0.fdd"}));
  }
}

TEST(ImageOpeningTest, SavedUnchangedIsByteIdentical) {
  CardFixture f;
  f.BuildCard(3);
  const Bytes before = ReadBytes(f.card);
  const std::vector<std::string> listBefore = FddListLines(f.card, f.plan);
  f.Open(f.card);
  // To another name and over the image itself.
  f.Save(f.dir.Name("copy.hdd"));
  EXPECT_EQ(ReadBytes(f.dir.Name("copy.hdd")), before);
  f.Save(f.card);
  EXPECT_EQ(ReadBytes(f.card), before);
  // The list keeps the names the image's list gave the rows.
  EXPECT_EQ(FddListLines(f.card, f.plan), listBefore);
  EXPECT_EQ(ListedFdds(f.dir.Name("card.txt")),
            (std::vector<std::string>{"disk1.fdd", "disk2.fdd", "disk3.fdd"}));
}

TEST(ImageOpeningTest, ReplacingOneSlotOverTheSameImageChangesOnlyThatSlot) {
  CardFixture f;
  f.BuildCard(3);
  const Bytes before = ReadBytes(f.card);
  f.Open(f.card);
  const std::string fresh = f.Source("new.fdd", 839680, 77);
  f.plan.floppies[1] = {fresh};
  f.Save(f.card);
  // Slots 1 and 3, the MBR and the boot area read from the image it replaced.
  EXPECT_EQ(f.partsInImage,
            (std::vector<TPlanPart>{MbrPart(), BootPart(), FloppyPart(0), FloppyPart(2)}));

  const Bytes after = ReadBytes(f.card);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Slice(after, 0, kFirstSlotOffset), Slice(before, 0, kFirstSlotOffset));
  EXPECT_EQ(SlotBytes(after, 1), SlotBytes(before, 1));
  EXPECT_NE(SlotBytes(after, 2), SlotBytes(before, 2));
  Bytes expected = Slice(ReadBytes(fresh), kSystemAreaSize, 798720);
  expected.resize(static_cast<std::size_t>(kSlotSize), 0xE5);
  EXPECT_EQ(SlotBytes(after, 2), expected);
  EXPECT_EQ(SlotBytes(after, 3), SlotBytes(before, 3));
}

TEST(ImageOpeningTest, RemovingSlotMovesTheLaterOnesUpUnchanged) {
  for (int removed = 1; removed <= 4; ++removed) {
    SCOPED_TRACE(removed);
    CardFixture f;
    f.BuildCard(4);
    const Bytes before = ReadBytes(f.card);
    f.Open(f.card);
    f.plan.floppies.erase(f.plan.floppies.begin() + removed - 1);
    f.Save(f.card);

    const Bytes after = ReadBytes(f.card);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(HddImageSize(3)));
    EXPECT_EQ(Slice(after, 0, kFirstSlotOffset), Slice(before, 0, kFirstSlotOffset));
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(SlotBytes(after, k), SlotBytes(before, k < removed ? k : k + 1)) << "slot " << k;
    }
    // Each floppy is told to read its own slot of the new image.
    EXPECT_EQ(f.partsInImage, (std::vector<TPlanPart>{MbrPart(), BootPart(), FloppyPart(0),
                                                      FloppyPart(1), FloppyPart(2)}));
  }
}

TEST(ImageOpeningTest, ReorderedSlotsKeepTheirBytes) {
  CardFixture f;
  f.BuildCard(3);
  const Bytes before = ReadBytes(f.card);
  f.Open(f.card);
  // Slot 3 moves to the front: 3, 1, 2.
  std::rotate(f.plan.floppies.begin(), f.plan.floppies.begin() + 2, f.plan.floppies.end());
  f.Save(f.card);

  const Bytes after = ReadBytes(f.card);
  EXPECT_EQ(SlotBytes(after, 1), SlotBytes(before, 3));
  EXPECT_EQ(SlotBytes(after, 2), SlotBytes(before, 1));
  EXPECT_EQ(SlotBytes(after, 3), SlotBytes(before, 2));
  EXPECT_EQ(ListedFdds(f.dir.Name("card.txt")),
            (std::vector<std::string>{"disk3.fdd", "disk1.fdd", "disk2.fdd"}));
}

TEST(ImageOpeningTest, ASecondSaveOverTheSameImageReadsTheNewLayout) {
  CardFixture f;
  f.BuildCard(3);
  const Bytes before = ReadBytes(f.card);
  f.Open(f.card);
  f.plan.floppies.erase(f.plan.floppies.begin());  // 2, 3
  f.Save(f.card);
  // The floppies now read from the new image, whose slot 1 holds the old slot 2.
  EXPECT_EQ(f.plan.floppies[0].origin, ImageSlotOrigin(f.card, 1));
  f.plan.floppies.erase(f.plan.floppies.begin() + 1);  // 2
  f.Save(f.card);
  const Bytes after = ReadBytes(f.card);
  ASSERT_EQ(after.size(), static_cast<std::size_t>(HddImageSize(1)));
  EXPECT_EQ(SlotBytes(after, 1), SlotBytes(before, 2));
}

TEST(ImageOpeningTest, RowsFromAnotherImageKeepTheirOrigin) {
  CardFixture f;
  f.BuildCard(2);
  f.Open(f.card);
  f.Save(f.dir.Name("other.hdd"));
  EXPECT_TRUE(f.partsInImage.empty());
  EXPECT_EQ(f.plan.floppies[1].origin, ImageSlotOrigin(f.card, 2));
}

TEST(ImageOpeningTest, AFileOfAnotherSizeIsNotAnImage) {
  TImageFixture f;
  const std::string floppy = f.Source("disk.fdd", 839680, 3);
  try {
    OpenSources(floppy);
    FAIL() << "opened";
  } catch (const TNotAnImage& refused) {
    EXPECT_EQ(refused.File(), floppy);
    EXPECT_EQ(refused.Size(), 839680);
  }
}

TEST(ImageOpeningTest, AListWithFullNamesOpensAsItsFilesAndReportsTheMissing) {
  TImageFixture f;
  const std::string mbr = f.Source("cf.img", 1024, 1);
  const std::string boot = f.Source("os.rom", 3000, 2);
  const std::string first = f.Source("a.fdd", 839680, 3);
  const std::string third = f.Source("c.fdd", 839680, 5);
  std::filesystem::create_directory(f.dir.Name("lists"));
  const std::string list = f.dir.Name("lists/work.txt");
  const std::string gone = f.dir.Name("b.fdd");
  testing::WriteTextFile(list,
                         {"work.hdd", "", "   MBR  " + mbr, "  Boot  " + boot, "  1/01  " + first,
                          "  2/02  " + gone, "  3/03  " + third, "  4/04  here.fdd"});
  const std::string here = f.Source("lists/here.fdd", 839680, 6);

  const TOpenedSources opened = OpenSources(list);
  EXPECT_EQ(opened.imageName, f.dir.Name("lists/work.hdd"));
  EXPECT_EQ(opened.mbr, TPlannedSource{mbr});
  EXPECT_EQ(opened.boot, TPlannedSource{boot});
  ASSERT_EQ(opened.fdds.size(), 3u);
  EXPECT_EQ(opened.fdds[0], TPlannedSource{first});
  EXPECT_EQ(opened.fdds[1], TPlannedSource{third});
  // A name without a directory lies beside the list.
  EXPECT_EQ(opened.fdds[2], TPlannedSource{here});
  EXPECT_EQ(opened.missing, std::vector<std::string>{gone});
}

TEST(ImageOpeningTest, ListForm) {
  using Lines = std::vector<std::string>;
  // The second floppy's name contains a space, which must stay part of the name.
  const Lines good{"w.hdd",          "", "   MBR  cf.img", "  Boot  os.rom", "  1/01  a.fdd",
                   "  2/02  b b.fdd"};
  const std::optional<TFddListNames> names = ParseFddList(good);
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (TFddListNames{"w.hdd", "cf.img", "os.rom", {"a.fdd", "b b.fdd"}}));

  // Each entry breaks one rule of the form, and a single broken line refuses the whole list rather
  // than shortening it.
  const struct {
    const char* what;
    Lines lines;
  } bad[] = {
      {"too short", {"w.hdd", "", "   MBR  cf.img"}},
      {"second line not empty", {"w.hdd", "x", "   MBR  cf.img", "  Boot  os.rom"}},
      {"no MBR line", {"w.hdd", "", "  Boot  os.rom", "   MBR  cf.img"}},
      {"a slot skipped", {"w.hdd", "", "   MBR  a", "  Boot  b", "  2/02  c"}},
      {"an empty name", {"w.hdd", "", "   MBR  a", "  Boot  "}},
      {"any text", {"hello", "", "world", "again"}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseFddList(c.lines), std::nullopt);
  }
}

TEST(ImageOpeningTest, AListNamesAtMost255Floppies) {
  const struct {
    int fdds;
    bool accepted;
  } cases[] = {{0, true}, {1, true}, {254, true}, {255, true}, {256, false}, {300, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fdds);
    const std::optional<TFddListNames> names = ParseFddList(ListLines(c.fdds));
    ASSERT_EQ(names.has_value(), c.accepted);
    if (!c.accepted) continue;
    ASSERT_EQ(names->fdds.size(), static_cast<std::size_t>(c.fdds));
    // With 0 floppies there is no last name, and back() on an empty vector is undefined.
    if (c.fdds > 0) {
      EXPECT_EQ(names->fdds.back(), "f" + std::to_string(c.fdds) + ".fdd");
    }
  }
}

TEST(ImageOpeningTest, ListWithTwoDigitAndThreeDigitTags) {
  std::vector<std::string> lines{"w.hdd", "", "   MBR  m", "  Boot  b"};
  for (int slot = 1; slot <= 120; ++slot) {
    lines.push_back(PadListTag(SlotTag(slot)) + "f" + std::to_string(slot));
  }
  const std::optional<TFddListNames> names = ParseFddList(lines);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->fdds.size(), 120u);
  EXPECT_EQ(names->fdds[9], "f10");
  EXPECT_EQ(names->fdds[99], "f100");
}

}  // namespace
}  // namespace morvane
