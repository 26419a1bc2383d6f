// What a build promises whatever happens: outputs that are not regular files,
// sources that are not files, a list that would replace a source, signals in
// the middle of the write, a file-size limit, an output that cannot be
// written, and start addresses that are not.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::MakeSizedFile;

// Each makes a node of its kind in the test's directory and gives an empty
// text, or says why it cannot be made here.
std::string MakeDirectory(const std::string& name) {
  return std::filesystem::create_directory(name) ? "" : "cannot make the directory " + name;
}

std::string MakeFifo(const std::string& name) {
  return ::mkfifo(name.c_str(), 0644) == 0 ? "" : "mkfifo " + name + ": " + std::strerror(errno);
}

// A node of the character device `device` (root only).
std::string MakeCharacterNode(const std::string& name, dev_t device) {
  if (::geteuid() != 0) return "making a device node needs root";
  if (::mknod(name.c_str(), S_IFCHR | 0666, device) != 0) {
    return "mknod " + name + ": " + std::strerror(errno);
  }
  return "";
}

// The device 1:5, which reads zeros.
std::string MakeZeroNode(const std::string& name) {
  return MakeCharacterNode(name, makedev(1, 5));
}

// The device 1:7, whose writes fail as on a full disk.
std::string MakeFullNode(const std::string& name) {
  return MakeCharacterNode(name, makedev(1, 7));
}

// A kind of node that is no regular file, and the words that name it.
struct NodeCase {
  const char* name;
  std::function<std::string(const std::string&)> make;
  const char* what;
};

void PrintTo(const NodeCase& c, std::ostream* os) {
  *os << c.name;
}

const NodeCase kNodeCases[] = {
    {"Directory", MakeDirectory, "Is a directory"},
    {"Fifo", MakeFifo, "Is a FIFO"},
    {"CharacterDevice", MakeZeroNode, "Is a character device"},
};

class CliSafetyTest : public CliTest {
 protected:
  // A build of an OS boot file and the given FDD images into out.hdd.
  std::vector<std::string> Build(const std::string& output, std::vector<std::string> fdds = {}) {
    std::vector<std::string> arguments{"build",
                                       "-o",
                                       output,
                                       "--mbr",
                                       Make("mbr.img", PatternBytes(1024, 1)),
                                       "--boot",
                                       Make("os.com", PatternBytes(300, 2))};
    arguments.insert(arguments.end(), fdds.begin(), fdds.end());
    return arguments;
  }
};

class CliNodeTest : public CliSafetyTest, public ::testing::WithParamInterface<NodeCase> {};

// An output that is no regular file is refused before anything is created,
// and the message says what it is.
TEST_P(CliNodeTest, OutputThatIsNoRegularFileIsRefused) {
  const NodeCase& c = GetParam();
  const std::string output = Name("node.hdd");
  if (const std::string why = c.make(output); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> arguments = Build(output);
  const std::vector<std::string> before = dir_.Listing();
  TCliRun run = RunMorvaneCli(arguments);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: writing " + output + ": " + c.what +
                                    ", not a regular file that a save may replace."));
  EXPECT_EQ(dir_.Listing(), before);
}

// A source that is no file is refused at once, without waiting on a FIFO.
TEST_P(CliNodeTest, SourceThatIsNoFileIsRefusedWithoutWaiting) {
  const NodeCase& c = GetParam();
  const std::string source = Name("node.fdd");
  if (const std::string why = c.make(source); !why.empty()) GTEST_SKIP() << why;
  TCliRun run = RunMorvaneCli(Build(Name("out.hdd"), {source}));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: opening " + source + ": " + c.what +
                                    ", not a file or a block device to read."));
  EXPECT_FALSE(Exists("out.hdd"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliNodeTest, ::testing::ValuesIn(kNodeCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliSafetyTest, ListThatWouldReplaceASourceRefusesTheBuild) {
  const Bytes card = PatternBytes(2048, 7);
  Make("card.txt", card);
  TCliRun run = RunMorvaneCli({"build", "-o", Name("card.hdd"), "--mbr", Name("card.txt"), "--boot",
                               Make("os.com", PatternBytes(300, 2))});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: the image is not written: the list " + Name("card.txt") +
                                    " would replace the source " + Name("card.txt") + "\n"));
  EXPECT_EQ(Read("card.txt"), card);
  EXPECT_FALSE(Exists("card.hdd"));
}

