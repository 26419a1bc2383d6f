// The checks before a card is written, on the tests' own files, FIFOs, device
// nodes and loop devices. The checks open nothing for writing; the machine's
// root device is only looked at.

#include "devices/card_device_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <memory>
#include <string>

#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::MakeSizedFile;
using testing::TLoopDevice;
using testing::TMountedFileSystem;
using testing::TTempDir;

constexpr std::int64_t kMiB = 1 << 20;
using enum TCardProblemKind;

// Reduces a check to the kinds of its problems in their order, so that comparing with a list pins
// the order and the absence of further problems too.
std::vector<TCardProblemKind> Kinds(const TCardDeviceCheck& check) {
  std::vector<TCardProblemKind> kinds;
  for (const TCardProblem& problem : check.problems) kinds.push_back(problem.kind);
  return kinds;
}

// --- Names that are no block device -----------------------------------------

struct NotDeviceCase {
  const char* name;
  // Makes the file under the name; returns false to skip the case.
  bool (*make)(const std::string& path);
  // The one problem expected; a second one fails the test.
  TCardProblemKind kind;
  TFileKind fileKind;  // kNotBlockDevice
  int systemError;     // kNotFound
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name instead
// of its raw bytes.
void PrintTo(const NotDeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class NotDeviceTest : public ::testing::TestWithParam<NotDeviceCase> {};

// Only 1024 bytes are asked for and fixed disks are allowed, so that neither size nor removability
// can be the reason for the refusal. A case whose file cannot be made is skipped, while Missing
// makes nothing and still returns true, which leaves the path absent.
TEST_P(NotDeviceTest, IsRefusedForWhatItIs) {
  TTempDir dir;
  const std::string path = dir.Name("card");
  if (!GetParam().make(path)) GTEST_SKIP() << "needs root";
  const TCardDeviceCheck check = CheckCardDevice(path, 1024, true, ReadMountTable());
  EXPECT_FALSE(check.Passed());
  EXPECT_FALSE(check.device.has_value());
  // Ends the test unless there is exactly one problem, so that problems[0] exists below.
  ASSERT_EQ(Kinds(check), std::vector{GetParam().kind});
  EXPECT_EQ(check.problems[0].part, path);
  EXPECT_EQ(check.problems[0].fileKind, GetParam().fileKind);
  EXPECT_EQ(check.problems[0].systemError, GetParam().systemError);
}

const NotDeviceCase kNotDeviceCases[] = {
    {"RegularFile",
     [](const std::string& path) {
       // Far more than the 1024 bytes asked for, so a refusal cannot come from the size.
       MakeSizedFile(path, 64 * kMiB);
       return true;
     },
     kNotBlockDevice, TFileKind::kRegular, 0},
    {"Directory", [](const std::string& path) { return std::filesystem::create_directory(path); },
     kNotBlockDevice, TFileKind::kDirectory, 0},
    {"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
     kNotBlockDevice, TFileKind::kFifo, 0},
    // The null device's numbers, under a node of the test's own.
    {"CharacterDevice",
     [](const std::string& path) {
       // Making a device node takes root; for another user the false result skips the case.
       return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
     },
     kNotBlockDevice, TFileKind::kCharacterDevice, 0},
    {"Missing", [](const std::string&) { return true; }, kNotFound, TFileKind::kOther, ENOENT},
};
// Names each test after its case, as in Kinds/NotDeviceTest.IsRefusedForWhatItIs/Fifo. GoogleTest
// wants such names unique and without blanks, which holds for the case names above.
INSTANTIATE_TEST_SUITE_P(Kinds, NotDeviceTest, ::testing::ValuesIn(kNotDeviceCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- Loop devices -----------------------------------------------------------

class LoopCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    MakeSizedFile(dir_.Name("card.img"), 8 * kMiB);
    // The file must exist before the device is attached to it, so the device is made here and held
    // by pointer.
    loop_ = std::make_unique<TLoopDevice>(dir_.Name("card.img"));
  }
  void RequireMounting() {
    if (std::string why = TMountedFileSystem::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  // Builds a table entry without mounting anything. It fits the loop device in one way only: by
  // source when anonymous, or else by device number.
  TMountEntry MountOf(const std::string& mountPoint, bool anonymous) const {
    struct stat status {};
    ::stat(loop_->Node().c_str(), &status);
    // A file system over several devices reports a number of its own and
    // names its device as the source.
    if (anonymous) return {0, 77, mountPoint, "btrfs", loop_->Node()};
    // The source names another device, so that a match can come from the number alone.
    return {major(status.st_rdev), minor(status.st_rdev), mountPoint, "ext4", "/dev/elsewhere"};
  }

  // Destroyed after loop_, so the file behind the device is still there when the device goes.
  TTempDir dir_;
  std::unique_ptr<TLoopDevice> loop_;
};

// The image is exactly as large as the device, 8 MiB, which is the largest that passes.
TEST_F(LoopCheckTest, AFreeDeviceLargeEnoughPasses) {
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), 8 * kMiB, true, ReadMountTable());
  EXPECT_TRUE(check.Passed()) << ::testing::PrintToString(Kinds(check));
  ASSERT_TRUE(check.device.has_value());
  EXPECT_FALSE(check.device->readOnly);
  EXPECT_EQ(check.device->node, loop_->Node());
  EXPECT_EQ(check.device->size, 8 * kMiB);
}

// The image of 1 MiB fits the 8 MiB device and fixed disks are not allowed, which leaves
// kNotRemovable as the only problem.
TEST_F(LoopCheckTest, AFixedDiskIsRefusedUnlessAllowed) {
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), kMiB, false, ReadMountTable());
  EXPECT_EQ(Kinds(check), std::vector{kNotRemovable});
  ASSERT_TRUE(check.device.has_value()) << "a refused device is still described";
}

