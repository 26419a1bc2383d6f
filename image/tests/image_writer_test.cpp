/*
 * Builds hard disk images from patterned source files and checks their bytes, size, progress
 * events and behaviour on failure. The layout under test is 1024 bytes of MBR, a 40960-byte boot
 * area, then one slot of 803840 bytes per FDD row, so the first slot starts at 41984. The usual
 * path is to create sources, put them into the fixture's plan with Fill, write, and compare slices
 * of the output with PatternBytes of the same size and seed. The failure tests mostly share one
 * helper, which needs the plan filled before it is called.
 */
#include "image/writing/image_writer.h"

#include <gtest/gtest.h>

#include "disk/boot_record.h"
#include "image/writing/boot_area.h"
#include "image_fixture.h"
#include "platform/io_failure.h"

#include <sys/resource.h>

#include <csignal>

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::Slice;
using testing::TImageFixture;
using testing::TRecordingSink;

using Events = std::vector<std::string>;

// These tests look at the image alone.
constexpr TListOptions kNoList{.writeList = false};

// The whole sequence is compared, so an extra or moved yield fails the test. The MBR and boot area
// are told by "pos", and each FDD row adds one "advance" and one "yield": 3 rows give 6 + 6 + 2 =
// 14 events, no rows give 8.
Events ExpectedProgress(int fddCount) {
  Events events{"status writing", "yield", "pos 1", "yield", "pos 2", "yield"};
  for (int k = 0; k < fddCount; ++k) {
    events.push_back("advance");
    events.push_back("yield");
  }
  events.insert(events.end(), {"status written", "pos 0"});
  return events;
}

TEST(ImageWriterTest, SizeAndProgressByFddCount) {
  const struct {
    int fddCount;
    // The size is 41984 + fddCount * 803840: 3 rows give 41984 + 2411520 = 2453504, and no rows
    // leave just the MBR and boot area.
    std::int64_t size;
  } cases[] = {{0, 41984}, {3, 2453504}, {255, 205021184}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fddCount);
    TImageFixture f;
    // One image may stand in several rows.
    const std::string fdd = f.Source("disk.fdd", 819200, 5);
    // The boot source is 819200 bytes here, but the expected sizes count 40960 for it, since no
    // more than its system area goes into the image.
    f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 819200, 2),
           std::vector<std::string>(static_cast<std::size_t>(c.fddCount), fdd));
    TRecordingSink sink;
    const TSavedImage saved = f.Write(f.dir.Name("out.hdd"), kNoList, sink);
    EXPECT_EQ(std::filesystem::file_size(f.dir.Name("out.hdd")),
              static_cast<std::uintmax_t>(c.size));
    // The size worked out from the row count alone has to agree with the file on disk.
    EXPECT_EQ(HddImageSize(c.fddCount), c.size);
    EXPECT_EQ(sink.events, ExpectedProgress(c.fddCount));
    // No source read from out.hdd, and none is changed.
    EXPECT_TRUE(saved.partsInImage.empty());
    EXPECT_EQ(saved.listNotWritten, "");
  }
}

TEST(ImageWriterTest, AreasComeFromTheirSources) {
  TImageFixture f;
  const std::string mbr = f.Source("cf64.img", 5000, 1);
  const std::string boot = f.Source("BOOT.fdd", 819200, 2);
  const std::string first = f.Source("a.fdd", 819200, 3);
  const std::string second = f.Source("b.fdd", 839680, 4);
  // One image stands in the first and third rows with another between them, so sorting the rows or
  // merging duplicates would put wrong bytes into a slot.
  f.Fill(mbr, boot, {second, first, second});
  TRecordingSink sink;
  // The start address does not change the boot area of a floppy boot source.
  f.plan.startAddress = 0xC3;
  f.Write(f.dir.Name("out.hdd"), kNoList, sink);

  const std::vector<std::uint8_t> image = ReadBytes(f.dir.Name("out.hdd"));
  // The test stops here if the image is short, because the slices below reach into the third slot.
  ASSERT_EQ(image.size(), 41984u + 3 * 803840u);
  // Sources may be longer than what is taken from them: the MBR source has 5000 bytes and gives
  // its first 1024.
  EXPECT_EQ(Slice(image, 0, 1024), Slice(PatternBytes(5000, 1), 0, 1024));
  EXPECT_EQ(Slice(image, 1024, 40960), Slice(PatternBytes(819200, 2), 0, 40960));
  EXPECT_EQ(Slice(image, 41984, 798720), Slice(PatternBytes(839680, 4), 40960, 798720));
  // The second slot starts at 845824 whatever the length of the image in the first. This source
  // gives 819200 - 40960 = 778240 bytes, which leaves 25600 bytes of the slot to fill.
  EXPECT_EQ(Slice(image, 41984 + 803840, 778240), Slice(PatternBytes(819200, 3), 40960, 778240));
  EXPECT_EQ(Slice(image, 41984 + 2 * 803840, 798720),
            Slice(PatternBytes(839680, 4), 40960, 798720));
}

