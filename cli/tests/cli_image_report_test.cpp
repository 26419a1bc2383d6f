// End-to-end tests of `morvane-cli inspect` on images that the builder made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/cli_fixture.h"

namespace morvane::cli::testing {
namespace {

struct InspectCase {
  const char* name;
  bool floppyBoot;
  std::vector<std::size_t> fddSizes;
  // Changes the built image before it is inspected (may do nothing).
  void (*change)(Bytes& image);
  std::vector<std::string> expected;  // lines or parts of lines of the report
};

void PrintTo(const InspectCase& c, std::ostream* os) {
  *os << c.name;
}

class InspectTest : public CliTest, public ::testing::WithParamInterface<InspectCase> {};

TEST_P(InspectTest, ReportsTheLayout) {
  const InspectCase& c = GetParam();
  std::vector<std::string> arguments{
      "build",
      "-o",
      Name("out.hdd"),
      "--yes",
      "--mbr",
      Make("mbr.img", PatternBytes(1024, 1)),
      "--boot",
      c.floppyBoot ? Make("boot.fdd", BootFloppy(819200)) : Make("os.com", PatternBytes(8192, 2))};
  for (std::size_t i = 0; i < c.fddSizes.size(); ++i) {
    arguments.push_back(Make("disk" + std::to_string(i) + ".fdd",
                             PatternBytes(static_cast<std::int64_t>(c.fddSizes[i]), 3)));
  }
  ASSERT_EQ(RunMorvaneCli(arguments).exitCode, 0);
  Bytes image = Read("out.hdd");
  c.change(image);
  Make("out.hdd", image);

  TCliRun run = RunMorvaneCli({"inspect", Name("out.hdd")});

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& part : c.expected) EXPECT_TRUE(Contains(run.out, part));
}

void Unchanged(Bytes&) {}
void BreakChecksum(Bytes& image) {
  image[1024 + 31] ^= 0x01;
}
void AddTail(Bytes& image) {
  image.insert(image.end(), 1000, 0xE5);
}
void ChangeRecord(Bytes& image) {
  image[1024] = 0x11;
}

const InspectCase kInspectCases[] = {
    {"OsBootArea",
     false,
     {819200, 40960, 849920},
     Unchanged,
     {"Size: 2453504 bytes = 41984 + 3 * 803840: fits, 3 FDD slots\n",
      "MBR: ", "Boot area (bytes 1024 to 41983):\n",
      "  Boot record: matches the template, checksum F7h right\n", "  Load address: 0100h\n",
      "  KiB read: 9 KiB, the system gets 9088 bytes\n",
      "  Disk parameters: SPT 40, BSH 4, BLM 15, EXM 0, DSM 391, DRM 127, AL0 C0h, AL1 00h, "
      "CKS 32, OFF 8\n",
      "FDD slots: 3\n",
      // Pattern bytes are no directory; a slot of E5h is an empty one.
      "  1/01  not a МикроДос directory\n", "  2/02  0 files, 0 KiB used, 780 KiB free\n",
      "  3/03  not a МикроДос directory\n"}},
    {"WrongChecksum",
     false,
     {},
     BreakChecksum,
     {"  Boot record: matches the template, checksum F6h wrong (bytes 0 to 30 give F7h)\n",
      "FDD slots: 0\n"}},
    {"FloppySystemArea",
     true,
     {819200},
     Unchanged,
     {"  Boot record: matches the template, checksum F7h wrong (bytes 0 to 30 give B9h)\n",
      "  Load address: C300h\n", "  KiB read: 9 KiB, the system gets 9088 bytes\n"}},
    {"FloppyRecordDiffers",
     true,
     {},
     ChangeRecord,
     {"  Boot record: does not match the template, checksum F7h wrong (bytes 0 to 30 give CAh)\n"}},
    {"SizeThatFitsNoSlotCount",
     false,
     {819200},
     AddTail,
     {"Size: 846824 bytes: does not fit 41984 + N * 803840 (1 whole FDD slots and 1000 bytes more)",
      "  1000 bytes after the last whole slot\n"}},
};
INSTANTIATE_TEST_SUITE_P(Images, InspectTest, ::testing::ValuesIn(kInspectCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CliTest, InspectRefusesWhatCannotBeAnImage) {
  Make("short.hdd", Bytes(41983, 0xE5));
  struct {
    std::string name;
    std::string expected;
  } cases[] = {{Name("short.hdd"), Name("short.hdd") + ": 41983 bytes, fewer than the 41984 bytes"},
               {Name("missing.hdd"), "opening " + Name("missing.hdd") + ": File not found."},
               {dir_.Path().string(), "opening " + dir_.Path().string() + ": Is a directory"}};
  for (const auto& c : cases) {
    TCliRun run = RunMorvaneCli({"inspect", c.name});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_TRUE(Contains(run.err, "error: " + c.expected));
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace morvane::cli::testing
