// put, get and rm on the last slot of an image, whose data area ends where
// the file ends: a slot count off by one would refuse the slot or write past
// the image.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

TEST_F(CliTest, PutGetAndRmReachTheLastSlotOfAnImage) {
  // An MBR and boot area of pattern bytes and three slots, each of pattern
  // bytes after an empty directory of E5h.
  constexpr int kSlots = 3;
  Bytes image = PatternBytes(kMbrArea + kSystemArea, 3);
  for (int i = 0; i < kSlots; ++i) {
    Bytes slot = PatternBytes(kSlot, 20 + static_cast<unsigned>(i));
    std::fill(slot.begin(), slot.begin() + 4096, kFill);
    image.insert(image.end(), slot.begin(), slot.end());
  }
  Make("card.hdd", image);
  const Bytes content = PatternBytes(5000, 4);
  Make("last.com", content);
  const TCliSetup here = WorkingIn(dir_.Path().string());
  const std::size_t slotStart = kMbrArea + kSystemArea + (kSlots - 1) * kSlot;

  TCliRun put = RunMorvaneCli({"put", "card.hdd@3", "last.com"}, here);
  ASSERT_EQ(put.exitCode, 0) << put.err;
  EXPECT_TRUE(Contains(put.out, "put LAST.COM (user 0, 5 KiB)\n"));
  const Bytes after = Read("card.hdd");
  ASSERT_EQ(after.size(), image.size()) << "the image keeps its size";
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(slotStart),
                         after.begin()))
      << "the bytes before the last slot";
  EXPECT_FALSE(std::equal(image.begin() + static_cast<std::ptrdiff_t>(slotStart), image.end(),
                          after.begin() + static_cast<std::ptrdiff_t>(slotStart)))
      << "the last slot holds the file";

  std::filesystem::create_directory(Name("out"));
  TCliRun get = RunMorvaneCli({"get", "card.hdd@3", "LAST.COM", "-o", "out"}, here);
  ASSERT_EQ(get.exitCode, 0) << get.err;
  Bytes padded = content;
  padded.resize(5120, 0x1A);
  EXPECT_TRUE(Read("out/LAST.COM") == padded);

  TCliRun remove = RunMorvaneCli({"rm", "card.hdd@3", "LAST.COM"}, here);
  ASSERT_EQ(remove.exitCode, 0) << remove.err;
  EXPECT_TRUE(Contains(remove.out, "removed user 0 LAST.COM (5 KiB)\n"));
  TCliRun inspect = RunMorvaneCli({"inspect", "--files", "card.hdd@3"}, here);
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_TRUE(Contains(inspect.out, "Directory: 0 files")) << inspect.out;
  EXPECT_EQ(Read("card.hdd").size(), image.size());
}

}  // namespace
}  // namespace morvane::cli::testing
