// `morvane-cli write`: end to end on loop devices that the tests attach to
// their own files, and the command's question and stop in the library.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/tests/cli_fixture.h"
#include "cli/write_command.h"
#include "devices/device_file.h"
#include "platform/io_failure.h"
#include "testing/loop_device.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::MakeSizedFile;
using morvane::testing::TLoopDevice;
using morvane::testing::TMountedFileSystem;

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kPage = 4096;
// A 3-slot image: 2453504 bytes, not a whole number of 1 MiB blocks.
const std::int64_t kImageBytes = ImageSize(3);

std::string CountsLine(const std::string& device, std::int64_t compared, std::int64_t written,
                       std::int64_t verified) {
  return device + ": compared " + std::to_string(compared) + " bytes, wrote " +
         std::to_string(written) + " bytes, verified " + std::to_string(verified) + " bytes\n";
}

// A card of 4 MiB on a loop device over the test's own file, and an image.
class CardTest : public CliTest {
 protected:
  void SetUp() override {
    if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    card_ = PatternBytes(4 * kMiB, 50);
    Make("card.img", card_);
    loop_ = std::make_unique<TLoopDevice>(Name("card.img"));
    image_ = PatternBytes(kImageBytes, 1);
    Make("work.hdd", image_);
  }
  void RequireMounting() {
    if (std::string why = TMountedFileSystem::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  // The card's bytes as the backing file holds them.
  Bytes Card() const { return Read("card.img"); }
  // The card as it must be after the image was written to it.
  Bytes CardWith(const Bytes& image) const {
    Bytes card = card_;
    std::copy(image.begin(), image.end(), card.begin());
    return card;
  }

  Bytes card_;
  Bytes image_;
  std::unique_ptr<TLoopDevice> loop_;
};

TEST_F(CardTest, FullWriteThenNothingThenOneSlot) {
  const std::string device = loop_->Node();
  TCliRun full = RunMorvaneCli({"write", Name("work.hdd"), device, "--yes", "--force-fixed"});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(full.out, CountsLine(device, kImageBytes, kImageBytes, kImageBytes));
  EXPECT_TRUE(Contains(full.err, device + ": " + Name("card.img") + ", 4 MiB (4194304 bytes)"));
  EXPECT_TRUE(Card() == CardWith(image_));

  TCliRun again = RunMorvaneCli({"write", Name("work.hdd"), device, "--yes", "--force-fixed"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, CountsLine(device, kImageBytes, 0, 0));

  // Slot 2 changed: bytes 845824 to 1649664, across the first two blocks.
  Bytes changed = image_;
  const Bytes slot = PatternBytes(803840, 7);
  std::copy(slot.begin(), slot.end(), changed.begin() + 845824);
  Make("work.hdd", changed);
  TCliRun update = RunMorvaneCli({"write", Name("work.hdd"), device, "-y", "--force-fixed"});
  ASSERT_EQ(update.exitCode, 0) << update.err;
  const std::int64_t pages = (1649664 + kPage - 1) / kPage * kPage - 845824 / kPage * kPage;
  EXPECT_LE(pages, 803840 + kMiB) << "at most one slot and one block";
  EXPECT_EQ(update.out, CountsLine(device, kImageBytes, pages, pages));
  EXPECT_TRUE(Card() == CardWith(changed));
}

// The image's MBR geometry against the 4 MiB card: 16 cylinders of 16 heads
// of 32 sectors describe 4 MiB, 17 cylinders more than the card has.
TEST_F(CardTest, WarnsWhenTheMbrDescribesALargerCardThanTheDevice) {
  const std::string device = loop_->Node();
  for (const std::uint16_t cylinders : {16, 17}) {
    Bytes image = image_;
    const Bytes mbr = morvane::testing::MbrBytes(Bytes(image.begin(), image.begin() + 1024), 32, 16,
                                                 cylinders, 2);
    std::copy(mbr.begin(), mbr.end(), image.begin());
    Make("work.hdd", image);
    TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), device, "--yes", "--force-fixed"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string warning =
        "warning: the image's MBR describes a card of 4456448 bytes, larger than " + device +
        " (4194304 bytes): the disk driver would look for cylinders it does not have";
    EXPECT_EQ(Contains(run.err, "the image's MBR describes a card"), cylinders == 17) << run.err;
    if (cylinders == 17) {
      EXPECT_TRUE(Contains(run.err, warning));
    }
    EXPECT_TRUE(Card() == CardWith(image));
  }
}

// Ctrl+C in the middle of a write: the tool stops between blocks, reports the
// counts, says that the card holds a mix and ends by the signal.
TEST_F(CliTest, ASignalStopsTheWriteBetweenBlocks) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  // 83 slots: about 64 MiB.
  const std::int64_t kBigImage = ImageSize(83);
  MakeSizedFile(Name("card.img"), kBigImage);
  TLoopDevice loop(Name("card.img"));
  const Bytes image = PatternBytes(kBigImage, 3);
  Make("big.hdd", image);

  TRunningCli cli({"write", Name("big.hdd"), loop.Node(), "--yes", "--force-fixed"});
  // Stopped once a few blocks are written; the signal waits for it to go on.
  if (cli.WaitForBytesWritten(4 * kMiB) == TRunningCli::TProgress::kEnded || !cli.Stop()) {
    const TCliRun early = cli.Wait();
    if (early.exitCode == 0) GTEST_SKIP() << "the write was through before it could be stopped";
    FAIL() << "the write ended before it could be stopped, with status " << early.exitCode << ":\n"
           << early.err;
  }
  if (cli.BytesWritten() >= kBigImage) {
    cli.Signal(SIGCONT);
    GTEST_SKIP() << "the write was through before it could be stopped";
  }
  cli.Signal(SIGINT);
  cli.Signal(SIGCONT);
  TCliRun run = cli.Wait();

  EXPECT_EQ(run.signal, SIGINT) << run.err;
  EXPECT_EQ(run.exitCode, 128 + SIGINT);
  const std::string countsStart = loop.Node() + ": compared ";
  ASSERT_EQ(run.out.rfind(countsStart, 0), 0U) << run.out;
  long long compared = -1;
  ASSERT_EQ(std::sscanf(run.out.c_str() + countsStart.size(), "%lld", &compared), 1) << run.out;
  EXPECT_EQ(run.out, CountsLine(loop.Node(), compared, compared, 0));
  EXPECT_EQ(compared % kMiB, 0) << "a stop comes between blocks";
  EXPECT_GE(compared, 4 * kMiB);
  EXPECT_LT(compared, kBigImage);
  EXPECT_TRUE(Contains(run.err, loop.Node() + ": stopped by SIGINT after comparing " +
                                    std::to_string(compared) + " of " + std::to_string(kBigImage) +
                                    " bytes"));
  EXPECT_TRUE(Contains(run.err, "the card now holds a mix"));
  EXPECT_EQ(run.err.find("interrupted by"), std::string::npos) << "one message, not two";
  Bytes mix(static_cast<std::size_t>(kBigImage), 0);
  std::copy(image.begin(), image.begin() + compared, mix.begin());
  EXPECT_TRUE(Read("card.img") == mix);
}

// --- Refusals: the message says why, and the card is left as it was ----------

class CardRefusalTest : public CardTest {
 public:
  const std::string& Node() const { return loop_->Node(); }
};

TEST_F(CardRefusalTest, FixedDiskWithoutForceFixed) {
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Node(), "--yes"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, Node() + ": is not a removable device; --force-fixed writes"));
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Card() == card_);
}