TEST(ImageWriterTest, SlotHoldsTheImageAfterItsSystemAreaThenFill) {
  const struct {
    std::int64_t fddSize;
    // This is the smaller of fddSize - 40960 and 803840. An image of 849920 bytes has 808960 left
    // and is cut to the slot, one of 41000 gives 40 bytes, and one of exactly 40960 is accepted
    // and gives none.
    std::int64_t copied;  // bytes taken from offset 40960 on; the rest of the slot is 0xE5
  } cases[] = {{819200, 778240}, {839680, 798720}, {849920, 803840}, {40960, 0}, {41000, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fddSize);
    TImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2),
           {f.Source("disk.fdd", c.fddSize, 3)});
    TRecordingSink sink;
    f.Write(f.dir.Name("out.hdd"), kNoList, sink);
    const std::vector<std::uint8_t> slot = Slice(ReadBytes(f.dir.Name("out.hdd")), 41984, 803840);
    EXPECT_EQ(Slice(slot, 0, c.copied), Slice(PatternBytes(c.fddSize, 3), 40960, c.copied));
    // When the image fills the slot this range is empty and the check holds by itself.
    EXPECT_TRUE(std::all_of(slot.begin() + c.copied, slot.end(), [](auto b) { return b == 0xE5; }));
  }
}

TEST(ImageWriterTest, EveryOtherBootSourceIsAnOsFile) {
  const struct {
    const char* name;
    std::uint8_t startAddress;  // the plan's high byte goes into the record
  } cases[] = {{"os.bin", 0x01}, {"os", 0xC3}, {"os.ROM", 0x00}, {"boot.fdd.c0m", 0x01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source(c.name, 8192, 2), {});
    f.plan.startAddress = c.startAddress;
    TRecordingSink sink;
    f.Write(f.dir.Name("out.hdd"), kNoList, sink);
    const std::vector<std::uint8_t> image = ReadBytes(f.dir.Name("out.hdd"));
    const std::array<std::uint8_t, 32> record = MakeBootRecord(c.startAddress, 8192);
    EXPECT_EQ(Slice(image, 1024, 32), std::vector<std::uint8_t>(record.begin(), record.end()));
    // The OS bytes start 128 bytes into the boot area, 1024 + 128 = 1152, behind the record at its
    // start.
    EXPECT_EQ(Slice(image, 1152, 8192), PatternBytes(8192, 2));
    // The OS ends at 9344, yet the boot area keeps its full length, so the slots would start at
    // 41984 for a short OS file as well.
    EXPECT_EQ(image.size(), 41984u);
  }
}

TEST(ImageWriterTest, OutputMayNameASource) {
  TImageFixture f;
  const std::string old = f.Source("old.hdd", 41984, 7);
  // The output is also the MBR source and both FDD images, so its old bytes must stay readable
  // until the last slot is written. Truncating it at the start would lose them.
  f.Fill(old, f.Source("boot.fdd", 40960, 2), {old, old});
  TRecordingSink sink;
  f.Write(old, kNoList, sink);
  const std::vector<std::uint8_t> image = ReadBytes(old);
  ASSERT_EQ(image.size(), 41984u + 2 * 803840u);
  EXPECT_EQ(Slice(image, 0, 1024), Slice(PatternBytes(41984, 7), 0, 1024));
  // The old file has 41984 - 40960 = 1024 bytes after its system area, and these open the first
  // slot.
  EXPECT_EQ(Slice(image, 41984, 1024), Slice(PatternBytes(41984, 7), 40960, 1024));
  EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"boot.fdd", "old.hdd"}));
}

TEST(ImageWriterTest, ShorterImageReplacesALongerFileWhole) {
  TImageFixture f;
  f.Source("out.hdd", 3000000, 9);
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  TRecordingSink sink;
  f.Write(f.dir.Name("out.hdd"), kNoList, sink);
  // Writing over the old file without cutting it would leave 3000000 bytes here.
  EXPECT_EQ(std::filesystem::file_size(f.dir.Name("out.hdd")), 41984u);
}

// A failed write leaves no trace: the earlier output is intact, no other file
// appears, the status never says written and no source is told to read from
// the image.
void ExpectFailureLeavesNoTrace(TImageFixture& f, int code) {
  f.Source("out.hdd", 777, 9);
  // Taken once the sources and the earlier output exist, so a temporary file left behind shows up
  // as a difference.
  const std::vector<std::string> listing = f.dir.Listing();
  TRecordingSink sink;
  f.plan.list = kNoList;
  bool inPlace = false;
  try {
    // Called directly, not through the fixture's Write, so that the test can see whether the
    // callback runs. The list options therefore go into the plan above.
    WriteHddImage(f.plan, f.dir.Name("out.hdd"), sink,
                  [&](const std::vector<TPlanPart>&) { inPlace = true; });
    // FAIL returns from this helper alone: the checks below are skipped, but the caller goes on
    // and can undo what it set up.
    FAIL() << "no failure";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), code);
  }
  EXPECT_EQ(ReadBytes(f.dir.Name("out.hdd")), PatternBytes(777, 9));
  EXPECT_EQ(f.dir.Listing(), listing);
  EXPECT_FALSE(inPlace);
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"), 0);
}