// One byte past the limit: 8388609 bytes do not fit a device of 8388608.
TEST_F(LoopCheckTest, ADeviceSmallerThanTheImageIsRefused) {
  const TCardDeviceCheck check =
      CheckCardDevice(loop_->Node(), 8 * kMiB + 1, true, ReadMountTable());
  EXPECT_EQ(Kinds(check), std::vector{kTooSmall});
}

// A card whose lock switch is set, as a loop device attached read-only.
TEST(ReadOnlyLoopCheckTest, AWriteProtectedDeviceIsNamedSo) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TTempDir dir;
  MakeSizedFile(dir.Name("card.img"), 8 * kMiB);
  // Declared after dir, so it is destroyed before the directory that holds its file.
  TLoopDevice loop(dir.Name("card.img"), TLoopDevice::TAccess::kReadOnly);
  const TCardDeviceCheck check = CheckCardDevice(loop.Node(), kMiB, true, ReadMountTable());
  ASSERT_TRUE(check.device.has_value());
  EXPECT_TRUE(check.device->readOnly);
  EXPECT_EQ(Kinds(check), std::vector{kWriteProtected});
}

// Three problems at once: a mount given by number, an image of 9 MiB for a device of 8, and a
// fixed disk while none is allowed. The comparison is by order as well, so reordering the checks
// fails here.
TEST_F(LoopCheckTest, EveryReasonIsGiven) {
  const TCardDeviceCheck check =
      CheckCardDevice(loop_->Node(), 9 * kMiB, false, {MountOf("/media/x", false)});
  EXPECT_EQ(Kinds(check), (std::vector{kMounted, kTooSmall, kNotRemovable}));
}

TEST_F(LoopCheckTest, AMountedDeviceIsRefused) {
  RequireMounting();
  std::filesystem::create_directory(dir_.Name("mnt"));
  // Local to the test, so it is destroyed before the fixture's device and directory, which it
  // uses.
  TMountedFileSystem mounted(loop_->Node(), dir_.Name("mnt"));
  // The table is read after the mount is made; one read earlier would lack it.
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), kMiB, true, ReadMountTable());
  ASSERT_EQ(Kinds(check), std::vector{kMounted});
  EXPECT_EQ(check.problems[0].part, loop_->Node());
  EXPECT_EQ(check.problems[0].mountPoint, dir_.Name("mnt"));
}

// The mounted partition begins at 3 MiB, well past the image's 1 MiB, and the device is refused
// all the same. The problem names the partition, not the disk, so the user learns what to unmount.
TEST_F(LoopCheckTest, ADeviceWithAMountedPartitionIsRefused) {
  RequireMounting();
  loop_->AddPartition(1, kMiB, 2 * kMiB);
  const std::string second = loop_->AddPartition(2, 3 * kMiB, 5 * kMiB);
  std::filesystem::create_directory(dir_.Name("mnt"));
  TMountedFileSystem mounted(second, dir_.Name("mnt"));
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), kMiB, true, ReadMountTable());
  ASSERT_EQ(Kinds(check), std::vector{kMounted});
  EXPECT_EQ(check.problems[0].part, second);
  EXPECT_EQ(check.problems[0].mountPoint, dir_.Name("mnt"));
}

TEST_F(LoopCheckTest, PartitionsThatBeginWithinTheImageAreOverwritten) {
  const std::string first = loop_->AddPartition(1, kMiB, 2 * kMiB);
  loop_->AddPartition(2, 3 * kMiB, 5 * kMiB);
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), kMiB, true, ReadMountTable());
  ASSERT_TRUE(check.device.has_value());
  // The partitions begin at 1 and 3 MiB. An image of 1 MiB ends just where the first begins and
  // touches none; one byte more reaches the first, and 3 MiB and one byte reaches both.
  for (auto [imageSize, count] : {std::pair{kMiB, 0}, {kMiB + 1, 1}, {3 * kMiB + 1, 2}}) {
    SCOPED_TRACE(imageSize);
    const std::vector<TBlockDevice> overwritten = PartitionsOverwritten(*check.device, imageSize);
    ASSERT_EQ(overwritten.size(), static_cast<std::size_t>(count));
    if (count > 0) {
      EXPECT_EQ(overwritten[0].node, first);
    }
  }
}