TEST_F(CardRefusalTest, NoTerminalToAskOn) {
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Node(), "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, Node() + ": no terminal to ask whether to write it; --yes"));
  EXPECT_TRUE(Card() == card_);
}

TEST_F(CardRefusalTest, DeviceSmallerThanTheImage) {
  MakeSizedFile(Name("small.img"), 2 * kMiB);
  TLoopDevice small(Name("small.img"));
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), small.Node(), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, small.Node() + ": has 2097152 bytes, fewer than the image's " +
                                    std::to_string(kImageBytes) + " bytes"));
  EXPECT_TRUE(Read("small.img") == Bytes(2 * kMiB, 0));
}

TEST_F(CardRefusalTest, MountedDevice) {
  RequireMounting();
  std::filesystem::create_directory(Name("mnt"));
  TMountedFileSystem mounted(Node(), Name("mnt"));
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Node(), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, Node() + ": it is mounted on " + Name("mnt") + "; unmount it"));
}

TEST_F(CardRefusalTest, DeviceWithAMountedPartition) {
  RequireMounting();
  const std::string partition = loop_->AddPartition(1, kMiB, 3 * kMiB);
  std::filesystem::create_directory(Name("mnt"));
  TMountedFileSystem mounted(partition, Name("mnt"));
  const Bytes before = Card();
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Node(), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, Node() + ": " + partition + " is mounted on " + Name("mnt")));
  EXPECT_TRUE(Card() == before);
}

