/*
 * Tests the path from a name on the command line to bytes on the disk: ParseDiskTarget turns a
 * name into a target or a problem, ReadDiskArea loads the target's data area into memory, and
 * SaveDiskArea puts the edited area back. The save tests keep a copy of the file's earlier bytes
 * and check that nothing outside the area has changed, or nothing at all when the save fails. New
 * floppies and the system areas they start with are checked at the end. Offsets and sizes are
 * mostly written as plain numbers, so that they do not merely repeat the code's own arithmetic.
 */
#include "image/files/disk_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include "disk/disk_layout.h"
#include "platform/byte_reader.h"
#include "testing/floppy_maker.h"
#include "testing/io_failure_code.h"
#include "testing/reflink_directory.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::AllocatedBytes;
using testing::DataArea;
using testing::FailureCode;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TEntryFields;
using testing::TTempDir;
using testing::WriteBytes;

// Names are read against the files that exist: a temporary directory holds
// the files the names of the table speak of.
TEST(DiskTargetTest, NamesGiveFloppiesSlotsAndBootAreas) {
  TTempDir dir;
  WriteBytes(dir.Name("game.fdd"), testing::FloppyImage({}));
  testing::MakeSizedFile(dir.Name("card.hdd"), HddImageSize(3));
  // Differs from card.hdd in case and in slot count, so an answer that mixed up the two files
  // would show. This needs a file system that tells upper from lower case.
  testing::MakeSizedFile(dir.Name("CARD.HDD"), HddImageSize(2));
  testing::MakeSizedFile(dir.Name("card.img"), HddImageSize(4));  // an image by its size
  testing::MakeSizedFile(dir.Name("odd.hdd"), 100);  // an image by its name, of no image's size
  std::filesystem::create_directory(dir.Name("sub"));
  // At 100 bytes this has no image's size, yet its slot 1 is accepted below: parsing a name with a
  // slot does not ask whether the image holds that slot. The @ inside the name checks that the
  // area is split off at the last one.
  WriteBytes(dir.Name("sub/a@b.hdd"), PatternBytes(100, 1));
  WriteBytes(dir.Name("me@home.fdd"), testing::FloppyImage({}));
  // Both x and x@3 are files: the name x@3 is the file x@3.
  WriteBytes(dir.Name("x"), testing::FloppyImage({}));
  WriteBytes(dir.Name("x@3"), testing::FloppyImage({}));

  using K = TDiskProblemKind;
  // A slot is accepted by the range 1 to 255 alone, with leading zeros allowed. So card.hdd@7
  // parses although the image has 3 slots, and the missing slot is found when the area is read. A
  // backward range such as 3-1 counts as out of range, while 1-3 is a range of slots and has a
  // kind of its own.
  const struct {
    const char* name;  // in the test's directory
    const char* file;  // the target's file; nullptr: refused
    int slot;
    bool bootArea;
    // For a refusal: its kind, the file it names and the image's slots.
    K kind;
    const char* problemFile;
    int slots;
  } cases[] = {
      {"game.fdd", "game.fdd", 0, false, K::kNone, "", 0},
      {"card.hdd@7", "card.hdd", 7, false, K::kNone, "", 0},
      {"card.hdd@007", "card.hdd", 7, false, K::kNone, "", 0},
      {"card.hdd@0007", "card.hdd", 7, false, K::kNone, "", 0},
      {"card.hdd@255", "card.hdd", 255, false, K::kNone, "", 0},
      {"card.hdd@boot", "card.hdd", 0, true, K::kNone, "", 0},
      {"sub/a@b.hdd@1", "sub/a@b.hdd", 1, false, K::kNone, "", 0},
      {"me@home.fdd", "me@home.fdd", 0, false, K::kNone, "", 0},
      {"x@3", "x@3", 0, false, K::kNone, "", 0},
      // A file that is not there is opened as a floppy and fails there.
      {"gone.hdd", "gone.hdd", 0, false, K::kNone, "", 0},
      {"gone.hdd@3", "gone.hdd@3", 0, false, K::kNone, "", 0},
      {"card.hdd@0", nullptr, 0, false, K::kSlotOutOfRange, "card.hdd", 0},
      {"card.hdd@256", nullptr, 0, false, K::kSlotOutOfRange, "card.hdd", 0},
      {"card.hdd@99999999999", nullptr, 0, false, K::kSlotOutOfRange, "card.hdd", 0},
      {"card.hdd@3-1", nullptr, 0, false, K::kSlotOutOfRange, "card.hdd", 0},
      {"card.hdd@first", nullptr, 0, false, K::kBadArea, "card.hdd", 0},
      {"card.hdd@mbr", nullptr, 0, false, K::kMbrArea, "card.hdd", 0},
      {"card.hdd@1-3", nullptr, 0, false, K::kRangeOfSlots, "card.hdd", 0},
      {"sub@2", nullptr, 0, false, K::kImageIsDirectory, "sub", 0},
      {"card.hdd", nullptr, 0, false, K::kImageNeedsSlot, "card.hdd", 3},
      {"CARD.HDD", nullptr, 0, false, K::kImageNeedsSlot, "CARD.HDD", 2},
      {"card.img", nullptr, 0, false, K::kImageNeedsSlot, "card.img", 4},
      {"odd.hdd", nullptr, 0, false, K::kImageNeedsSlot, "odd.hdd", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TDiskTargetParse parse = ParseDiskTarget(dir.Name(c.name));
    if (c.file == nullptr) {
      EXPECT_FALSE(parse.target.has_value());
      // The whole problem is compared, so the parser must also leave slot and size at 0 for each
      // refusal.
      EXPECT_EQ(parse.problem, (TDiskProblem{.kind = c.kind,
                                             .name = dir.Name(c.name),
                                             .file = dir.Name(c.problemFile),
                                             .slotCount = c.slots,
                                             .slot = 0,
                                             .size = 0}));
      continue;
    }
    // An ASSERT, because the next line dereferences the target; the kind printed tells why a name
    // was refused.
    ASSERT_TRUE(parse.target.has_value()) << static_cast<int>(parse.problem.kind);
    EXPECT_EQ(*parse.target, (TDiskTarget{dir.Name(c.file), c.slot, c.bootArea}));
  }
}

class DiskTargetFileTest : public ::testing::Test {
 protected:
  // An image of MBR and boot area of pattern bytes and three slots, each a
  // directory of one file and pattern bytes.
  std::string MakeImage() { return MakeImageAt(dir_.Name("card.hdd")); }
  std::string MakeImageAt(const std::string& name) {
    // Starts with the 41984 bytes of MBR and boot area; the slots are then appended in order, so
    // each lands at its own offset.
    Bytes image = PatternBytes(kFirstSlotOffset, 1);
    for (int slot = 1; slot <= 3; ++slot) {
      Bytes area = DataArea({{0, "S" + std::to_string(slot), "", 0, 1, {2}}}, kSlotSize);
      // The pattern begins after the 4096 bytes of the directory, which must stay readable. The
      // seeds 11, 12 and 13 make the slots differ, so bytes taken from the wrong slot would be
      // noticed.
      const Bytes pattern = PatternBytes(kSlotSize - 4096, 10 + static_cast<unsigned>(slot));
      std::copy(pattern.begin(), pattern.end(), area.begin() + 4096);
      image.insert(image.end(), area.begin(), area.end());
    }
    WriteBytes(name, image);
    return name;
  }

  // The test framework builds a new fixture for each test, so files left by one test are not seen
  // by another.
  TTempDir dir_;
};

// The save's bytes are the same whether the file system copies the image or
// lets the new one share the old one's blocks (then only the changed pages are
// written, and the new image shares the rest).
void ExpectASlotSavedInItsPlace(const std::string& image) {
  // Taken before anything is opened, as the reference for the bytes that the save must not touch.
  const Bytes before = ReadBytes(image);
  const TDiskTarget target{image, 2, false};
  TDiskOpening opening = ReadDiskArea(target);
  ASSERT_TRUE(opening.area.has_value()) << static_cast<int>(opening.problem.kind);
  // A slot of 803840 bytes holds 392.5 blocks of 2048 bytes; the half block at its end is not
  // counted.
  EXPECT_EQ(opening.area->MediumBlocks(), 392);
  // Slots count from 1. Finding S2 shows that the second slot was read and not a neighbour.
  ASSERT_EQ(opening.area->Directory().files.at(0).FileName(), "S2");
  TNewFile file;
  file.fileName = "NEW.COM";
  file.content = PatternBytes(5000, 3);
  // Put changes the area in memory and returns a problem if it has one; the image is written by
  // the save that follows.
  ASSERT_FALSE(opening.area->Put(file).has_value());
  SaveDiskArea(target, *opening.area, opening.fileSize);

  const Bytes after = ReadBytes(image);
  // The sizes must agree before the ranges below are compared, since those comparisons take the
  // length of `before` for granted.
  ASSERT_EQ(after.size(), before.size());
  // Slot 2 runs from 41984 + 803840 = 845824 up to 1649664, where slot 3 begins. The three
  // comparisons together cover the whole image: before the slot, after it, and the slot itself.
  const auto slotStart = static_cast<std::ptrdiff_t>(SlotOffset(2));
  const auto slotEnd = static_cast<std::ptrdiff_t>(SlotOffset(3));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + slotStart, after.begin()));
  EXPECT_TRUE(std::equal(before.begin() + slotEnd, before.end(), after.begin() + slotEnd));
  EXPECT_TRUE(std::equal(opening.area->Bytes().begin(), opening.area->Bytes().end(),
                         after.begin() + slotStart));
  // Read from the file again, not from the area in memory: S2 and the added NEW.COM make two
  // files.
  const TDiskOpening again = ReadDiskArea(target);
  EXPECT_EQ(again.area->Directory().files.size(), 2u);
}

