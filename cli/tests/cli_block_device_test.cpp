// A card (a block device, here a loop device over the test's own file) as a
// source: its size is the device's capacity, which stat does not give, so
// that mbr --size-of and DEVICE@boot read it as the file behind it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"
#include "testing/loop_device.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::TLoopDevice;

TEST_F(CliTest, ACardsSizeIsItsCapacity) {
  if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const Bytes image = PatternBytes(ImageSize(2), 5);
  Make("card.img", image);
  TLoopDevice card(Name("card.img"));

  const std::string size = std::to_string(ImageSize(2));
  TCliRun bySize =
      RunMorvaneCli({"mbr", "-o", Name("by-size.img"), "--diskettes", "1", "--size", size});
  ASSERT_EQ(bySize.exitCode, 0) << bySize.err;
  TCliRun byDevice = RunMorvaneCli(
      {"mbr", "-o", Name("by-device.img"), "--diskettes", "1", "--size-of", card.Node()});
  ASSERT_EQ(byDevice.exitCode, 0) << byDevice.err;
  EXPECT_TRUE(Read("by-device.img") == Read("by-size.img"));

  TCliRun inspect = RunMorvaneCli({"inspect", card.Node()});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_TRUE(Contains(inspect.out, "Size: " + size + " bytes"));

  TCliRun build = RunMorvaneCli({"build", "-o", Name("out.hdd"), "--mbr",
                                 Make("mbr.img", PatternBytes(1024, 1)), "--boot",
                                 card.Node() + "@boot", "--yes", "--no-list"});
  ASSERT_EQ(build.exitCode, 0) << build.err;
  const Bytes out = Read("out.hdd");
  ASSERT_EQ(out.size(), kMbrArea + kSystemArea);
  EXPECT_TRUE(std::equal(out.begin() + kMbrArea, out.end(), image.begin() + kMbrArea))
      << "the boot area is the card's";
}

}  // namespace
}  // namespace morvane::cli::testing