TEST(ImageWriterTest, SourceFailuresLeaveNoTrace) {
  const struct {
    const char* what;
    // The two short sizes are one byte under what is needed: 1023 of 1024 for the MBR, 40959 of
    // 40960 for an FDD image's system area.
    std::int64_t mbrSize, fddSize;
    bool removeFdd;
    int code;
  } cases[] = {
      {"MBR source under 1024 bytes", 1023, 819200, false, kErrReadBeyondEnd},
      {"FDD image under 40960 bytes", 1024, 40959, false, kErrReadBeyondEnd},
      {"FDD image gone", 1024, 819200, true, kErrFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TImageFixture f;
    const std::string fdd = f.Source("disk.fdd", c.fddSize, 3);
    // A good image stands before the failing one, so the bad source is not the first row.
    f.Fill(f.Source("cf.img", c.mbrSize, 1), f.Source("boot.fdd", 40960, 2),
           {f.Source("first.fdd", 819200, 4), fdd});
    // Removed after Fill, so the plan still names it, and before the helper takes its listing.
    if (c.removeFdd) std::filesystem::remove(fdd);
    ExpectFailureLeavesNoTrace(f, c.code);
  }
}

#ifdef __linux__
// A source that says it is shorter than a system area but can be read (the
// kernel's files say 0 bytes) fails before anything of it is taken; its slot
// never grows past 803840 bytes and no later slot moves.
TEST(ImageWriterTest, SourceThatUnderstatesItsSizeFailsInsteadOfMovingTheSlots) {
  TImageFixture f;
  const std::string kernelFile = "/proc/self/smaps";
  // This check comes first because file_size throws for a file that does not exist.
  if (!std::filesystem::is_regular_file(kernelFile)) GTEST_SKIP() << "no " << kernelFile;
  ASSERT_EQ(std::filesystem::file_size(kernelFile), 0u);
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2),
         {kernelFile, f.Source("b.fdd", 819200, 4)});
  ExpectFailureLeavesNoTrace(f, kErrReadBeyondEnd);
}

// An OS file that reads shorter than it says (a kernel's file of 4096 bytes
// that holds a few) fails when its bytes are copied, leaving no trace.
TEST(ImageWriterTest, OsFileThatReadsShorterThanItsSizeFails) {
  TImageFixture f;
  const std::string kernelFile = "/sys/devices/system/cpu/online";
  std::error_code error;
  // With the error_code overload a missing file leads to a skip instead of an exception.
  if (std::filesystem::file_size(kernelFile, error) != 4096 || error) {
    GTEST_SKIP() << kernelFile << " is not a 4096-byte file here";
  }
  // The name does not end in ".fdd", so the file is taken as an OS file, and its stated 4096 bytes
  // fit the boot area.
  f.Fill(f.Source("cf.img", 1024, 1), kernelFile, {f.Source("b.fdd", 819200, 4)});
  ExpectFailureLeavesNoTrace(f, kErrReadBeyondEnd);
}
#endif

TEST(ImageWriterTest, OsFileThatGrewPastItsLimitIsRefused) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("os.rom", 8192, 2), {});
  TRecordingSink sink;
  // The file grows after the plan was filled, so the size has to be looked at when saving. The OS
  // has 40960 - 128 = 40832 bytes of room, and 40833 is one too many.
  f.Source("os.rom", 40833, 2);
  try {
    f.Write(f.dir.Name("out.hdd"), kNoList, sink);
    ADD_FAILURE() << "saved";
  } catch (const TSaveRefused& refused) {
    EXPECT_EQ(refused.Refusal().kind, TSaveRefusalKind::kOsFileTooLarge);
    EXPECT_EQ(refused.Refusal().file, f.dir.Name("os.rom"));
  }
  EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"cf.img", "os.rom"}));
}

TEST(ImageWriterTest, WriteFailureLeavesNoTrace) {
  TImageFixture f;
  // The sources are made before the limit is set, since the 819200-byte one could not be written
  // under it.
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2),
         {f.Source("a.fdd", 819200, 3)});
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the writer can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  // Lowering the soft limit alone lets the test raise it again afterwards without privileges.
  limited.rlim_cur = 100000;  // the image cannot grow past its first slot's start
  ::setrlimit(RLIMIT_FSIZE, &limited);
  ExpectFailureLeavesNoTrace(f, kErrSystem);  // EFBIG, "File too large"
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // The limit and the handler belong to the whole process, so both are put back for the tests that
  // run after this one.
  std::signal(SIGXFSZ, previousHandler);
}

}  // namespace
}  // namespace morvane