TEST_F(CliSafetyTest, RebuildKeepsTheImagesPermissions) {
  Make("out.hdd", PatternBytes(10, 9));
  ::chmod(Name("out.hdd").c_str(), 0600);
  ASSERT_EQ(RunMorvaneCli(Build(Name("out.hdd"))).exitCode, 0);
  struct stat status;
  ASSERT_EQ(::stat(Name("out.hdd").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::file_size(Name("out.hdd")), static_cast<std::uintmax_t>(ImageSize(0)));
}

// Over the file-size limit the write fails as a write (status 1), instead of
// the program being ended without a word.
TEST_F(CliSafetyTest, FileSizeLimitFailsTheWriteAndKeepsTheEarlierImage) {
  const Bytes earlier = PatternBytes(300, 9);
  Make("out.hdd", earlier);
  const std::vector<std::string> arguments =
      Build(Name("out.hdd"), {Make("a.fdd", PatternBytes(819200, 3))});
  const std::vector<std::string> before = dir_.Listing();
  TCliRun run = RunMorvaneCli(arguments, WithFileSizeLimit(200000));
  EXPECT_FALSE(run.signal.has_value()) << "ended by signal " << *run.signal;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "error: writing the temporary file for " + Name("out.hdd") +
                                    ": File too large (I/O error 27)\n"));
  EXPECT_TRUE(Contains(run.err, Name("out.hdd") + " is left as it was"));
  EXPECT_EQ(Read("out.hdd"), earlier);
  EXPECT_EQ(dir_.Listing(), before);
}

struct TSignalCase {
  int signal;
  const char* name;
  int status;
};

void PrintTo(const TSignalCase& c, std::ostream* os) {
  *os << c.name;
}

class CliSignalTest : public CliSafetyTest, public ::testing::WithParamInterface<TSignalCase> {};

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest,
                         ::testing::Values(TSignalCase{SIGINT, "SIGINT", 130},
                                           TSignalCase{SIGTERM, "SIGTERM", 143},
                                           TSignalCase{SIGHUP, "SIGHUP", 129}),
                         [](const ::testing::TestParamInfo<TSignalCase>& param) {
                           return std::string(param.param.name);
                         });

// A signal in the middle of a large write removes what was written, keeps the
// earlier image and list, says so, and ends with the usual status.
TEST_P(CliSignalTest, SignalInTheMiddleOfTheWriteKeepsTheEarlierFiles) {
  const Bytes earlierImage = PatternBytes(300, 9);
  const Bytes earlierList = PatternBytes(30, 8);
  Make("out.hdd", earlierImage);
  Make("out.txt", earlierList);
  MakeSizedFile(Name("a.fdd"), 819200);
  // 255 slots: 205 MB, long enough to be stopped in the middle.
  std::vector<std::string> arguments =
      Build(Name("out.hdd"), std::vector<std::string>(255, Name("a.fdd")));
  arguments.push_back("--yes");
  const std::vector<std::string> before = dir_.Listing();

  TRunningCli cli(arguments);
  if (cli.WaitForBytesWritten(std::int64_t{20} << 20) == TRunningCli::TProgress::kEnded) {
    const TCliRun early = cli.Wait();
    FAIL() << "the build ended before it could be stopped, with status " << early.exitCode << ":\n"
           << early.err;
  }
  cli.Signal(GetParam().signal);
  TCliRun run = cli.Wait();

  EXPECT_EQ(run.signal, GetParam().signal) << run.err;
  EXPECT_EQ(run.exitCode, GetParam().status);
  EXPECT_TRUE(Contains(run.err, std::string("morvane-cli: interrupted by ") + GetParam().name +
                                    "; the save was stopped and these files were left as they "
                                    "were: " +
                                    Name("out.hdd") + ", " + Name("out.txt") + "\n"));
  EXPECT_EQ(Read("out.hdd"), earlierImage);
  EXPECT_EQ(Read("out.txt"), earlierList);
  EXPECT_EQ(dir_.Listing(), before);
}

