/*
 * Checks that extracting a slot from an image yields a floppy made of a 40960-byte system area
 * followed by as much of the slot's data area as the requested size holds. Each test writes
 * card.hdd into its own temporary directory, runs the extraction towards out.fdd or the image
 * itself, and then examines the result on disk. Problems with the request come back as a list of
 * refusals, while file failures are thrown as TIoFailure. In both cases the tests also check that
 * existing files are left as they were.
 */
#include "image/reading/floppy_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "image_fixture.h"
#include "platform/io_failure.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::DataArea;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::Slice;
using testing::TEntryFields;
using testing::TTempDir;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

// An image of an MBR area, a boot area of pattern bytes and one slot per
// data area given (each 803840 bytes).
Bytes Image(const std::vector<Bytes>& slots) {
  // The two areas use different seeds so that bytes taken from the wrong one show up. Together
  // they take 1024 + 40960 = 41984 bytes, which is where slot 1 starts; slot 2 starts at 41984 +
  // 803840 = 845824.
  Bytes image = PatternBytes(1024, 1);
  Bytes bootArea = PatternBytes(40960, 2);
  image.insert(image.end(), bootArea.begin(), bootArea.end());
  for (const Bytes& slot : slots) image.insert(image.end(), slot.begin(), slot.end());
  return image;
}

// A refusal by its kind and everything it names, to compare whole.
using Refusal = std::tuple<TExtractRefusalKind, std::string, int, int, int, std::string, int, int,
                           std::int64_t>;
// The order of the refusals is kept, so a comparison also checks the order in which they are
// reported.
std::vector<Refusal> Fields(const std::vector<TExtractRefusal>& refusals) {
  std::vector<Refusal> fields;
  for (const TExtractRefusal& r : refusals) {
    fields.emplace_back(r.kind, r.file, r.slots, r.slot, r.user, r.fileName, r.block,
                        r.floppyBlocks, r.floppySize);
  }
  return fields;
}
// User `user`'s file has block `block`, beyond the `blocks` blocks of a
// floppy of `size` bytes.
Refusal BlockBeyond(int user, const std::string& fileName, int block, int blocks,
                    std::int64_t size) {
  // Values must follow the order of the tuple. Those that do not belong to this kind are expected
  // to be empty or zero, so a refusal with stray details fails the comparison.
  return {TExtractRefusalKind::kBlockBeyond, "", 0, 0, user, fileName, block, blocks, size};
}
Refusal NoSuchSlot(const std::string& image, int slots, int slot) {
  return {TExtractRefusalKind::kNoSuchSlot, image, slots, slot, 0, "", 0, 0, 0};
}
Refusal NamesSource(const std::string& output) {
  return {TExtractRefusalKind::kNamesSource, output, 0, 0, 0, "", 0, 0, 0};
}

class FloppyExtractTest : public ::testing::Test {
 protected:
  std::vector<Refusal> Extract(int slot, std::int64_t size,
                               std::optional<std::string> system = std::nullopt) {
    // An empty result means that nothing was refused. A TIoFailure is not caught here and reaches
    // the test.
    return Fields(ExtractFloppy({dir_.Name("card.hdd"), slot, dir_.Name("out.fdd"), system, size}));
  }

  TTempDir dir_;
};

TEST_F(FloppyExtractTest, SystemAreaFromTheBootAreaDataFromTheSlot) {
  // Block 389 is the last that fits: 839680 - 40960 leaves 798720 bytes, or 390 blocks of 2048,
  // numbered from 0.
  Bytes second = DataArea({{0, "A", "COM", 0, 8, {2, 389}}}, 803840);
  second[803839] = 0x42;  // beyond every floppy: never copied
  // Slot 1 has no files, so taking the data from the wrong slot would be noticed.
  const Bytes image = Image({DataArea({}, 803840), second});
  WriteBytes(dir_.Name("card.hdd"), image);
  ASSERT_EQ(Extract(2, 839680), std::vector<Refusal>{});
  const Bytes floppy = ReadBytes(dir_.Name("out.fdd"));
  ASSERT_EQ(floppy.size(), 839680u);
  EXPECT_EQ(Slice(floppy, 0, 40960), Slice(image, 1024, 40960));
  EXPECT_EQ(Slice(floppy, 40960, 798720), Slice(second, 0, 798720));
}