// The same device is found through either kind of entry, so a file system that reports a number of
// its own, such as btrfs, does not hide its mount from the check.
TEST_F(LoopCheckTest, MountsAreFoundByNumberAndBySource) {
  for (bool anonymous : {false, true}) {
    SCOPED_TRACE(anonymous ? "by source" : "by number");
    const TCardDeviceCheck check =
        CheckCardDevice(loop_->Node(), kMiB, true, {MountOf("/srv", anonymous)});
    ASSERT_EQ(Kinds(check), std::vector{kMounted});
    EXPECT_EQ(check.problems[0].mountPoint, "/srv");
  }
}

// A mount at / gives kHoldsRoot in place of kMounted, not both.
TEST_F(LoopCheckTest, TheRootFileSystemIsNamedAsSuch) {
  const TCardDeviceCheck check = CheckCardDevice(loop_->Node(), kMiB, true, {MountOf("/", false)});
  ASSERT_EQ(Kinds(check), std::vector{kHoldsRoot});
  EXPECT_EQ(check.problems[0].part, loop_->Node());
}

// The card dialog marks a disk with anything mounted on it and keeps it from
// being chosen; a disk with nothing mounted is free.
TEST_F(LoopCheckTest, MountedPartsTellADiskHoldingAFileSystem) {
  // The disk gets a single partition, though its number is 2, so it stands at index 0 of the list
  // below.
  const std::string second = loop_->AddPartition(2, 3 * kMiB, 5 * kMiB);
  // Called only for the description of the disk; with an empty mount table and fixed disks
  // allowed.
  const std::optional<TBlockDevice> disk = CheckCardDevice(loop_->Node(), 1, true, {}).device;
  ASSERT_TRUE(disk.has_value());
  ASSERT_EQ(disk->partitions.size(), 1u);
  const TDeviceNumber partition = disk->partitions[0].number;
  const TMountEntry onPartition{partition.major, partition.minor, "/media/card", "vfat", second};
  // Neither its number, 100 minors further on, nor its source belongs to the disk, so it must not
  // be reported.
  const TMountEntry elsewhere{partition.major, partition.minor + 100, "/srv", "ext4", "/dev/none"};
  struct TCase {
    const char* label;
    std::vector<TMountEntry> mounts;
    std::vector<TCardProblemKind> kinds;
    std::string part;
  };
  const TCase cases[] = {
      {"nothing mounted", {}, {}, {}},
      {"another device mounted", {elsewhere}, {}, {}},
      {"a partition mounted", {elsewhere, onPartition}, {kMounted}, second},
      {"the root on the disk", {MountOf("/", false)}, {kHoldsRoot}, loop_->Node()},
  };
  // The kinds are compared as a whole list, so a mount elsewhere that was reported too would fail
  // the case; the part is looked at only where a problem exists.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<TCardProblem> problems = MountedParts(*disk, c.mounts);
    std::vector<TCardProblemKind> kinds;
    for (const TCardProblem& problem : problems) kinds.push_back(problem.kind);
    EXPECT_EQ(kinds, c.kinds);
    if (!problems.empty()) {
      EXPECT_EQ(problems[0].part, c.part);
    }
  }
}

// The device the machine's root file system lies on is refused. It is only
// looked at, never opened.
TEST(CardDeviceChecksTest, TheMachinesRootDeviceIsRefused) {
  const std::vector<TMountEntry> mounts = ReadMountTable();
  std::string rootDevice;
  // Where several entries are mounted at /, the last one with a block device as its source counts.
  // A source that is no path to a block device, such as overlay in a container, is passed over.
  for (const TMountEntry& entry : mounts) {
    struct stat status {};
    if (entry.mountPoint == "/" && ::stat(entry.source.c_str(), &status) == 0 &&
        S_ISBLK(status.st_mode)) {
      rootDevice = entry.source;
    }
  }
  if (rootDevice.empty()) GTEST_SKIP() << "the root file system is on no block device here";
  // An image of 1 byte with fixed disks allowed keeps size and removability out of the result.
  const TCardDeviceCheck check = CheckCardDevice(rootDevice, 1, true, mounts);
  EXPECT_FALSE(check.Passed());
  // Searches the list instead of comparing all of it, since this machine's root device may have
  // further problems, such as a second mount. The match takes in the whole problem: its kind, the
  // device's node, the mount point / and the other fields at their defaults.
  EXPECT_NE(
      std::find(check.problems.begin(), check.problems.end(),
                TCardProblem{kHoldsRoot, check.device ? check.device->node : "", {}, "/", {}, {}}),
      check.problems.end())
      << ::testing::PrintToString(Kinds(check));
}

}  // namespace
}  // namespace morvane
