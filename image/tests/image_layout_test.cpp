#include "image/writing/image_layout.h"

#include <gtest/gtest.h>

#include "disk/boot_record.h"
#include "image/writing/boot_area.h"
#include "image/writing/save_refused.h"
#include "image_fixture.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::Slice;
using testing::TImageFixture;
using testing::TRecordingSink;

// The image the pieces make, each read from where it says.
std::vector<std::uint8_t> Assembled(const std::vector<TImagePiece>& pieces) {
  std::vector<std::uint8_t> image;
  for (const TImagePiece& piece : pieces) {
    EXPECT_EQ(piece.offset, static_cast<std::int64_t>(image.size())) << "a gap or an overlap";
    EXPECT_GT(piece.length, 0);
    switch (piece.kind) {
      case TImagePieceKind::kFileRange: {
        const std::vector<std::uint8_t> file = ReadBytes(piece.file);
        EXPECT_LE(piece.fileOffset + piece.length, static_cast<std::int64_t>(file.size()));
        const std::vector<std::uint8_t> range = Slice(file, piece.fileOffset, piece.length);
        image.insert(image.end(), range.begin(), range.end());
        break;
      }
      case TImagePieceKind::kMade: {
        const std::span<const std::uint8_t> made = piece.MadeBytes();
        image.insert(image.end(), made.begin(), made.end());
        break;
      }
      case TImagePieceKind::kFill:
        image.insert(image.end(), static_cast<std::size_t>(piece.length),
                     static_cast<std::uint8_t>(piece.fill));
        break;
    }
  }
  return image;
}

// A plan of every kind of area: an MBR with a diskette count, an OS file or
// a floppy's system area, and floppies short, long, changed, from an image's
// slot, and one file twice.
struct TLayoutCase {
  const char* name;
  bool osBoot;
  bool fromImage;
};

class ImageLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(ImageLayoutTest, PiecesMakeTheWrittenImage) {
  const TLayoutCase& c = GetParam();
  TImageFixture f;
  const std::string mbr = f.Source("cf.img", 5000, 1);
  const std::string boot = c.osBoot ? f.Source("os.com", 8191, 2) : f.Source("boot.fdd", 819200, 2);
  const std::string shortFloppy = f.Source("short.fdd", 50000, 3);
  const std::string longFloppy = f.Source("long.fdd", 900000, 4);
  const std::string usual = f.Source("usual.fdd", 819200, 5);
  f.Fill(mbr, boot, {usual, shortFloppy, longFloppy, usual});
  auto change = std::make_shared<TChangedFloppy>();
  change->dataArea = PatternBytes(700000, 6);
  f.plan.floppies.push_back({.name = "changed.fdd", .origin = {}, .changed = change});
  if (c.fromImage) {
    // An earlier image of the same sources gives its MBR, boot area and
    // slot 3 to the new one, at other places.
    TRecordingSink sink;
    f.Write(f.dir.Name("old.hdd"), {.writeList = false}, sink);
    f.plan.mbr.origin = ImageMbrOrigin(f.dir.Name("old.hdd"));
    f.plan.boot.origin = ImageBootOrigin(f.dir.Name("old.hdd"));
    f.plan.floppies.push_back(
        {.name = "slot.fdd", .origin = ImageSlotOrigin(f.dir.Name("old.hdd"), 3)});
  }
  f.plan.startAddress = 0xC3;
  f.plan.disketteCount = 7;

  const std::vector<TImagePiece> pieces = HddImageLayout(f.plan);
  TRecordingSink sink;
  f.Write(f.dir.Name("out.hdd"), {.writeList = false}, sink);
  const std::vector<std::uint8_t> written = ReadBytes(f.dir.Name("out.hdd"));
  const std::vector<std::uint8_t> assembled = Assembled(pieces);
  ASSERT_EQ(static_cast<std::int64_t>(assembled.size()), HddImageSize(f.plan.FloppyCount()));
  EXPECT_TRUE(assembled == written) << "the pieces make other bytes than the writer's";

  // Each area's pieces are those of the whole layout, in order.
  std::vector<TImagePiece> byArea;
  for (const TPlanPart& part : ImageParts(f.plan)) {
    for (TImagePiece& piece : AreaLayout(f.plan, part)) {
      EXPECT_EQ(piece.part, part);
      byArea.push_back(std::move(piece));
    }
  }
  ASSERT_EQ(byArea.size(), pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(byArea[i].offset, pieces[i].offset);
    EXPECT_EQ(byArea[i].kind, pieces[i].kind);
  }
  // No floppy's bytes are copied into the layout: only the MBR area, the
  // boot record and the changed floppy are made, the last shared with the
  // plan.
  std::int64_t made = 0;
  for (const TImagePiece& piece : pieces) {
    if (piece.kind == TImagePieceKind::kMade) made += piece.length;
  }
  EXPECT_EQ(made, 1024 + (c.osBoot && !c.fromImage ? 128 : 0) + 700000);
  const auto changed = std::find_if(pieces.begin(), pieces.end(), [](const TImagePiece& piece) {
    return piece.kind == TImagePieceKind::kMade && piece.part == FloppyPart(4);
  });
  ASSERT_NE(changed, pieces.end());
  EXPECT_EQ(changed->MadeBytes().data(), change->dataArea.data());
}

INSTANTIATE_TEST_SUITE_P(Plans, ImageLayoutTest,
                         ::testing::Values(TLayoutCase{"floppy_boot", false, false},
                                           TLayoutCase{"os_boot", true, false},
                                           TLayoutCase{"from_image", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ImageLayoutErrorsTest, AShortSourceOrALargeOsFileFailsInItsArea) {
  TImageFixture f;
  const std::string usual = f.Source("usual.fdd", 819200, 5);
  const std::string tiny = f.Source("tiny.fdd", 40959, 3);
  f.Fill(f.Source("cf.img", 1023, 1), f.Source("os.com", 40833, 2), {usual, tiny});
  const auto code = [&](const TPlanPart& part) {
    try {
      static_cast<void>(AreaLayout(f.plan, part));
    } catch (const TIoFailure& failure) {
      return failure.Code();
    }
    return 0;
  };
  EXPECT_EQ(code(MbrPart()), kErrReadBeyondEnd);
  EXPECT_THROW(static_cast<void>(AreaLayout(f.plan, BootPart())), TSaveRefused);
  EXPECT_EQ(code(FloppyPart(0)), 0);
  EXPECT_EQ(code(FloppyPart(1)), kErrReadBeyondEnd);
}

}  // namespace
}  // namespace morvane
