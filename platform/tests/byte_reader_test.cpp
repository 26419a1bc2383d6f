#include "platform/byte_reader.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/tests/file_kind_fixtures.h"
#include "platform/text_file.h"
#include "testing/io_failure_code.h"
#include "testing/temp_dir.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace morvane {
namespace {

using testing::FailureCode;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

TEST(ByteReaderTest, ReadsBlocksAndFailsPastTheEnd) {
  TTempDir dir;
  WriteBytes(dir.Name("src"), PatternBytes(10, 1));
  TByteReader reader(dir.Name("src"));
  EXPECT_EQ(reader.Size(), 10);
  std::array<std::byte, 4> block{};
  reader.Skip(3);
  reader.ReadExact(block);
  EXPECT_EQ(std::to_integer<int>(block[0]), PatternBytes(10, 1)[3]);
  // Seven of the ten bytes are used up, so three are left for a block of four.
  EXPECT_EQ(FailureCode([&] { reader.ReadExact(block); }), kErrReadBeyondEnd);
  reader.Close();
}

TEST(ByteReaderTest, ReadsAtAnOffsetAndFailsPastTheEnd) {
  TTempDir dir;
  const std::vector<std::uint8_t> bytes = PatternBytes(1000, 2);
  WriteBytes(dir.Name("src"), bytes);
  TByteReader reader(dir.Name("src"));
  std::array<std::byte, 4> block{};
  // The offsets go back as well as forward, so each read must depend on its own offset and not on
  // where the last one ended. 996 + 4 = 1000 ends exactly at the end of the file and must still
  // succeed.
  for (std::int64_t offset : {700, 0, 996}) {
    reader.ReadAt(offset, block);
    for (std::size_t i = 0; i < block.size(); ++i) {
      EXPECT_EQ(std::to_integer<int>(block[i]), bytes[static_cast<std::size_t>(offset) + i])
          << offset;
    }
  }
  // A block that begins inside the file and ends past it, one past the end,
  // and a negative offset.
  for (std::int64_t offset : {997, 1000, 5000, -1}) {
    EXPECT_EQ(FailureCode([&] { reader.ReadAt(offset, block); }), kErrReadBeyondEnd) << offset;
  }
}

// A read beyond 4 GiB reaches its bytes (a 32-bit offset would wrap).
TEST(ByteReaderTest, ReadsAtAnOffsetBeyondFourGiB) {
  TTempDir dir;
  const std::int64_t fiveGiB = std::int64_t{5} << 30;
  // The extra byte makes offset 5 GiB the last one inside the file.
  testing::MakeSizedFile(dir.Name("big.hdd"), fiveGiB + 1);
  {
    // Opening for both reading and writing keeps the file's length; a stream opened for output
    // alone would cut it to nothing. The block closes the stream, so the byte is in the file
    // before the reader opens it.
    std::fstream file(dir.Name("big.hdd"), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(fiveGiB);
    file.put('\x5A');
  }
  TByteReader reader(dir.Name("big.hdd"));
  std::array<std::byte, 1> block{};
  // Cut to 32 bits, this offset would become 1 GiB, which is inside the file too: the read would
  // succeed, and only the byte's value tells the difference.
  reader.ReadAt(fiveGiB, block);
  EXPECT_EQ(std::to_integer<int>(block[0]), 0x5A);
}

TEST(ByteReaderTest, SizeIsSixtyFourBits) {
  TTempDir dir;
  // 3 GiB does not fit in a signed 32-bit integer.
  const std::int64_t threeGiB = std::int64_t{3} << 30;
  testing::MakeSizedFile(dir.Name("big.fdd"), threeGiB);
  EXPECT_EQ(TByteReader(dir.Name("big.fdd")).Size(), threeGiB);
}

TEST(ByteReaderTest, OpenFailuresCarryTheProgramsCodes) {
  TTempDir dir;
  WriteBytes(dir.Name("file"), PatternBytes(4, 1));
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {dir.Name("missing.fdd"), kErrFileNotFound},
      {dir.DirectoryName(), kErrNotAFile},  // a directory where a file is expected
      {"", kErrInvalidFileName},
      {dir.Name("file") + "/inner.fdd", kErrSystem},  // a path through a file: ENOTDIR
      {dir.Name(std::string(300, 'n')), kErrInvalidFileName},
  };
  // The name goes into the message because the cases share one assertion.
  for (const auto& c : cases) {
    EXPECT_EQ(FailureCode([&] { TByteReader reader(c.name); }), c.code) << c.name;
  }
}

TEST(ByteReaderTest, FailuresNameTheStepAndTheFile) {
  TTempDir dir;
  WriteBytes(dir.Name("short.fdd"), PatternBytes(4, 1));
  try {
    TByteReader reader(dir.Name("missing.fdd"));
    ADD_FAILURE() << "opened a missing file";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrFileNotFound);
    EXPECT_EQ(failure.SystemError(), ENOENT);
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kOpening, .name = dir.Name("missing.fdd")}));
    EXPECT_EQ(failure.FileName(), dir.Name("missing.fdd"));
  }
  TByteReader reader(dir.Name("short.fdd"));
  try {
    reader.Skip(5);
    ADD_FAILURE() << "read past the end";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrReadBeyondEnd);
    EXPECT_EQ(failure.SystemError(), 0);
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kReading, .name = dir.Name("short.fdd")}));
    EXPECT_EQ(failure.FileName(), dir.Name("short.fdd"));
  }
}

