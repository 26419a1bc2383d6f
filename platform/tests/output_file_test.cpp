#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/text_file.h"
#include "testing/io_failure_code.h"
#include "testing/temp_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/tests/file_kind_fixtures.h"
#include "testing/child_wait.h"

namespace morvane {
namespace {

using testing::AllocatedBytes;
using testing::FailureCode;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

void WritePattern(TOutputFile& output, std::int64_t size, unsigned seed) {
  const std::vector<std::uint8_t> bytes = PatternBytes(size, seed);
  output.Write(std::as_bytes(std::span(bytes)));
}

// Every behaviour of the output holds for both kinds of temporary file.
class OutputFileTest : public ::testing::TestWithParam<TTemporaryFile> {};

INSTANTIATE_TEST_SUITE_P(TTemporaryFiles, OutputFileTest,
                         ::testing::Values(TTemporaryFile::kUnnamed, TTemporaryFile::kNamed),
                         [](const ::testing::TestParamInfo<TTemporaryFile>& param) {
                           return param.param == TTemporaryFile::kUnnamed ? "Unnamed" : "Named";
                         });

TEST_P(OutputFileTest, CommitReplacesAnEarlierFileWhole) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  TOutputFile output(dir.Name("out.hdd"), GetParam());
  WritePattern(output, 100, 2);
  output.Fill(std::byte{0xE5}, 3);
  EXPECT_EQ(output.BytesWritten(), 103);
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(5000, 1)) << "replaced before Commit";
  output.Commit();

  // The new output is shorter, 103 bytes against 5000, so a file overwritten in place without
  // truncation would show old bytes after the new ones.
  std::vector<std::uint8_t> expected = PatternBytes(100, 2);
  expected.insert(expected.end(), 3, 0xE5);
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), expected);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

TEST_P(OutputFileTest, WithoutCommitTheEarlierFileStaysAndNoTraceRemains) {
  TTempDir dir;
  WriteBytes(dir.Name("out.hdd"), PatternBytes(5000, 1));
  {
    TOutputFile output(dir.Name("out.hdd"), GetParam());
    output.Fill(std::byte{0}, 100000);
    // An unnamed temporary file shows no name at all while it is written.
    const std::size_t names = dir.Listing().size();
    // The count follows what the object reports, not the parameter: a named file is accepted even
    // where kUnnamed was asked for, while kNamed must give a named one.
    EXPECT_EQ(names, output.TemporaryIsNamed() ? 2u : 1u);
    if (GetParam() == TTemporaryFile::kNamed) {
      EXPECT_TRUE(output.TemporaryIsNamed());
    }
  }
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(5000, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

TEST_P(OutputFileTest, FailuresNameTheStepAndLeaveNoTrace) {
  TTempDir dir;
  const struct {
    std::string name;
    int code;
    TIoStep step;
  } cases[] = {
      {dir.Name("none") + "/out.hdd",
       kErrFileNotFound,
       {.kind = TIoStepKind::kCreatingTemporary, .name = dir.Name("none") + "/"}},
      {"", kErrInvalidFileName, {.kind = TIoStepKind::kWriting, .name = ""}},
      {dir.Name(std::string(300, 'n')),
       kErrInvalidFileName,
       {.kind = TIoStepKind::kWriting, .name = dir.Name(std::string(300, 'n'))}},
  };
  for (const auto& c : cases) {
    try {
      TOutputFile output(c.name, GetParam());
      ADD_FAILURE() << "created " << c.name;
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), c.code) << c.name;
      EXPECT_EQ(failure.Step(), c.step);
      EXPECT_EQ(failure.FileName(), c.name);
    }
  }
  EXPECT_TRUE(dir.Listing().empty());
}

// A directory, a device, a FIFO or a socket under the output's name is
// refused before anything is created, and what it is is said.
TEST_P(OutputFileTest, OnlyARegularFileIsReplaced) {
  TTempDir dir;
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
    TFileKind kind;
  } cases[] = {
      {"dir.hdd", [](const std::string& n) { return std::filesystem::create_directory(n); },
       TFileKind::kDirectory},
      {"fifo.hdd", testing::MakeFifo, TFileKind::kFifo},
      {"socket.hdd", testing::MakeSocket, TFileKind::kSocket},
      {"zero.hdd", testing::MakeZeroDeviceNode, TFileKind::kCharacterDevice},
  };
  // Only the super-user makes a device node; the other kinds are made by
  // anyone, and are checked whoever runs the test.
  bool deviceMade = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.make(dir.Name(c.name))) {
      ASSERT_EQ(std::string(c.name), "zero.hdd") << "cannot be made here";
      deviceMade = false;
      continue;
    }
    const std::vector<std::string> before = dir.Listing();
    std::optional<TIoFailure> problem = OutputProblem(dir.Name(c.name));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->Code(), kErrNotAFile);
    EXPECT_EQ(problem->Reason().fileKind, c.kind);
    EXPECT_EQ(problem->Reason().need, TFileNeed::kReplaceable);
    EXPECT_EQ(FailureCode([&] { TOutputFile output(dir.Name(c.name), GetParam()); }), kErrNotAFile);
    EXPECT_EQ(dir.Listing(), before);
  }
  std::filesystem::path node = dir.Path() / "zero.hdd";
  if (std::filesystem::exists(node)) {
    EXPECT_TRUE(std::filesystem::is_character_file(node));
  }
  if (!deviceMade) GTEST_SKIP() << "the character device case needs root to make its node";
}