// Under a Russian locale the line says the same in Russian.
TEST_F(CliSafetyTest, TheSignalsLineFollowsTheLocale) {
  Make("out.hdd", PatternBytes(300, 9));
  Make("out.txt", PatternBytes(30, 8));
  MakeSizedFile(Name("a.fdd"), 819200);
  std::vector<std::string> arguments =
      Build(Name("out.hdd"), std::vector<std::string>(255, Name("a.fdd")));
  arguments.push_back("--yes");

  TRunningCli cli(arguments, InLocale("ru_RU.UTF-8"));
  if (cli.WaitForBytesWritten(std::int64_t{20} << 20) == TRunningCli::TProgress::kEnded) {
    const TCliRun early = cli.Wait();
    FAIL() << "the build ended before it could be stopped, with status " << early.exitCode << ":\n"
           << early.err;
  }
  cli.Signal(SIGTERM);
  TCliRun run = cli.Wait();

  EXPECT_EQ(run.signal, SIGTERM) << run.err;
  EXPECT_TRUE(Contains(run.err,
                       "morvane-cli: прервано сигналом SIGTERM; сохранение остановлено, "
                       "эти файлы остались прежними: " +
                           Name("out.hdd") + ", " + Name("out.txt") + "\n"))
      << run.err;
}

TEST_F(CliSafetyTest, StartAddressMustBeTwoHexDigitsAndZeros) {
  const struct {
    const char* text;
    int status;
    int highByte;  // byte 1 of the boot area when built
  } cases[] = {
      {"0100h", 0, 0x01}, {"C300", 0, 0xC3}, {"e000h", 0, 0xE0}, {"FF00H", 0, 0xFF},
      {"100h", 1, 0},     {"0100x", 1, 0},   {"C3", 1, 0},       {"", 1, 0},
      {"01ЁЁ", 1, 0},     {"0101h", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove(Name("out.hdd"));
    std::vector<std::string> arguments = Build(Name("out.hdd"));
    arguments.insert(arguments.end(), {"--no-list", "--start-address", c.text});
    TCliRun run = RunMorvaneCli(arguments);
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(Read("out.hdd").at(1025), c.highByte);
    } else {
      EXPECT_TRUE(Contains(run.err, std::string("error: start address \"") + c.text +
                                        "\" is not valid: it takes two hexadecimal digits and "
                                        "00h, such as 0100h\n"));
      EXPECT_FALSE(Exists("out.hdd"));
    }
  }
}

// A report that cannot be written is a failure, not a silent success.
TEST_F(CliSafetyTest, OutputThatCannotBeWrittenFailsTheCommand) {
  MakeSizedFile(Name("image.hdd"), ImageSize(3));
  TCliRun limited =
      RunMorvaneCli({"inspect", Name("image.hdd")}, WithFileSizeLimit(100, Name("report.txt")));
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_TRUE(
      Contains(limited.err, "error: writing the standard output: File too large (I/O error 27)"));
}

TEST_F(CliSafetyTest, OutputToAFullDiskFailsTheCommand) {
  if (const std::string why = MakeFullNode(Name("full")); !why.empty()) GTEST_SKIP() << why;
  MakeSizedFile(Name("image.hdd"), ImageSize(3));
  TCliRun full = RunMorvaneCli({"inspect", Name("image.hdd")}, WritingTo(Name("full")));
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(Contains(full.err, "error: writing the standard output: Disk full."));
  TCliRun help = RunMorvaneCli({"--help"}, WritingTo(Name("full")));
  EXPECT_EQ(help.exitCode, 1);
}

}  // namespace
}  // namespace morvane::cli::testing