// Only regular files and block devices are read; anything else is refused
// when it is opened, without waiting for a writer (a FIFO) or reading an
// endless device.
TEST(ByteReaderTest, RefusesWhatIsNeitherAFileNorABlockDevice) {
  TTempDir dir;
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
    TFileKind kind;
  } cases[] = {
      {"dir.fdd", [](const std::string& n) { return std::filesystem::create_directory(n); },
       TFileKind::kDirectory},
      {"fifo.fdd", testing::MakeFifo, TFileKind::kFifo},
      {"socket.fdd", testing::MakeSocket, TFileKind::kSocket},
      {"zero.fdd", testing::MakeZeroDeviceNode, TFileKind::kCharacterDevice},
  };
  // Only the super-user makes a device node; the other kinds are made by
  // anyone, and are checked whoever runs the test.
  bool deviceMade = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make(dir.Name(c.name))) {
      ASSERT_EQ(std::string(c.name), "zero.fdd") << "cannot be made here";
      deviceMade = false;
      continue;
    }
    try {
      TByteReader reader(dir.Name(c.name));
      ADD_FAILURE() << "opened";
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrNotAFile);
      EXPECT_EQ(failure.Step(), (TIoStep{.kind = TIoStepKind::kOpening, .name = dir.Name(c.name)}));
      EXPECT_EQ(failure.Reason().fileKind, c.kind);
      EXPECT_EQ(failure.Reason().need, TFileNeed::kReadable);
    }
  }
  if (!deviceMade) GTEST_SKIP() << "the character device case needs root to make its node";
}

// A hint to read ahead fails nothing and changes no byte read: not on a
// file, with ranges past its end or of no length, nor on what cannot be
// opened (nothing there, a directory, a FIFO no one writes, which must not
// be waited on), nor on a closed reader.
TEST(ByteReaderTest, AHintToReadAheadFailsNothing) {
  TTempDir dir;
  const std::vector<std::uint8_t> bytes = PatternBytes(20000, 5);
  WriteBytes(dir.Name("a.fdd"), bytes);
  ASSERT_TRUE(testing::MakeFifo(dir.Name("fifo.fdd")));
  std::filesystem::create_directory(dir.Name("dir.fdd"));
  const std::vector<TByteRange> ranges{{0, 4096}, {16384, 4096}, {19999, 100000}, {-5, 10}, {7, 0}};
  for (const char* name : {"a.fdd", "missing.fdd", "dir.fdd", "fifo.fdd"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(WillRead(dir.Name(name), ranges));
  }
  TByteReader reader(dir.Name("a.fdd"));
  for (const TByteRange& range : ranges)
    EXPECT_NO_THROW(reader.WillRead(range.offset, range.count));
  std::vector<std::byte> read(bytes.size());
  reader.ReadAt(0, read);
  EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin(), [](std::byte a, std::uint8_t b) {
    return std::to_integer<std::uint8_t>(a) == b;
  }));
  reader.Close();
  EXPECT_NO_THROW(reader.WillRead(0, 4096));
}

TEST(ByteReaderTest, BlockDeviceIsReadWithItsTrueSize) {
  TTempDir dir;
  testing::LoopDevice loop(dir, 3 * 1024 * 1024);
  if (loop.Node().empty()) GTEST_SKIP() << "needs root and a free loop device";
  // The pattern goes in through the backing file and is read back through the device node.
  WriteBytes(dir.Name("loop-backing.img"), PatternBytes(3 * 1024 * 1024, 5));
  TByteReader card(loop.Node());
  EXPECT_EQ(card.Size(), 3 * 1024 * 1024) << "stat alone gives a block device the size 0";
  std::array<std::byte, 1024> mbr{};
  card.ReadExact(mbr);
  // The expected byte comes from a shorter pattern with the same second argument, which relies on
  // the start of a pattern not depending on its length.
  EXPECT_EQ(std::to_integer<int>(mbr[1000]), PatternBytes(1024, 5)[1000]);
  card.Close();
}

TEST(TextFileTest, LinesEndWithCarriageReturnAndLineFeed) {
  TTempDir dir;
  TOutputFile list(dir.Name("list.txt"));
  WriteTextLines(list, {"work.hdd", "", "   MBR  диск.img"});
  // Until Commit nothing bears the final name, so the list can be read back only after it.
  list.Commit();
  const std::string text = "work.hdd\r\n\r\n   MBR  диск.img\r\n";
  EXPECT_EQ(ReadBytes(dir.Name("list.txt")), std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(FileExistsTest, FilesOnly) {
  TTempDir dir;
  WriteBytes(dir.Name("a.fdd"), {});
  EXPECT_TRUE(FileExists(dir.Name("a.fdd")));
  EXPECT_FALSE(FileExists(dir.Name("b.fdd")));
  // The directory exists, but the answer is about files, so it must be false.
  EXPECT_FALSE(FileExists(dir.DirectoryName()));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace morvane
