/*
 * Checks reading, whole-file output, text lines and the file-exists query against real files in a
 * temporary directory that each test makes for itself. Failures are compared by code, through a
 * helper that runs an action and turns its exception into a number. The output tests look at two
 * things after each outcome: the bytes under the final name, and the directory listing, which
 * would betray a temporary file left behind.
 */
#include "platform/byte_file.h"

#include <array>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/text_file.h"
#include "testing/temp_dir.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#endif

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Returns 0 when the action throws nothing, so a missing failure shows up as a code mismatch. An
// exception of another type is not caught and fails the test by itself.
int FailureCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoFailure& failure) {
    return failure.Code();
  }
  return 0;
}

TEST(ByteReaderTest, ReadsBlocksAndFailsPastTheEnd) {
  TempDir dir;
  WriteBytes(dir.Name("src"), PatternBytes(10, 1));
  ByteReader reader(dir.Name("src"));
  EXPECT_EQ(reader.Size(), 10);
  std::array<std::byte, 4> block{};
  reader.Skip(3);
  reader.ReadExact(block);
  // Skip(3) moves the position, so the block covers bytes 3 to 6 and starts with pattern byte 3.
  EXPECT_EQ(std::to_integer<int>(block[0]), PatternBytes(10, 1)[3]);
  // Three bytes remain after 3 + 4 of 10, so a block of four must fail as a whole instead of
  // coming back short.
  EXPECT_EQ(FailureCode([&] { reader.ReadExact(block); }), kErrReadBeyondEnd);
  reader.Close();
}

TEST(ByteReaderTest, SizeIsSixtyFourBits) {
  TempDir dir;
  // 3 GiB is 3221225472, above the signed 32-bit maximum of 2147483647; a size kept in an int
  // would come out negative.
  const std::int64_t threeGiB = std::int64_t{3} << 30;
  testing::MakeSizedFile(dir.Name("big.fdd"), threeGiB);
  EXPECT_EQ(ByteReader(dir.Name("big.fdd")).Size(), threeGiB);
}

TEST(ByteReaderTest, OpenFailuresCarryTheProgramsCodes) {
  TempDir dir;
  WriteBytes(dir.Name("file"), PatternBytes(4, 1));
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {dir.Name("missing.fdd"), kErrFileNotFound},
      {dir.DirectoryName(), kErrAccessDenied},  // a directory where a file is expected
      {"", kErrInvalidFileName},
#ifndef _WIN32
      {dir.Name("file") + "/inner.fdd", kErrInvalidFileName},  // a path through a file
      {dir.Name(std::string(300, 'n')), kErrInvalidFileName},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureCode([&] { ByteReader reader(c.name); }), c.code) << c.name;
  }
}

TEST(OutputFileTest, CommitReplacesAnEarlierFileWhole) {
  TempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  OutputFile output(dir.Name("out.hdd"));
  const std::vector<std::uint8_t> fresh = PatternBytes(100, 2);
  output.Write(std::as_bytes(std::span(fresh)));
  output.Fill(std::byte{0xE5}, 3);
  // By now 103 bytes have been handed to the output, yet the final name must still give the
  // earlier 5000.
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(5000, 1)) << "replaced before Commit";
  output.Commit();

  std::vector<std::uint8_t> expected = fresh;
  expected.insert(expected.end(), 3, 0xE5);
  // The new content is shorter than the old, so a tail of the earlier file would show here.
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), expected);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

TEST(OutputFileTest, WithoutCommitTheEarlierFileStaysAndNoTraceRemains) {
  TempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  {
    OutputFile output(dir.Name("out.hdd"));
    // The inner block ends without Commit, so the destructor has to discard what was written.
    output.Fill(std::byte{0}, 100000);
  }
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(5000, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

TEST(OutputFileTest, FailuresCarryTheProgramsCodesAndLeaveNoTrace) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sub.hdd");
  EXPECT_EQ(FailureCode([&] { OutputFile(dir.Name("none") + "/out.hdd"); }), kErrFileNotFound);
  EXPECT_EQ(FailureCode([&] { OutputFile(""); }), kErrInvalidFileName);
  // The output names a directory: found only when the file is put in place.
  EXPECT_EQ(FailureCode([&] { OutputFile(dir.Name("sub.hdd")).Commit(); }), kErrAccessDenied);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"sub.hdd"});
}

#ifndef _WIN32
TEST(OutputFileTest, NewFileGetsThePermissionsOfAPlainlyCreatedFile) {
  TempDir dir;
  // The directory is shared by the rounds, so the second and third replace the file of the round
  // before and must still get the mode of their own mask: 022 gives 0644, 077 gives 0600, 002
  // gives 0664.
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    mode_t previous = ::umask(mask);
    // The mask belongs to the whole process, so it is put back before the assertion that can leave
    // the test early.
    OutputFile output(dir.Name("out.hdd"));
    output.Commit();
    ::umask(previous);
    struct stat status;
    ASSERT_EQ(::stat(dir.Name("out.hdd").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST(OutputFileTest, UnwritableDirectoryIsAccessDenied) {
  TempDir dir;
  std::string output = dir.Name("out.hdd");
  if (::geteuid() == 0) {
    // Permissions do not bind the super-user; sysfs refuses new files to anyone.
    if (!std::filesystem::is_directory("/sys/kernel"))
      GTEST_SKIP() << "no directory to refuse root";
    output = "/sys/kernel/out.hdd";
  } else {
    std::filesystem::permissions(
        dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  EXPECT_EQ(FailureCode([&] { OutputFile file(output); }), kErrAccessDenied);
  EXPECT_EQ(IoFailure(kErrAccessDenied).UserText(), "File access denied.");
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write over the
    // limit returns an error that the code under test can report.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again in the destructor.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // The handler comes back after the limit, so no write meets the low limit with the signal's
    // earlier action in force.
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(OutputFileTest, WriteThatCannotCompleteIsDiskFullAndLeavesTheEarlierFile) {
  TempDir dir;
  WriteBytes(dir.Name("out.txt"), PatternBytes(50, 1));
  {
    FileSizeLimit limit(4096);
    // The line of 10000 characters cannot fit in 4096 bytes, so the write fails partway, before
    // the earlier file may be replaced.
    EXPECT_EQ(FailureCode([&] { WriteTextFile(dir.Name("out.txt"), {std::string(10000, 'x')}); }),
              kErrDiskFull);
  }
  EXPECT_EQ(ReadBytes(dir.Name("out.txt")), PatternBytes(50, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.txt"});
}
#endif

TEST(TextFileTest, LinesEndWithCarriageReturnAndLineFeed) {
  TempDir dir;
  WriteTextFile(dir.Name("list.txt"), {"work.hdd", "", "   MBR  диск.img"});
  // The empty line still gets its own line end, spaces are kept as given, and the non-ASCII name
  // passes through byte for byte.
  const std::string text = "work.hdd\r\n\r\n   MBR  диск.img\r\n";
  EXPECT_EQ(ReadBytes(dir.Name("list.txt")), std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(FileExistsTest, FilesOnly) {
  TempDir dir;
  // An empty file counts as existing.
  WriteBytes(dir.Name("a.fdd"), {});
  EXPECT_TRUE(FileExists(dir.Name("a.fdd")));
  EXPECT_FALSE(FileExists(dir.Name("b.fdd")));
  EXPECT_FALSE(FileExists(dir.DirectoryName()));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace morvane