TEST_P(OutputFileTest, BlockDeviceIsNotReplaced) {
  TTempDir dir;
  testing::LoopDevice loop(dir, 1024 * 1024);
  if (loop.Node().empty()) GTEST_SKIP() << "needs root and a free loop device";
  EXPECT_EQ(FailureCode([&] { TOutputFile output(loop.Node(), GetParam()); }), kErrNotAFile);
  EXPECT_TRUE(std::filesystem::is_block_file(loop.Node())) << "the node stays a node";
}

// A symbolic link is followed: the target is replaced, the temporary file
// lies in the target's directory, and the link stays a link.
TEST_P(OutputFileTest, SymbolicLinkIsFollowed) {
  TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "cards");
  WriteBytes(dir.Name("cards/work.hdd"), PatternBytes(5000, 1));
  // Link targets are relative to the directory of the link. The second link points at a file that
  // does not exist yet, so committing through it has to create cards/new.hdd.
  std::filesystem::create_symlink("cards/work.hdd", dir.Path() / "link.hdd");
  std::filesystem::create_symlink("cards/new.hdd", dir.Path() / "dangling.hdd");
  for (const char* name : {"link.hdd", "dangling.hdd"}) {
    TOutputFile output(dir.Name(name), GetParam());
    WritePattern(output, 300, 2);
    if (output.TemporaryIsNamed()) {
      // Two entries in both rounds: first work.hdd and its temporary file, then work.hdd and the
      // temporary file for new.hdd, which does not exist until Commit.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "cards"),
                              std::filesystem::directory_iterator()),
                2)
          << "the temporary file lies beside the target";
    }
    output.Commit();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / name));
  }
  EXPECT_EQ(ReadBytes(dir.Name("cards/work.hdd")), PatternBytes(300, 2));
  EXPECT_EQ(ReadBytes(dir.Name("cards/new.hdd")), PatternBytes(300, 2));
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"cards", "dangling.hdd", "link.hdd"}));
}

