/*
 * Checks what ReadSourceContents reports for MBR, boot and floppy sources, and what makes a
 * SourceStamp change. The table-driven cases write generated bytes to a temporary file, read them
 * back as one kind of source and compare the result with the values in the case. Separate tests
 * cover a floppy of junk, areas inside an image, a floppy changed in memory, and sources that are
 * gone or have no name. RecordSeen and DirectorySeen reduce the results to small values that can
 * be compared and printed, so that a failed check can be read.
 */
#include "image/reading/source_contents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::BootRecordBytes;
using testing::DataArea;
using testing::FloppyImage;
using testing::MbrBytes;
using testing::PatternBytes;
using testing::TEntryFields;
using testing::TTempDir;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// A boot record that matches the template, with the load address's high
// byte, byte 4 and a right checksum unless told otherwise.
Bytes BootRecord(std::uint8_t loadHigh, std::uint8_t kib, bool rightChecksum = true) {
  Bytes record = BootRecordBytes(loadHigh, kib);
  // Adding one to the record's last byte is enough to spoil it; FFh would wrap to 00h, which is
  // still a different value.
  if (!rightChecksum) ++record[31];
  return record;
}

// An MBR area of pattern bytes with the geometry and the diskette count at 80h.
Bytes Mbr(std::uint8_t sectors, std::uint8_t heads, std::uint16_t cylinders,
          std::uint16_t diskettes) {
  return MbrBytes(PatternBytes(1024, 3), sectors, heads, cylinders, diskettes);
}

// GAME.COM has 16 records of 128 bytes, 2048 bytes in block 2; DATA has 128 records, 16384 bytes
// in blocks 3 to 10. That is 9 blocks of 2 KiB, the 18 KiB used that the tests below expect. DATA
// belongs to user 3 and has no extension.
const std::vector<TEntryFields> kTwoFiles{{0, "GAME", "COM", 0, 16, {2}},
                                          {3, "DATA", "", 0, 128, {3, 4, 5, 6, 7, 8, 9, 10}}};

