/*
 * Reads an MBR from inside a larger file through the disk reader, checks the sizes derived from
 * its fields, and pins which diskette counts mark a card as prepared.
 */
#include "disk/mbr_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "disk/disk_reader.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::TTempDir;
using testing::WriteBytes;

TEST(MbrInfoTest, ReadsGeometryAndDisketteCountLowByteFirst) {
  TTempDir dir;
  // The filler is not zero, so a field read from the wrong place comes back as 0x11 bytes and
  // fails the comparison.
  std::vector<std::uint8_t> card(2048, 0x11);
  // An MBR at offset 1024 of the file: 63 sectors, 16 heads, 0x01F2
  // cylinders, 0x009B diskettes.
  const std::uint8_t fields[] = {63, 16, 0xF2, 0x01, 0x9B, 0x00};
  std::copy(std::begin(fields), std::end(fields), card.begin() + 1024 + 0x80);
  WriteBytes(dir.Name("card.img"), card);

  TDiskReader disk(dir.Name("card.img"));
  TMbrInfo mbr = ReadMbr(disk, 1024);
  EXPECT_EQ(mbr, (TMbrInfo{63, 16, 0x01F2, 0x009B}));
  EXPECT_EQ(mbr.GeometryBytes(), std::int64_t{498} * 16 * 63 * 512);
  EXPECT_EQ(mbr.DisketteBytes(), 41984 + std::int64_t{155} * 803840);
  EXPECT_TRUE(mbr.LooksPrepared());
  EXPECT_EQ(disk.BytesRead(), 6);
}

TEST(MbrInfoTest, BlankOrErasedCountIsNoPreparedCard) {
  for (std::uint16_t count : {0, 0xFFFF}) {
    EXPECT_FALSE((TMbrInfo{63, 16, 100, count}.LooksPrepared())) << count;
  }
  // The count alone decides: a geometry of zeros does not stop a card from looking prepared.
  EXPECT_TRUE((TMbrInfo{0, 0, 0, 1}.LooksPrepared()));
}

}  // namespace
}  // namespace morvane