TEST_F(CardRefusalTest, AUserWhoMayNotWriteIsToldHowToGetThePermission) {
  struct stat status {};
  ASSERT_EQ(::stat(Node().c_str(), &status), 0);
  if (status.st_mode & S_IWOTH) GTEST_SKIP() << Node() << " is writable by everyone";
  // The image must be readable by that user.
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(Name("work.hdd"), std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  if (std::string why = WhyUserCannotAccess(65534, Name("work.hdd"), R_OK); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TCliRun run =
      RunMorvaneCli({"write", Name("work.hdd"), Node(), "--yes", "--force-fixed"}, AsUser(65534));
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, Node() + ": you may not write this device."));
  EXPECT_TRUE(Contains(run.err, "udev rule"));
  EXPECT_TRUE(Card() == card_);
}

// A file without a hard-disk image's size is refused before the question,
// named for what it looks like, and the card keeps every byte.
TEST_F(CardRefusalTest, AFileThatIsNoImageIsNotWritten) {
  const struct {
    const char* name;
    std::int64_t size;
    std::string says;
  } cases[] = {
      {"game.hdd", 839680, ": a floppy image, not a hard-disk image"},
      {"old.img", 819200, ": a floppy image, not a hard-disk image"},
      {"note.txt", 6,
       ": 6 bytes, fewer than the 41984 bytes of a hard-disk image: not a "
       "hard-disk image"},
      {"empty.hdd", 0, ": an empty file, not a hard-disk image"},
      {"tail.hdd", ImageSize(1) + 1,
       ": 845825 bytes, not 41984 + N * 803840: not a hard-disk image"},
      {"big.hdd", ImageSize(256), ""},  // the card is too small for it as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSizedFile(Name(c.name), c.size);
    TCliRun run = RunMorvaneCli({"write", Name(c.name), Node(), "--yes", "--force-fixed"});
    EXPECT_EQ(run.exitCode, kExitFailure);
    if (c.says.empty()) {
      EXPECT_TRUE(Contains(run.err, Name(c.name) + ": " + std::to_string(ImageSize(256)) +
                                        " bytes, more than a hard-disk image of 255 FDD slots (" +
                                        std::to_string(ImageSize(255)) + " bytes)"));
    } else {
      EXPECT_EQ(run.err, ErrorLine(Name(c.name) + c.says));
    }
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Card() == card_);
  }
}

// A card whose lock switch is set (a loop device attached read-only) is
// named write-protected, not refused for a permission.
TEST_F(CliTest, AWriteProtectedCardIsNamedSo) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  Make("work.hdd", PatternBytes(kImageBytes, 1));
  const Bytes card = PatternBytes(4 * kMiB, 50);
  Make("card.img", card);
  TLoopDevice locked(Name("card.img"), TLoopDevice::TAccess::kReadOnly);
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), locked.Node(), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_EQ(run.err, ErrorLine(locked.Node() + ": the card is write-protected (its lock switch, or "
                                               "a read-only device)"));
  EXPECT_TRUE(Read("card.img") == card);
}