TEST_F(DiskTargetFileTest, ASlotIsReadAndSavedInItsPlace) {
  ExpectASlotSavedInItsPlace(MakeImage());
}

TEST_F(DiskTargetFileTest, ASlotSavedOnXfsSharesTheRestOfTheImage) {
  // Where no such file system can be had, the test is skipped with the reason and does not fail.
  const testing::TReflinkDirectory xfs(dir_);
  if (!xfs.WhyUnavailable().empty()) GTEST_SKIP() << xfs.WhyUnavailable();
  const std::string image = MakeImageAt(xfs.Name("card.hdd"));
  // The old image kept under a second name, so that its blocks are not freed
  // once the new one takes the name: those the new one shares stay shared.
  ASSERT_EQ(::link(image.c_str(), xfs.Name("old.hdd").c_str()), 0);
  ExpectASlotSavedInItsPlace(image);
  // The comparisons of bytes hold for a plain copy too; this is the check that tells sharing from
  // copying.
  EXPECT_TRUE(testing::FileSharesBlocks(image));
}

TEST_F(DiskTargetFileTest, AFloppyKeepsItsSystemAreaAndSize) {
  // After the system area of 40960 bytes, the sizes leave 798720 and 778240 bytes, which are 390
  // and 380 blocks of 2048.
  for (const std::int64_t size : {std::int64_t{839680}, std::int64_t{819200}}) {
    Bytes floppy = testing::FloppyImage({}, static_cast<std::size_t>(size));
    WriteBytes(dir_.Name("game.fdd"), floppy);
    const TDiskTarget target{dir_.Name("game.fdd"), 0, false};
    TDiskOpening opening = ReadDiskArea(target);
    ASSERT_TRUE(opening.area.has_value());
    EXPECT_EQ(opening.area->MediumBlocks(), size == 839680 ? 390 : 380);
    TNewFile file;
    file.fileName = "A";
    file.content = Bytes(100, 7);
    ASSERT_FALSE(opening.area->Put(file).has_value());
    SaveDiskArea(target, *opening.area, opening.fileSize);
    const Bytes after = ReadBytes(dir_.Name("game.fdd"));
    ASSERT_EQ(static_cast<std::int64_t>(after.size()), size);
    EXPECT_TRUE(std::equal(floppy.begin(), floppy.begin() + 40960, after.begin()));
    EXPECT_TRUE(std::equal(opening.area->Bytes().begin(), opening.area->Bytes().end(),
                           after.begin() + 40960));
  }
}

