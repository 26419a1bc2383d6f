// Device descriptions on loop devices that the tests attach to their own
// files; nothing here opens a device for writing.

#include "devices/block_devices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <memory>
#include <string>

#include "testing/loop_device.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::MakeSizedFile;
using testing::TLoopDevice;
using testing::TTempDir;

constexpr std::int64_t kMiB = 1 << 20;

// Gives the number of the device the node stands for (st_rdev), not of the file system the node
// lies in (st_dev). A failed stat is recorded but does not end the test; the zeroed status then
// gives 0:0.
TDeviceNumber NumberOf(const std::string& node) {
  struct stat status {};
  EXPECT_EQ(::stat(node.c_str(), &status), 0) << node;
  return {major(status.st_rdev), minor(status.st_rdev)};
}

// The result points into the given vector, which must outlive its use; null when no device has
// that node.
const TBlockDevice* Find(const std::vector<TBlockDevice>& devices, const std::string& node) {
  auto found = std::find_if(devices.begin(), devices.end(),
                            [&](const TBlockDevice& device) { return device.node == node; });
  return found != devices.end() ? &*found : nullptr;
}

// Pins which vendor strings are dropped: in these cases, 0x followed by nothing but hex digits.
// 0xCard stays because r is no hex digit, and a bare 0x because no digit follows. The space
// between vendor and model appears only when both are shown.
TEST(VendorAndModelTest, NamesTheMakerOnlyByAName) {
  struct TCase {
    std::string vendor;
    std::string model;
    std::string shown;
  };
  const TCase cases[] = {
      {"Generic", "STORAGE DEVICE", "Generic STORAGE DEVICE"},
      {"", "SD Card", "SD Card"},
      {"SanDisk", "", "SanDisk"},
      {"", "", ""},
      // A virtio disk's "vendor" is its bus's vendor id, no maker's name.
      {"0x1af4", "", ""},
      {"0x1AF4", "QEMU HARDDISK", "QEMU HARDDISK"},
      // A name that merely begins like a number stays.
      {"0xCard", "Reader", "0xCard Reader"},
      {"0x", "Reader", "0x Reader"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(VendorAndModel(c.vendor, c.model), c.shown) << c.vendor << " / " << c.model;
  }
}

class LoopDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests use loop_ without a null
    // check.
    if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    MakeSizedFile(dir_.Name("card.img"), 6 * kMiB);
    loop_ = std::make_unique<TLoopDevice>(dir_.Name("card.img"));
  }

  // Members are destroyed in reverse order, so the loop device goes before the directory with the
  // file behind it.
  TTempDir dir_;
  std::unique_ptr<TLoopDevice> loop_;
};

TEST_F(LoopDeviceTest, DescribesTheDeviceFromTheSystem) {
  std::optional<TBlockDevice> device = DescribeBlockDevice(NumberOf(loop_->Node()));
  ASSERT_TRUE(device.has_value());
  EXPECT_EQ(device->node, loop_->Node());
  // Cuts off the five characters of /dev/, which leaves a name such as loop0.
  EXPECT_EQ(device->name, loop_->Node().substr(5));
  EXPECT_EQ(device->size, 6 * kMiB);
  EXPECT_FALSE(device->isPartition);
  EXPECT_FALSE(device->removable);
  // A loop device's model is the file behind it.
  EXPECT_NE(device->model.find("card.img"), std::string::npos) << device->model;
  EXPECT_TRUE(device->partitions.empty());
}

TEST_F(LoopDeviceTest, ListsPartitionsWithTheirDisk) {
  const std::string first = loop_->AddPartition(1, 1 * kMiB, 2 * kMiB);
  // The partitions touch: the first covers 1 to 3 MiB, the second 3 to 6 MiB, the end of the file.
  const std::string second = loop_->AddPartition(2, 3 * kMiB, 3 * kMiB);

  std::optional<TBlockDevice> disk = DescribeBlockDevice(NumberOf(loop_->Node()));
  ASSERT_TRUE(disk.has_value());
  ASSERT_EQ(disk->partitions.size(), 2u);
  EXPECT_EQ(disk->partitions[0].node, first);
  EXPECT_EQ(disk->partitions[0].size, 2 * kMiB);
  EXPECT_EQ(disk->partitions[0].start, 1 * kMiB);
  EXPECT_TRUE(disk->partitions[0].isPartition);
  EXPECT_EQ(disk->partitions[1].node, second);
  EXPECT_EQ(disk->partitions[1].size, 3 * kMiB);
  EXPECT_EQ(disk->partitions[1].start, 3 * kMiB);

  // A partition is looked up by its own number, not through its disk.
  std::optional<TBlockDevice> partition = DescribeBlockDevice(NumberOf(second));
  ASSERT_TRUE(partition.has_value());
  EXPECT_TRUE(partition->isPartition);
  EXPECT_EQ(partition->model, disk->model) << "a partition tells its disk's model";
}

TEST_F(LoopDeviceTest, FixedDisksAreCandidatesOnlyWhenAskedFor) {
  // Kept in a variable because the pointer found below points into it.
  const std::vector<TBlockDevice> disks = ListDisks();
  const TBlockDevice* listed = Find(disks, loop_->Node());
  ASSERT_NE(listed, nullptr) << "the disk list lacks " << loop_->Node();
  EXPECT_EQ(listed->size, 6 * kMiB);
  // The loop device does not count as removable, so it is a candidate only when fixed disks are
  // asked for.
  EXPECT_EQ(Find(ListCardCandidates(false), loop_->Node()), nullptr);
  EXPECT_NE(Find(ListCardCandidates(true), loop_->Node()), nullptr);
  for (const TBlockDevice& disk : disks) {
    EXPECT_FALSE(disk.isPartition) << disk.node;
    EXPECT_TRUE(disk.node.starts_with("/dev/")) << disk.node;
  }
}

// The largest major and minor that fit the 12 and 20 bits Linux gives them.
TEST(BlockDevicesTest, UnknownNumberIsNoDevice) {
  EXPECT_FALSE(DescribeBlockDevice({4095, 1048575}).has_value());
}

}  // namespace
}  // namespace morvane