// A card that another program holds open exclusively (another write) is
// named so, not as mounted or part of a volume.
TEST_F(CardRefusalTest, ACardAnotherWriteHoldsIsNamedSo) {
  TDeviceFile holder(Node(), TDeviceAccess::kWriteExclusive);
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Node(), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_EQ(run.err, ErrorLine(Node() + ": another program holds it open (another write?); try "
                                        "again once it ends"));
  EXPECT_TRUE(Card() == card_);
}

struct NotDeviceCase {
  const char* name;
  const char* kind;
  bool (*make)(const std::string& path);
};

void PrintTo(const NotDeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class NotDeviceTest : public CliTest, public ::testing::WithParamInterface<NotDeviceCase> {};

TEST_P(NotDeviceTest, IsRefusedForWhatItIs) {
  Make("work.hdd", PatternBytes(kImageBytes, 1));
  if (!GetParam().make(Name("card"))) GTEST_SKIP() << "needs root";
  TCliRun run = RunMorvaneCli({"write", Name("work.hdd"), Name("card"), "--yes", "--force-fixed"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_EQ(run.err, ErrorLine(Name("card") + ": is " + GetParam().kind + ", not a block device"));
}

const NotDeviceCase kNotDeviceCases[] = {
    {"RegularFile", "a regular file",
     [](const std::string& path) {
       MakeSizedFile(path, 8 * kMiB);
       return true;
     }},
    // The null device's numbers under a node of the test's own.
    {"CharacterDevice", "a character device",
     [](const std::string& path) {
       return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
     }},
    {"Directory", "a directory",
     [](const std::string& path) { return std::filesystem::create_directory(path); }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, NotDeviceTest, ::testing::ValuesIn(kNotDeviceCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliTest, WriteNeedsAnImageAndADevice) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"write"}, {"write", "a.hdd"}, {"write", "a", "b", "c"}}) {
    TCliRun run = RunMorvaneCli(arguments);
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_TRUE(Contains(run.err, "write takes an image and a device"));
  }
}

TEST_F(CliTest, AMissingImageIsNamed) {
  TCliRun run = RunMorvaneCli({"write", Name("none.hdd"), "/dev/null", "--yes"});
  EXPECT_EQ(run.exitCode, kExitFailure);
  EXPECT_TRUE(Contains(run.err, "opening " + Name("none.hdd") + ": File not found."));
}

// Each way a write ends has its exit status; a refusal is 1, as every refusal
// of the tool, and never 0.
TEST(CardWriteExitStatusTest, EachOutcomeHasItsStatus) {
  const struct {
    TCardWriteOutcome outcome;
    int signal;
    int status;
  } cases[] = {
      {TCardWriteOutcome::kWritten, 0, kExitSuccess},
      {TCardWriteOutcome::kRefused, 0, kExitFailure},
      {TCardWriteOutcome::kDeclined, 0, kExitFailure},
      {TCardWriteOutcome::kStopped, SIGINT, 130},
      {TCardWriteOutcome::kStopped, SIGTERM, 143},
      {TCardWriteOutcome::kStopped, SIGHUP, 129},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardWriteExitStatus(c.outcome, c.signal), c.status)
        << static_cast<int>(c.outcome) << " " << c.signal;
  }
}

// --- The question and the stop, through the library ---------------------------

class WriteCommandTest : public CardTest {
 protected:
  int Run(const std::string& answer, std::function<int()> stopSignal = {}) {
    std::istringstream in(answer);
    const TConsole console{in, out_, err_, true, false, std::move(stopSignal)};
    TWriteOptions options{Name("work.hdd"), loop_->Node(), false, true};
    return RunWrite(options, aftermath_, console);
  }

  std::ostringstream out_;
  std::ostringstream err_;
  TFailureAftermath aftermath_;
};