// A floppy longer than its directory can address (392 blocks, 802816 bytes
// after the system area) is read no further, however long it is; a save
// writes the area in place and keeps the bytes after it, a sparse file's
// holes included.
TEST_F(DiskTargetFileTest, ALongFloppyIsReadOnlyAsFarAsItsDirectoryAddresses) {
  // 802816 bytes, so the addressed area ends at offset 40960 + 802816 = 843776.
  constexpr std::int64_t kAddressed = 392 * 2048;
  const std::string name = dir_.Name("long.fdd");
  // The first size is 6144 bytes past the addressed end. The last is above 4 GiB, so an offset cut
  // to 32 bits would go wrong there.
  for (const std::int64_t size :
       {std::int64_t{849920}, std::int64_t{64} << 20, std::int64_t{5} << 30}) {
    SCOPED_TRACE(size);
    const Bytes floppy = testing::FloppyImage({}, 839680);
    WriteBytes(name, floppy);
    // The file grows with zeros, which a file system that knows holes need not store.
    std::filesystem::resize_file(name, static_cast<std::uintmax_t>(size));
    const Bytes past = PatternBytes(5000, 4);  // just past the addressed area
    testing::WriteBytesAt(name, 40960 + kAddressed, past);
    const Bytes end = PatternBytes(300, 5);
    testing::WriteBytesAt(name, size - 300, end);
    // Measured before the save, because a file system without holes stores the whole file; the
    // check on holes after the save is then left out.
    const bool sparse = AllocatedBytes(name) < (std::int64_t{4} << 20);
    const TDiskTarget target{name, 0, false};

    TDiskOpening opening = ReadDiskArea(target);
    ASSERT_TRUE(opening.area.has_value());
    EXPECT_EQ(opening.fileSize, size);
    EXPECT_EQ(static_cast<std::int64_t>(opening.area->Bytes().size()), kAddressed);
    EXPECT_EQ(opening.area->MediumBlocks(), 392);
    TNewFile file;
    file.fileName = "A.COM";
    file.content = PatternBytes(20480, 6);  // whole records
    ASSERT_FALSE(opening.area->Put(file).has_value());
    SaveDiskArea(target, *opening.area, opening.fileSize);

    EXPECT_EQ(std::filesystem::file_size(name), static_cast<std::uintmax_t>(size));
    EXPECT_TRUE(testing::ReadBytesAt(name, 0, 40960) ==
                Bytes(floppy.begin(), floppy.begin() + 40960));
    EXPECT_TRUE(testing::ReadBytesAt(name, 40960, kAddressed) == opening.area->Bytes());
    EXPECT_TRUE(testing::ReadBytesAt(name, 40960 + kAddressed, 5000) == past);
    // The gap between the two patterns must still read as zeros. For 849920 bytes it is 849620 -
    // 848776 = 844 bytes long; for the larger sizes the first 4096 bytes are looked at.
    const std::int64_t zeros =
        std::min<std::int64_t>(4096, size - 300 - (40960 + kAddressed + 5000));
    EXPECT_TRUE(testing::ReadBytesAt(name, 40960 + kAddressed + 5000, zeros) ==
                Bytes(static_cast<std::size_t>(zeros), 0));
    EXPECT_TRUE(testing::ReadBytesAt(name, size - 300, 300) == end);
    if (sparse) {
      EXPECT_LT(AllocatedBytes(name), std::int64_t{4} << 20) << "the holes are kept";
    }
    // A fresh read shows that the saved directory and the file's blocks agree on the disk, not
    // only in memory.
    const TDiskOpening again = ReadDiskArea(target);
    ASSERT_TRUE(again.area.has_value());
    EXPECT_EQ(again.area->FileContent(again.area->Directory().files.at(0)), file.content);
  }
}

