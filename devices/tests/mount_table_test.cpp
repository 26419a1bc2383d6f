/*
 * Checks how text in the form of Linux's mountinfo becomes mount entries, and that the running
 * process can read its own table. Each case gives one text to ParseMountInfo and compares the
 * whole list, so order and count matter too. The last test calls ReadMountTable on the live
 * system.
 */
#include "devices/mount_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

struct MountInfoCase {
  const char* name;
  std::string text;
  std::vector<TMountEntry> entries;
};

void PrintTo(const MountInfoCase& c, std::ostream* os) {
  *os << c.name;
}

class MountInfoTest : public ::testing::TestWithParam<MountInfoCase> {};

TEST_P(MountInfoTest, ParsesTheLines) {
  EXPECT_EQ(ParseMountInfo(GetParam().text), GetParam().entries);
}

// In "45 27 8:17 / /media/card ... - vfat /dev/sdb1", 8:17 gives the numbers and the fifth field
// the mount point; type and source follow the lone dash, however many optional fields precede it.
// Escapes are octal: \040 is a blank, \011 a tab, \134 a backslash.
const MountInfoCase kMountInfoCases[] = {
    {"RootAndCard",
     "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
     "45 27 8:17 / /media/card rw,nosuid shared:5 - vfat /dev/sdb1 rw,fmask=0022\n",
     {{254, 0, "/", "ext4", "/dev/vda"}, {8, 17, "/media/card", "vfat", "/dev/sdb1"}}},
    {"SeveralOptionalFields",
     "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 shared:7 propagate_from:2 - ext3 /dev/root rw",
     {{98, 0, "/mnt2", "ext3", "/dev/root"}}},
    {"EscapedBlanksAndBackslash",
     "50 27 8:33 / /media/my\\040card\\011x\\134y rw - vfat /dev/disk/by-label/A\\040B rw\n",
     {{8, 33, "/media/my card\tx\\y", "vfat", "/dev/disk/by-label/A B"}}},
    {"AnonymousDeviceOfBtrfs",
     "60 27 0:52 /@home /home rw - btrfs /dev/sda2 rw,ssd\n",
     {{0, 52, "/home", "btrfs", "/dev/sda2"}}},
    {"MalformedLinesSkipped",
     "garbage\n"
     "1 2 8:1 / /a rw shared:1\n"             // no separator
     "1 2 8x1 / /b rw - ext4 /dev/sda1 rw\n"  // no device number
     "1 2 8:1 / /c rw -\n"                    // nothing after the separator
     "\n"
     "1 2 8:2 / /d rw - ext4 /dev/sda2 rw",  // the last line without its end
     {{8, 2, "/d", "ext4", "/dev/sda2"}}},
    {"Empty", "", {}},
};
INSTANTIATE_TEST_SUITE_P(Lines, MountInfoTest, ::testing::ValuesIn(kMountInfoCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(MountTableTest, ThisProcessSeesItsRoot) {
  const std::vector<TMountEntry> mounts = ReadMountTable();
  // Looks for the root alone, as the other mounts depend on the machine.
  EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(),
                          [](const TMountEntry& entry) { return entry.mountPoint == "/"; }));
}

}  // namespace
}  // namespace morvane