TEST_F(WriteCommandTest, AsksWithTheDeviceAndWritesOnYes) {
  const std::string partition = loop_->AddPartition(1, kMiB, 2 * kMiB);
  loop_->AddPartition(2, 3 * kMiB, kMiB);
  EXPECT_EQ(Run("y\n"), kExitSuccess);
  EXPECT_TRUE(Contains(err_.str(), loop_->Node() + ": " + Name("card.img") +
                                       ", 4 MiB (4194304 bytes), fixed disk\n"
                                       "  partitions overwritten: " +
                                       partition + " (2 MiB)\n"));
  EXPECT_TRUE(Contains(err_.str(), "Write " + Name("work.hdd") + " (2.3 MiB) to " + loop_->Node() +
                                       "? Its first 2453504 bytes are replaced. [y/N] "));
  EXPECT_EQ(out_.str(), CountsLine(loop_->Node(), kImageBytes, kImageBytes, kImageBytes));
  EXPECT_TRUE(Card() == CardWith(image_));
}

// On a terminal the bar follows the blocks, then the read-back, and its line
// is ended before the counts.
TEST_F(WriteCommandTest, DrawsABarOnATerminal) {
  std::istringstream in("y\n");
  const TConsole console{in, out_, err_, true, true, {}};
  const TWriteOptions options{Name("work.hdd"), loop_->Node(), false, true};
  EXPECT_EQ(RunWrite(options, aftermath_, console), kExitSuccess);
  const std::string err = err_.str();
  EXPECT_TRUE(Contains(err,
                       "\rcomparing [############..................] 1 MiB of 2.3 MiB, "
                       "written 1 MiB"));
  const std::size_t last = err.rfind('\r');
  ASSERT_NE(last, std::string::npos);
  const std::string lastDraw = err.substr(last + 1);
  EXPECT_EQ(lastDraw.rfind("verifying [##############################] 2.3 MiB of 2.3 MiB, written "
                           "2.3 MiB",
                           0),
            0U)
      << lastDraw;
  EXPECT_EQ(lastDraw.back(), '\n');
}

TEST_F(WriteCommandTest, WritesNothingOnNo) {
  for (const char* answer : {"n\n", "\n", "", "yess\n"}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(Run(answer), kExitFailure);
    EXPECT_TRUE(Contains(err_.str(), NoteLine(loop_->Node() + ": not written")));
    EXPECT_EQ(out_.str(), "");
    EXPECT_TRUE(Card() == card_);
  }
}

TEST_F(WriteCommandTest, AStopSaysHowFarItGotAndThatTheCardHoldsAMix) {
  int asked = 0;
  // Two blocks go through, the third is not begun.
  EXPECT_EQ(Run("yes\n", [&asked] { return ++asked > 2 ? SIGINT : 0; }), 128 + SIGINT);
  EXPECT_EQ(out_.str(), CountsLine(loop_->Node(), 2 * kMiB, 2 * kMiB, 0));
  EXPECT_TRUE(Contains(
      err_.str(), loop_->Node() + ": stopped by SIGINT after comparing 2097152 of 2453504 " +
                      "bytes, 2097152 bytes written: the card now holds a mix, the new image " +
                      "before byte 2097152 and its old content from there on"));
  Bytes mix = card_;
  std::copy(image_.begin(), image_.begin() + 2 * kMiB, mix.begin());
  EXPECT_TRUE(Card() == mix);
}

// A write that fails part-way prints the same counts line as a stop, so that
// the user learns how far it got; the failure then ends the command.
TEST_F(WriteCommandTest, AFailurePartWayPrintsTheCounts) {
  int asked = 0;
  // The third block fails before it is begun, as a card that is pulled out.
  const auto failAtThird = [&asked]() -> int {
    if (++asked > 2)
      throw TIoFailure(kErrReadBeyondEnd, {.kind = TIoStepKind::kReading, .name = "card"}, "card");
    return 0;
  };
  EXPECT_THROW(Run("yes\n", failAtThird), TIoFailure);
  EXPECT_EQ(out_.str(), CountsLine(loop_->Node(), 2 * kMiB, 2 * kMiB, 0));
  EXPECT_EQ(aftermath_.Text(), "the card may now hold a mix of its old content and the image");
}

}  // namespace
}  // namespace morvane::cli::testing