TEST_F(DiskTargetFileTest, WhatCannotBeReadIsNamed) {
  const std::string image = MakeImage();
  // One byte too few for the system area and a directory of 4096 bytes: 45055 where 45056 are
  // needed.
  WriteBytes(dir_.Name("short.fdd"), Bytes(40960 + 4095, 0xE5));
  const std::int64_t imageSize = HddImageSize(3);
  // The fields that are filled depend on the kind: a missing slot gives the image's slot count and
  // the slot asked for, while a boot area leaves both at 0. All three give the file's size.
  const struct {
    TDiskTarget target;
    TDiskProblem problem;
  } cases[] = {
      {{image, 4, false}, {TDiskProblemKind::kNoSuchSlot, image + "@4", image, 3, 4, imageSize}},
      {{image, 0, true}, {TDiskProblemKind::kBootArea, image + "@boot", image, 0, 0, imageSize}},
      {{dir_.Name("short.fdd"), 0, false},
       {TDiskProblemKind::kTooShort, dir_.Name("short.fdd"), dir_.Name("short.fdd"), 0, 0, 45055}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.Name());
    const TDiskOpening opening = ReadDiskArea(c.target);
    EXPECT_FALSE(opening.area.has_value());
    EXPECT_EQ(opening.problem, c.problem);
  }
  // A file that is not there is a failure of the system and is thrown; the problems above are
  // returned.
  EXPECT_EQ(FailureCode([&] { ReadDiskArea({dir_.Name("missing.fdd"), 0, false}); }), ENOENT);
}

// A save that cannot create its temporary file leaves the image as it was.
TEST_F(DiskTargetFileTest, AFailedSaveLeavesTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory";
  const std::string image = MakeImage();
  const Bytes before = ReadBytes(image);
  const TDiskTarget target{image, 1, false};
  TDiskOpening opening = ReadDiskArea(target);
  // Empties the directory in memory, so the area differs from the image and a save that did go
  // through would show.
  ASSERT_FALSE(opening.area->Remove(opening.area->Directory().files).has_value());
  // Without write permission on the directory no file can be created in it, while the image itself
  // can still be read for the comparison.
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // An EXPECT, so that the permission is given back below even when the check fails.
  EXPECT_NE(FailureCode([&] { SaveDiskArea(target, *opening.area, opening.fileSize); }), 0);
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(ReadBytes(image) == before);
}