TEST_F(FloppyExtractTest, SystemAreaFromAnotherFloppy) {
  // The smaller floppy has 778240 bytes after its system area, which is 380 blocks, so 379 is the
  // highest block allowed.
  const Bytes slot = DataArea({{0, "A", "COM", 0, 8, {2, 379}}}, 803840);
  WriteBytes(dir_.Name("card.hdd"), Image({slot}));
  // This seed differs from that of the image's boot area, so the comparison below tells which of
  // the two was used.
  const Bytes system = PatternBytes(819200, 9);
  WriteBytes(dir_.Name("system.fdd"), system);
  ASSERT_EQ(Extract(1, 819200, dir_.Name("system.fdd")), std::vector<Refusal>{});
  const Bytes floppy = ReadBytes(dir_.Name("out.fdd"));
  ASSERT_EQ(floppy.size(), 819200u);
  EXPECT_EQ(Slice(floppy, 0, 40960), Slice(system, 0, 40960));
  EXPECT_EQ(Slice(floppy, 40960, 778240), Slice(slot, 0, 778240));
}

TEST_F(FloppyExtractTest, RefusalsNameTheFilesAndWriteNothing) {
  // BIG.DAT has two blocks beyond the smaller floppy but is reported once, with 380. The larger
  // floppy holds blocks up to 389, so there only LAST with block 391 is refused.
  const Bytes slot = DataArea({{0, "FITS", "COM", 0, 8, {2, 379}},
                               {2, "BIG", "DAT", 0, 0x80, {100, 380, 381}},
                               {0, "LAST", "", 0, 8, {391}}},
                              803840);
  WriteBytes(dir_.Name("card.hdd"), Image({slot, slot}));
  // An earlier output with known bytes shows whether a refused extraction touched it.
  WriteBytes(dir_.Name("out.fdd"), Bytes{1, 2, 3});
  // Each file with a block beyond the floppy, by its first such block.
  EXPECT_EQ(Extract(2, 819200), (std::vector<Refusal>{BlockBeyond(2, "BIG.DAT", 380, 380, 819200),
                                                      BlockBeyond(0, "LAST", 391, 380, 819200)}));
  EXPECT_EQ(Extract(1, 839680), (std::vector<Refusal>{BlockBeyond(0, "LAST", 391, 390, 839680)}));
  EXPECT_EQ(Extract(3, 839680), (std::vector<Refusal>{NoSuchSlot(dir_.Name("card.hdd"), 2, 3)}));
  EXPECT_EQ(ReadBytes(dir_.Name("out.fdd")), (Bytes{1, 2, 3}));
  // The listing would also reveal a temporary file left behind.
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"card.hdd", "out.fdd"}));
}

TEST_F(FloppyExtractTest, OutputThatNamesTheImageIsRefused) {
  const Bytes image = Image({DataArea({}, 803840)});
  WriteBytes(dir_.Name("card.hdd"), image);
  // Called directly because Extract always writes to out.fdd.
  EXPECT_EQ(Fields(ExtractFloppy(
                {dir_.Name("card.hdd"), 1, dir_.Name("card.hdd"), std::nullopt, 839680})),
            (std::vector<Refusal>{NamesSource(dir_.Name("card.hdd"))}));
  EXPECT_EQ(ReadBytes(dir_.Name("card.hdd")), image);
}

TEST_F(FloppyExtractTest, AnOutputThatIsADirectoryFailsBeforeAnythingIsRead) {
  // The image is no image at all: reading it would refuse the slot instead.
  WriteBytes(dir_.Name("card.hdd"), Bytes{1});
  std::filesystem::create_directory(dir_.Name("out.fdd"));
  try {
    Extract(1, 839680);
    FAIL() << "no failure";
  } catch (const TIoFailure& failure) {
    // The code alone does not say what was found under the name; the reason carries the kind of
    // file.
    EXPECT_EQ(failure.Code(), kErrNotAFile);
    EXPECT_EQ(failure.Reason().fileKind, TFileKind::kDirectory);
    EXPECT_EQ(failure.FileName(), dir_.Name("out.fdd"));
  }
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"card.hdd", "out.fdd"}));
}

TEST_F(FloppyExtractTest, ShortSystemFloppyFailsAndLeavesTheEarlierOutput) {
  WriteBytes(dir_.Name("card.hdd"), Image({DataArea({}, 803840)}));
  // The system area needs 40960 bytes and this file has only 1000.
  WriteBytes(dir_.Name("short.fdd"), PatternBytes(1000, 3));
  WriteBytes(dir_.Name("out.fdd"), Bytes{7});
  try {
    Extract(1, 839680, dir_.Name("short.fdd"));
    FAIL() << "no failure";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
  }
  // The failure must leave the old output whole, so it may not be emptied or partly overwritten
  // before the system area has been read.
  EXPECT_EQ(ReadBytes(dir_.Name("out.fdd")), Bytes{7});
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"card.hdd", "out.fdd", "short.fdd"}));
}

}  // namespace
}  // namespace morvane