// The boot record as a front end shows it.
struct TRecordSeen {
  std::uint16_t loadAddress = 0;
  std::uint8_t kibRead = 0;
  bool valid = false;  // the template's form and a right checksum
  bool operator==(const TRecordSeen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const TRecordSeen& seen) {
  // A std::uint8_t would be streamed as a character, hence the conversion to int.
  return os << "load " << seen.loadAddress << ", " << int{seen.kibRead} << " KiB, "
            << (seen.valid ? "valid" : "not valid");
}
// An absent record stays an empty optional, so a case can tell "no record" from a record that is
// there but not valid.
std::optional<TRecordSeen> RecordSeen(const TSourceContents& contents) {
  if (!contents.bootRecord) return std::nullopt;
  const TBootRecordInfo& record = *contents.bootRecord;
  return TRecordSeen{record.loadAddress, record.kibRead,
                     record.matchesTemplate && record.ChecksumRight()};
}

// The directory as a front end shows it in a few words.
struct TDirectorySeen {
  std::size_t files = 0;
  std::int64_t usedKiB = 0;
  std::int64_t freeKiB = 0;
  TDirectoryHealth health = TDirectoryHealth::kGood;
  bool operator==(const TDirectorySeen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TDirectorySeen& seen) {
  // A scoped enum does not convert to a number by itself, so the health is cast to be printed.
  return os << seen.files << " files, " << seen.usedKiB << " KiB used, " << seen.freeKiB
            << " KiB free, health " << static_cast<int>(seen.health);
}
// As with RecordSeen, empty means that no directory was read at all; a damaged one still gives a
// value, with its health.
std::optional<TDirectorySeen> DirectorySeen(const TSourceContents& contents) {
  if (!contents.directory) return std::nullopt;
  const TDirectory& directory = *contents.directory;
  return TDirectorySeen{directory.files.size(), directory.UsedKiB(), directory.FreeKiB(),
                        directory.health};
}

TMbrInfo MbrInfo(std::uint8_t sectors, std::uint8_t heads, std::uint16_t cylinders,
                 std::uint16_t diskettes) {
  return TMbrInfo{.sectorsPerTrack = sectors,
                  .heads = heads,
                  .cylinders = cylinders,
                  .disketteCount = diskettes};
}

// One row of the table. Every member has an initializer, so a row names just what matters to it,
// and an expectation left out means that the contents must hold nothing there.
struct ContentsCase {
  std::string label{};
  TPlanPartKind kind{};
  std::string fileName{};
  // A function rather than the bytes themselves, so that an image of up to 839680 bytes is built
  // when its case runs and not kept for the whole program.
  std::function<Bytes()> bytes{};
  std::optional<std::uint8_t> startAddress{};
  // What the contents hold; nothing where they hold nothing.
  std::optional<TMbrInfo> mbr{};
  std::optional<TBootSourceKind> bootKind{};
  std::optional<TRecordSeen> record{};
  // Stays 0 for whatever is not an OS file, the short sources included.
  std::int64_t osFileSize = 0;
  std::optional<TDirectorySeen> directory{};
};

class SourceContentsTest : public ::testing::TestWithParam<ContentsCase> {
 protected:
  TTempDir dir_;
};

// A source too short for its structure, or an OS file too large for the boot area, is no failure:
// the structure is just absent, and the failure stays empty in every case of the table.
TEST_P(SourceContentsTest, StructuresOfTheSource) {
  const ContentsCase& c = GetParam();
  const std::string name = dir_.Name(c.fileName);
  const Bytes bytes = c.bytes();
  WriteBytes(name, bytes);
  // Just the name is given, with neither an origin in an image nor a change, so the bytes come
  // from the file itself.
  const TSourceContents contents = ReadSourceContents(c.kind, {name}, c.startAddress);
  EXPECT_TRUE(contents.hasSource);
  EXPECT_FALSE(contents.changed);
  EXPECT_EQ(contents.failure, std::nullopt);
  EXPECT_EQ(contents.mbr, c.mbr);
  EXPECT_EQ(contents.bootKind, c.bootKind);
  EXPECT_EQ(RecordSeen(contents), c.record);
  EXPECT_EQ(contents.osFileSize, c.osFileSize);
  EXPECT_EQ(DirectorySeen(contents), c.directory);
  // The front ends word a source too short for its structure by its size.
  EXPECT_EQ(contents.sourceSize, static_cast<std::int64_t>(bytes.size()));
}

constexpr TPlanPartKind kMbr = TPlanPartKind::kMbr;
constexpr TPlanPartKind kBoot = TPlanPartKind::kBoot;
constexpr TPlanPartKind kFloppy = TPlanPartKind::kFloppy;
constexpr TBootSourceKind kFloppyArea = TBootSourceKind::kFloppySystemArea;
constexpr TBootSourceKind kOsFile = TBootSourceKind::kOsFile;

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores. For the free space, take a floppy of 839680 bytes: 798720 lie past its system area
// of 40960, which is 390 blocks or 780 KiB; less 4 KiB of directory and 18 KiB of files, 758 KiB
// are free. With 819200 bytes it is 380 blocks, so 756 KiB when empty. For the OS files, 8192
// bytes and the 128 before them need 9 KiB, and 40833 is one byte over the limit of 40832.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SourceContentsTest,
    ::testing::Values(
        ContentsCase{.label = "mbr_prepared",
                     .kind = kMbr,
                     .fileName = "cf.img",
                     .bytes = [] { return Mbr(63, 16, 498, 155); },
                     .mbr = MbrInfo(63, 16, 498, 155)},
        ContentsCase{.label = "mbr_one_diskette",
                     .kind = kMbr,
                     .fileName = "cf.img",
                     .bytes = [] { return Mbr(32, 2, 80, 1); },
                     .mbr = MbrInfo(32, 2, 80, 1)},
        ContentsCase{.label = "mbr_blank",
                     .kind = kMbr,
                     .fileName = "cf.img",
                     .bytes = [] { return Mbr(63, 16, 498, 0xFFFF); },
                     .mbr = MbrInfo(63, 16, 498, 0xFFFF)},
        ContentsCase{.label = "mbr_short",
                     .kind = kMbr,
                     .fileName = "cf.img",
                     .bytes = [] { return PatternBytes(100, 1); }},
        ContentsCase{.label = "boot_floppy_valid",
                     .kind = kBoot,
                     .fileName = "boot.fdd",
                     .bytes = [] { return FloppyImage({}, 839680, BootRecord(0x01, 9)); },
                     .bootKind = kFloppyArea,
                     .record = TRecordSeen{0x0100, 9, true}},
        ContentsCase{.label = "boot_floppy_checksum_wrong",
                     .kind = kBoot,
                     .fileName = "BOOT.FDD",
                     .bytes = [] { return FloppyImage({}, 839680, BootRecord(0x00, 9, false)); },
                     .bootKind = kFloppyArea,
                     .record = TRecordSeen{0x0000, 9, false}},
        ContentsCase{.label = "boot_floppy_rom_gives_up",
                     .kind = kBoot,
                     .fileName = "boot.fdd",
                     .bytes = [] { return FloppyImage({}, 839680, BootRecord(0x01, 0xE5)); },
                     .bootKind = kFloppyArea,
                     .record = TRecordSeen{0x0100, 0xE5, true}},
        ContentsCase{.label = "boot_floppy_short",
                     .kind = kBoot,
                     .fileName = "boot.fdd",
                     .bytes = [] { return PatternBytes(20, 2); },
                     .bootKind = kFloppyArea},
        // An OS file: the record a save generates around it, at the start
        // address given; none without a start address or for a file too large.
        ContentsCase{.label = "boot_os_file",
                     .kind = kBoot,
                     .fileName = "os.rom",
                     .bytes = [] { return PatternBytes(8192, 2); },
                     .startAddress = 0xC3,
                     .bootKind = kOsFile,
                     .record = TRecordSeen{0xC300, 9, true},
                     .osFileSize = 8192},
        ContentsCase{.label = "boot_os_file_no_address",
                     .kind = kBoot,
                     .fileName = "os.com",
                     .bytes = [] { return PatternBytes(1000, 2); },
                     .startAddress = std::nullopt,
                     .bootKind = kOsFile,
                     .osFileSize = 1000},
        ContentsCase{.label = "boot_os_file_too_large",
                     .kind = kBoot,
                     .fileName = "os.bin",
                     .bytes = [] { return PatternBytes(40833, 2); },
                     .startAddress = 0x01,
                     .bootKind = kOsFile,
                     .osFileSize = 40833},
        ContentsCase{.label = "fdd_two_files",
                     .kind = kFloppy,
                     .fileName = "game.fdd",
                     .bytes = [] { return FloppyImage(kTwoFiles); },
                     .directory = TDirectorySeen{2, 18, 758, TDirectoryHealth::kGood}},
        ContentsCase{.label = "fdd_empty_80_cylinders",
                     .kind = kFloppy,
                     .fileName = "e.fdd",
                     .bytes = [] { return FloppyImage({}, 819200); },
                     .directory = TDirectorySeen{0, 0, 756, TDirectoryHealth::kGood}},
        ContentsCase{.label = "fdd_damaged",
                     .kind = kFloppy,
                     .fileName = "bad.fdd",
                     .bytes =
                         [] {
                           // A and C both claim block 2, which is the damage. The shared block
                           // counts once: two distinct blocks are 4 KiB used, and 776 - 4 leaves
                           // 772 KiB free.
                           return FloppyImage({{0, "A", "COM", 0, 8, {2}},
                                               {0, "B", "COM", 0, 8, {3}},
                                               {0, "C", "COM", 0, 8, {2}}});
                         },
                     .directory = TDirectorySeen{3, 4, 772, TDirectoryHealth::kDamaged}},
        ContentsCase{.label = "fdd_short",
                     .kind = kFloppy,
                     .fileName = "short.fdd",
                     .bytes = [] { return PatternBytes(42000, 9); }}),
    [](const ::testing::TestParamInfo<ContentsCase>& param) { return param.param.label; });

// What the directory of junk holds is no matter: it is not МикроДос's.
TEST(FloppyContentsTest, AFloppyOfJunkIsNoMicroDosDirectory) {
  TTempDir dir;
  WriteBytes(dir.Name("junk.fdd"), PatternBytes(839680, 9));
  const TSourceContents contents =
      ReadSourceContents(TPlanPartKind::kFloppy, {dir.Name("junk.fdd")}, std::nullopt);
  // Junk of full length still yields a directory, with the verdict in its health; a file too short
  // for one, as in fdd_short, yields none.
  ASSERT_TRUE(contents.directory);
  EXPECT_EQ(contents.directory->health, TDirectoryHealth::kNotMicroDos);
}

class ImageAreaContentsTest : public ::testing::Test {
 protected:
  TTempDir dir_;
};

// Sources taken from an image read their areas where they lie in it.
TEST_F(ImageAreaContentsTest, AreasOfAnImageAreReadAtTheirOffsets) {
  // The image is put together in its order on disk: 1024 bytes of MBR area, 40960 of boot area,
  // then two slots of 803840. Slot 1 thus starts at 41984 and slot 2 at 845824.
  Bytes image = Mbr(63, 16, 498, 2);
  const Bytes boot = FloppyImage({}, 40960, BootRecord(0x01, 9));
  image.insert(image.end(), boot.begin(), boot.end());
  // The first slot is empty and the second has files, so a read at the wrong slot's offset would
  // show.
  const Bytes first = DataArea({}, 803840);
  const Bytes second = DataArea(kTwoFiles, 803840);
  image.insert(image.end(), first.begin(), first.end());
  image.insert(image.end(), second.begin(), second.end());
  const std::string card = dir_.Name("card.hdd");
  WriteBytes(card, image);
  // The names passed here belong to no file this test writes; the bytes have to come from the
  // origin, which points into the card's image.
  const auto read = [](TPlanPartKind kind, const std::string& name, TSourceOrigin origin) {
    return ReadSourceContents(kind, {.name = name, .origin = origin, .changed = {}}, std::nullopt);
  };

  const TSourceContents mbr = read(TPlanPartKind::kMbr, "cf.img", ImageMbrOrigin(card));
  EXPECT_EQ(mbr.mbr, MbrInfo(63, 16, 498, 2));
  EXPECT_EQ(mbr.sourceSize, static_cast<std::int64_t>(image.size())) << "the whole image";
  const TSourceContents bootArea = read(TPlanPartKind::kBoot, "boot.fdd", ImageBootOrigin(card));
  // The origin decides the kind, although the name ends in .fdd as a floppy's does.
  EXPECT_EQ(bootArea.bootKind, TBootSourceKind::kImageBootArea);
  EXPECT_EQ(RecordSeen(bootArea), (TRecordSeen{0x0100, 9, true}));
  // Slots are counted from 1 here. The 392 blocks are 784 KiB, and 4 KiB of directory leave 780
  // free.
  EXPECT_EQ(DirectorySeen(read(TPlanPartKind::kFloppy, "one.fdd", ImageSlotOrigin(card, 1))),
            (TDirectorySeen{0, 0, 780, TDirectoryHealth::kGood}));
  const TSourceContents slot2 = read(TPlanPartKind::kFloppy, "two.fdd", ImageSlotOrigin(card, 2));
  // A slot holds all 392 blocks.
  EXPECT_EQ(DirectorySeen(slot2), (TDirectorySeen{2, 18, 762, TDirectoryHealth::kGood}));
  ASSERT_TRUE(slot2.directory);
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_EQ(slot2.directory->files.size(), 2u);
  EXPECT_EQ(slot2.directory->files[1].FileName(), "DATA");
  EXPECT_EQ(slot2.directory->files[1].user, 3);
  // 128 records of 128 bytes each.
  EXPECT_EQ(slot2.directory->files[1].size, 16384);
}

// A changed floppy is read from its change, not from its file.
TEST_F(ImageAreaContentsTest, AChangedFloppyIsReadFromItsChange) {
  const std::string name = dir_.Name("game.fdd");
  // The file on disk has an empty directory, so the two files expected below can come just from
  // the change.
  WriteBytes(name, FloppyImage({}));
  auto change = std::make_shared<TChangedFloppy>();
  // A change holds the data area without the system area: 839680 - 40960 = 798720 bytes.
  change->dataArea = DataArea(kTwoFiles, 798720);
  const TSourceContents contents = ReadSourceContents(
      TPlanPartKind::kFloppy, {.name = name, .origin = {}, .changed = change}, std::nullopt);
  EXPECT_TRUE(contents.hasSource);
  EXPECT_TRUE(contents.changed);
  EXPECT_EQ(DirectorySeen(contents), (TDirectorySeen{2, 18, 758, TDirectoryHealth::kGood}));
  // The size told is that of a whole floppy, system area included, though the change holds 798720
  // bytes.
  EXPECT_EQ(contents.sourceSize, 839680);
}

TEST_F(ImageAreaContentsTest, AVanishedSourceIsToldNotThrown) {
  const std::string name = dir_.Name("gone.fdd");
  WriteBytes(name, FloppyImage({}));
  std::filesystem::remove(name);
  const TSourceContents contents = ReadSourceContents(TPlanPartKind::kFloppy, {name}, std::nullopt);
  // This says that a source is named, not that its file exists.
  EXPECT_TRUE(contents.hasSource);
  ASSERT_TRUE(contents.failure.has_value());
  EXPECT_EQ(contents.failure->code, kErrFileNotFound);
  EXPECT_EQ(contents.failure->systemError, ENOENT);
  EXPECT_FALSE(contents.directory);
}

TEST_F(ImageAreaContentsTest, SourcesWithoutANameHoldNothing) {
  for (const TPlanPartKind kind :
       {TPlanPartKind::kMbr, TPlanPartKind::kBoot, TPlanPartKind::kFloppy}) {
    // Without a name there is nothing to stamp, and the start address alone does not make a boot
    // source.
    EXPECT_FALSE(SourceStamp(kind, {}, 0x01));
    const TSourceContents contents = ReadSourceContents(kind, {}, 0x01);
    EXPECT_FALSE(contents.hasSource);
    EXPECT_FALSE(contents.mbr || contents.bootRecord || contents.directory);
    EXPECT_EQ(contents.failure, std::nullopt);
  }
}

// The stamp changes with what the contents depend on, and only then.
TEST_F(ImageAreaContentsTest, StampFollowsSizeTimeAndStartAddress) {
  const std::string os = dir_.Name("os.rom");
  WriteBytes(os, PatternBytes(1000, 1));
  const TPlannedSource boot{os};
  // Each call looks at the file anew, so the same lambda shows the state before and after a
  // change.
  const auto stamp = [&](std::optional<std::uint8_t> startAddress) {
    return SourceStamp(TPlanPartKind::kBoot, boot, startAddress);
  };
  const auto first = stamp(0x01);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 1000);
  EXPECT_EQ(stamp(0x01), first);
  EXPECT_NE(stamp(0xC3), first);
  // The address goes into the record generated around an OS file, so having none must differ from
  // having one.
  EXPECT_NE(stamp(std::nullopt), first);
  // The start address counts for the boot source alone.
  EXPECT_EQ(SourceStamp(TPlanPartKind::kFloppy, boot, 0x01),
            SourceStamp(TPlanPartKind::kFloppy, boot, 0xC3));

  // Moving the time back an hour needs no waiting for the clock and is well beyond a file system's
  // time resolution. It also shows that an older time counts as a change, not just a newer one.
  std::filesystem::last_write_time(os,
                                   std::filesystem::last_write_time(os) - std::chrono::hours(1));
  const auto touched = stamp(0x01);
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->size, 1000);
  WriteBytes(os, PatternBytes(1001, 1));
  EXPECT_EQ(stamp(0x01)->size, 1001);
  std::filesystem::remove(os);
  // A named file that is gone still has a stamp, with size -1, unlike a source without a name,
  // which has none.
  EXPECT_EQ(stamp(0x01)->size, -1);
}

}  // namespace
}  // namespace morvane