// An image that shrank after it was read fails the save part-way, when the
// temporary file is half written: the image stays as it is, and nothing is
// left beside it.
TEST_F(DiskTargetFileTest, ASaveFailingPartWayLeavesNoTrace) {
  const std::string image = MakeImage();
  const TDiskTarget target{image, 1, false};
  TDiskOpening opening = ReadDiskArea(target);
  ASSERT_FALSE(opening.area->Remove(opening.area->Directory().files).has_value());
  // Cuts the image at 845824 + 1000 = 846824: slot 1 is still whole, but the rest that the save
  // must copy has gone. opening.fileSize still holds the size of three slots.
  std::filesystem::resize_file(image, static_cast<std::uintmax_t>(SlotOffset(2) + 1000));
  const Bytes shrunk = ReadBytes(image);
  EXPECT_EQ(FailureCode([&] { SaveDiskArea(target, *opening.area, opening.fileSize); }), 100);
  EXPECT_TRUE(ReadBytes(image) == shrunk);
  // The image must be the one name left, so the half-written temporary file has been removed.
  EXPECT_EQ(dir_.Listing(), std::vector<std::string>{"card.hdd"});
}

TEST_F(DiskTargetFileTest, NewFloppiesAreEmptyWithTheSystemAreaGiven) {
  const std::string image = MakeImage();
  const Bytes imageBytes = ReadBytes(image);
  WriteBytes(dir_.Name("system.fdd"), PatternBytes(839680, 5));
  // A cylinder takes 10240 bytes: 80 give 819200 and 82 give 839680. Without a source the system
  // area is filled with E5h; otherwise it comes from a floppy's first 40960 bytes or from the
  // image's boot area, bytes 1024 to 41983.
  const struct {
    int cylinders;
    std::optional<TDiskTarget> source;
    std::int64_t size;
    Bytes systemArea;
  } cases[] = {
      {80, std::nullopt, 819200, Bytes(40960, 0xE5)},
      {82, std::nullopt, 839680, Bytes(40960, 0xE5)},
      {82, TDiskTarget{dir_.Name("system.fdd"), 0, false}, 839680, PatternBytes(40960, 5)},
      {80, TDiskTarget{image, 0, true}, 819200,
       Bytes(imageBytes.begin() + 1024, imageBytes.begin() + 41984)},
  };
  for (const auto& c : cases) {
    // Stays empty for a case without a source, which asks WriteNewFloppy for its own fill.
    std::optional<Bytes> systemArea;
    if (c.source) {
      const TSystemArea read = ReadSystemArea(*c.source);
      ASSERT_TRUE(read.bytes.has_value()) << static_cast<int>(read.problem.kind);
      systemArea = read.bytes;
    }
    // The same name is used for each case, so later ones replace a floppy. The last is shorter
    // than the one before it, and the size check would show bytes left over.
    WriteNewFloppy(dir_.Name("new.fdd"), c.cylinders, systemArea);
    const Bytes floppy = ReadBytes(dir_.Name("new.fdd"));
    ASSERT_EQ(static_cast<std::int64_t>(floppy.size()), c.size);
    EXPECT_TRUE(std::equal(c.systemArea.begin(), c.systemArea.end(), floppy.begin()));
    EXPECT_TRUE(
        std::all_of(floppy.begin() + 40960, floppy.end(), [](auto b) { return b == 0xE5; }));
    const TDiskOpening opening = ReadDiskArea({dir_.Name("new.fdd"), 0, false});
    EXPECT_EQ(opening.area->Directory().health, TDirectoryHealth::kGood);
    // The directory takes 4 KiB of the data area: 380 blocks of 2 KiB leave 760 - 4 = 756, and 390
    // leave 780 - 4 = 776.
    EXPECT_EQ(opening.area->Directory().FreeKiB(), c.cylinders == 80 ? 756 : 776);
  }
  // A slot is a data area whole, so it has no system area to give, though the slot itself exists
  // in the image.
  EXPECT_EQ(ReadSystemArea({image, 2, false}).problem,
            (TDiskProblem{TDiskProblemKind::kSlotHasNoSystemArea, image + "@2", image, 0, 0, 0}));
  WriteBytes(dir_.Name("tiny.fdd"), Bytes(100, 0));
  EXPECT_EQ(ReadSystemArea({dir_.Name("tiny.fdd"), 0, false}).problem,
            (TDiskProblem{TDiskProblemKind::kTooShortForSystemArea, dir_.Name("tiny.fdd"),
                          dir_.Name("tiny.fdd"), 0, 0, 100}));
}

}  // namespace
}  // namespace morvane