TEST_P(OutputFileTest, ReplacedFileKeepsItsPermissionsAndOwner) {
  TTempDir dir;
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}, mode_t{0755}}) {
    WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
    ::chmod(dir.Name("out.hdd").c_str(), mode);
    const bool root = ::geteuid() == 0;
    if (root) {
      // A file created afresh by root would belong to root, so ids unlike root's show that the
      // owner was carried over.
      ASSERT_EQ(::chown(dir.Name("out.hdd").c_str(), 4321, 8765), 0);
    }
    if (mode == 0444 && !root) continue;  // refused; see the next test
    TOutputFile output(dir.Name("out.hdd"), GetParam());
    output.Commit();
    struct stat status;
    ASSERT_EQ(::stat(dir.Name("out.hdd").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    if (root) {
      EXPECT_EQ(status.st_uid, 4321u);
      EXPECT_EQ(status.st_gid, 8765u);
    }
  }
}

TEST_P(OutputFileTest, NewFileGetsThePermissionsOfAPlainlyCreatedFile) {
  TTempDir dir;
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    // An existing file would hand on its own permissions, so each round starts without one. In the
    // first round there may be nothing to remove, which std::filesystem::remove does not treat as
    // an error.
    std::filesystem::remove(dir.Path() / "out.hdd");
    // The mask belongs to the whole process, so it is put back before the checks, where a failed
    // ASSERT would leave the test early.
    mode_t previous = ::umask(mask);
    TOutputFile output(dir.Name("out.hdd"), GetParam());
    output.Commit();
    ::umask(previous);
    struct stat status;
    ASSERT_EQ(::stat(dir.Name("out.hdd").c_str(), &status), 0);
    // Mask 022 gives 0666 & ~022 = 0644, mask 077 gives 0600 and mask 002 gives 0664.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

// The status of a child as the user "nobody" that may not even search the
// test's directory: a parent of the temporary directory is closed to that
// user, and a refusal would prove nothing.
constexpr int kOutOfReach = 97;

// Runs the action in a child process that runs as the user "nobody"
// (without the super-user's groups) and returns the child's exit status, or
// kOutOfReach when that user may not search `directory`; -1 when it cannot be
// done (not root).
int RunAsNobody(const std::filesystem::path& directory, const std::function<int()>& action) {
  if (::geteuid() != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) return -1;
  // The child leaves through _exit on each path, so it neither carries on with the parent's tests
  // nor runs its exit handlers and flushes its copied stdio buffers.
  if (child == 0) {
    // Groups and group id go first: after setuid the process is no longer root and may not change
    // them. The status 99, like 97 and 98, stays apart from the 0 and 1 that the actions return.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    if (::access(directory.c_str(), X_OK) != 0) ::_exit(kOutOfReach);
    ::_exit(action());
  }
  const int status = testing::WaitForChildEnd(child, "the child running as user 65534");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A write-protected earlier output is refused as a shell redirect refuses
// it; the super-user, whom a redirect lets through, replaces it.
TEST_P(OutputFileTest, WriteProtectedOutputIsRefusedToAUserWhoMayNotWriteIt) {
  // The directory is opened to all users below, so that the refusal comes from the file's own bits
  // and not from the directory's.
  TTempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  WriteBytes(dir.Name("out.hdd"), PatternBytes(10, 1));
  ::chmod(dir.Name("out.hdd").c_str(), 0444);
  const TTemporaryFile kind = GetParam();
  // The output is constructed but not committed: the refusal has to come from the constructor, and
  // 0 means that nothing was thrown. The super-user's attempt is therefore dropped, and the
  // earlier content is still there at the end.
  auto attempt = [&]() {
    return FailureCode([&] { TOutputFile output(dir.Name("out.hdd"), kind); });
  };
  if (::geteuid() == 0) {
    const int status =
        RunAsNobody(dir.Path(), [&] { return attempt() == kErrAccessDenied ? 0 : 1; });
    if (status == kOutOfReach) GTEST_SKIP() << dir.Path() << " is out of reach of user 65534";
    EXPECT_EQ(status, 0) << "a user refused by the file's permission bits";
    EXPECT_EQ(attempt(), 0) << "the super-user, as with a shell redirect";
  } else {
    EXPECT_EQ(attempt(), kErrAccessDenied);
  }
  EXPECT_EQ(ReadBytes(dir.Name("out.hdd")), PatternBytes(10, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.hdd"});
}

TEST_P(OutputFileTest, UnwritableDirectoryIsAccessDenied) {
  TTempDir dir;
  // Mode 0555 lets the directory be searched but not written, so creating the temporary file is
  // what fails. The outer directory is opened to all so that the child can get this far.
  std::filesystem::create_directory(dir.Path() / "locked");
  ::chmod((dir.Path() / "locked").c_str(), 0555);
  ::chmod(dir.Path().c_str(), 0777);
  const std::string name = dir.Name("locked/out.hdd");
  const TTemporaryFile kind = GetParam();
  auto attempt = [&]() { return FailureCode([&] { TOutputFile output(name, kind); }); };
  if (::geteuid() == 0) {
    const int status =
        RunAsNobody(dir.Path() / "locked", [&] { return attempt() == kErrAccessDenied ? 0 : 1; });
    if (status == kOutOfReach) GTEST_SKIP() << dir.Path() << " is out of reach of user 65534";
    EXPECT_EQ(status, 0) << "a user refused by the directory's permission bits";
  } else {
    EXPECT_EQ(attempt(), kErrAccessDenied);
  }
}

// Limits the size of files this process may write, with SIGXFSZ ignored as
// the front ends ignore it.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
  // the soft one again without being root.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit goes back before the handler, so the lowered limit is not in force at a moment when
  // SIGXFSZ could end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

// A write over the limit is no full disk: the system's own text is kept.
TEST_P(OutputFileTest, WriteOverTheFileSizeLimitFailsAndLeavesTheEarlierFile) {
  TTempDir dir;
  WriteBytes(dir.Name("out.txt"), PatternBytes(50, 1));
  try {
    FileSizeLimit limit(4096);
    TOutputFile output(dir.Name("out.txt"), GetParam());
    output.Fill(std::byte{'x'}, 10000);
    ADD_FAILURE() << "wrote past the limit";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrSystem);
    EXPECT_EQ(failure.SystemError(), EFBIG);
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kWritingTemporary, .name = dir.Name("out.txt")}));
  }
  EXPECT_EQ(ReadBytes(dir.Name("out.txt")), PatternBytes(50, 1));
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.txt"});
}

// A copy with holes gives the source's bytes, of its length even when a hole
// ends it, and takes the room of its data only: holes and blocks of zeros
// written as zeros become holes.
TEST_P(OutputFileTest, CopyWithHolesKeepsTheBytesAndLeavesHoles) {
  TTempDir dir;
  constexpr std::int64_t kMiB = 1 << 20;
  const std::string source = dir.Name("sparse.fdd");
  testing::MakeSizedFile(source, 6 * kMiB + 100);
  const bool makesHoles = AllocatedBytes(source) < kMiB;
  testing::WriteBytesAt(source, 0, PatternBytes(3000, 1));
  testing::WriteBytesAt(source, 2 * kMiB, std::vector<std::uint8_t>(kMiB, 0));  // zeros written out
  testing::WriteBytesAt(source, 4 * kMiB - 5, PatternBytes(10, 2));  // across a block's edge
  const std::vector<std::uint8_t> whole = ReadBytes(source);
  const struct {
    std::int64_t offset;
    std::int64_t count;  // from the offset on
  } cases[] = {{0, 6 * kMiB + 100}, {1000, 4 * kMiB}, {4 * kMiB - 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::filesystem::remove(dir.Name("copy.fdd"));
    TByteReader reader(source);
    TOutputFile output(dir.Name("copy.fdd"), GetParam());
    std::vector<std::byte> block(static_cast<std::size_t>(kMiB / 4));
    CopyBytesAtWithHoles(reader, c.offset, output, c.count, block);
    EXPECT_EQ(output.BytesWritten(), c.count);
    output.Commit();
    const auto first = whole.begin() + static_cast<std::ptrdiff_t>(c.offset);
    EXPECT_TRUE(ReadBytes(dir.Name("copy.fdd")) ==
                std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(c.count)));
    if (makesHoles) {
      EXPECT_LT(AllocatedBytes(dir.Name("copy.fdd")), 64 * 1024);
    }
  }
  if (!makesHoles) GTEST_SKIP() << "the file system of the temporary directory makes no holes";
}

// A source shorter than the bytes to copy fails with a read past its end,
// whether a hole or data ends it.
TEST(CopyWithHolesTest, ASourceTooShortFailsWithAReadPastItsEnd) {
  TTempDir dir;
  testing::MakeSizedFile(dir.Name("hole.fdd"), 5000);
  WriteBytes(dir.Name("data.fdd"), PatternBytes(5000, 1));
  for (const char* name : {"hole.fdd", "data.fdd"}) {
    SCOPED_TRACE(name);
    TByteReader reader(dir.Name(name));
    TOutputFile output(dir.Name("copy.fdd"));
    std::vector<std::byte> block(4096);
    EXPECT_EQ(FailureCode([&] { CopyBytesAtWithHoles(reader, 100, output, 4901, block); }),
              kErrReadBeyondEnd);
  }
}

TEST(OutputTargetTest, SameFileWhateverTheSpelling) {
  TTempDir dir;
  WriteBytes(dir.Name("a.img"), PatternBytes(10, 1));
  WriteBytes(dir.Name("A.IMG"), PatternBytes(10, 1));
  std::filesystem::create_directory(dir.Path() / "sub");
  EXPECT_TRUE(SameFile(dir.Name("a.img"), dir.Name("sub/../a.img")));
  EXPECT_TRUE(SameFile(dir.Name("a.img"), dir.Name("./a.img")));
  EXPECT_FALSE(SameFile(dir.Name("a.img"), dir.Name("A.IMG"))) << "two files on Linux";
  std::filesystem::create_symlink("a.img", dir.Path() / "link.img");
  std::filesystem::create_hard_link(dir.Path() / "a.img", dir.Path() / "hard.img");
  EXPECT_TRUE(SameFile(dir.Name("a.img"), dir.Name("link.img")));
  // A hard link has a path of its own with nothing to resolve, so comparing resolved paths would
  // not do: the two names share one inode.
  EXPECT_TRUE(SameFile(dir.Name("a.img"), dir.Name("hard.img")));
  EXPECT_FALSE(SameFile(dir.Name("a.img"), dir.Name("missing.img")));
  // With no file behind the name there is nothing to compare, so even equal spellings do not count
  // as the same file.
  EXPECT_FALSE(SameFile(dir.Name("missing.img"), dir.Name("missing.img")));
}

}  // namespace
}  // namespace morvane
