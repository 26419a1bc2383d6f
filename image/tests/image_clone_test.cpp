// A save over the image its areas come from, as the window saves the image it
// opened with some floppies changed: the new image is byte for byte the one a
// rebuild to another name gives, on a file system that shares blocks (the
// new image is then a clone of the old with only what differs written) and
// on one that does not (every byte written).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/reading/image_opening.h"
#include "image/writing/image_writer.h"
#include "platform/io_failure.h"
#include "testing/recording_sink.h"
#include "testing/reflink_directory.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TRecordingSink;
using testing::WriteBytes;

constexpr int kSlots = 4;
constexpr TListOptions kNoList{.writeList = false};
// What a clone may write besides the areas that changed: the pages at their
// ends, which they share with the areas beside them.
constexpr std::int64_t kPages = 2 * 4096;

enum class TWhere { kTempDir, kXfsReflink };

class SaveOverImageTest : public ::testing::TestWithParam<TWhere> {
 public:
  void SetUp() override {
    if (GetParam() == TWhere::kXfsReflink) {
      xfs_ = std::make_unique<testing::TReflinkDirectory>(dir_);
      if (!xfs_->WhyUnavailable().empty()) GTEST_SKIP() << xfs_->WhyUnavailable();
    }
    card_ = Name("card.hdd");
    MakeCard();
  }

  // A card of distinct floppies, built from sources that are then removed,
  // so that only the card holds their bytes, alone in its directory and
  // opened as the plan.
  void MakeCard() {
    for (const auto& entry : std::filesystem::directory_iterator(Directory())) {
      std::filesystem::remove(entry.path());
    }
    TImagePlan built;
    built.mbr = {Source("cf.img", 1024, 1)};
    built.boot = {Source("boot.fdd", 839680, 2)};
    for (int k = 1; k <= kSlots; ++k) {
      built.floppies.push_back({Source("disk" + std::to_string(k) + ".fdd", 839680, 10 + k)});
    }
    built.list = kNoList;
    TRecordingSink sink;
    WriteHddImage(built, card_, sink);
    for (const auto& entry : std::filesystem::directory_iterator(Directory())) {
      if (entry.path().filename() != "card.hdd") std::filesystem::remove(entry.path());
    }
    const TOpenedSources opened = OpenSources(card_);
    plan_.mbr = opened.mbr;
    plan_.boot = opened.boot;
    plan_.floppies = opened.fdds;
    plan_.list = kNoList;
  }

  std::string Directory() const { return xfs_ ? xfs_->Name("") : dir_.DirectoryName(); }
  std::string Name(const std::string& file) const {
    return xfs_ ? xfs_->Name(file) : dir_.Name(file);
  }
  std::string Source(const std::string& file, std::int64_t size, unsigned seed) {
    WriteBytes(Name(file), PatternBytes(size, seed));
    return Name(file);
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Directory())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Slot k's floppy as changed in memory: its bytes at `offset` in the slot
  // replaced, as a put of a file does.
  TPlannedSource Changed(int slot, std::int64_t offset, const Bytes& bytes) const {
    auto floppy = std::make_shared<TChangedFloppy>();
    const Bytes image = ReadBytes(card_);
    floppy->dataArea =
        Bytes(image.begin() + SlotOffset(slot), image.begin() + SlotOffset(slot) + kSlotSize);
    std::copy(bytes.begin(), bytes.end(), floppy->dataArea.begin() + offset);
    TPlannedSource source = plan_.floppies[static_cast<std::size_t>(slot - 1)];
    source.changed = floppy;
    return source;
  }

  testing::TTempDir dir_;
  std::unique_ptr<testing::TReflinkDirectory> xfs_;
  std::string card_;
  TImagePlan plan_;
};

TEST_P(SaveOverImageTest, GivesTheImageOfARebuild) {
  const struct {
    const char* what;
    std::function<void(SaveOverImageTest&, TImagePlan&)> change;
    // On a file system that shares blocks: at most so many bytes of the new
    // image are its own (-1: not looked at, every slot moved).
    std::int64_t ownBytes;
  } cases[] = {
      {"one slot changed in memory",
       [](SaveOverImageTest& t, TImagePlan& plan) {
         plan.floppies[1] = t.Changed(2, 5000, Bytes(100, 0x3C));
       },
       kPages},
      {"one slot from a new floppy",
       [](SaveOverImageTest& t, TImagePlan& plan) {
         plan.floppies[2] = {t.Source("new.fdd", 819200, 40)};
       },
       kSlotSize + kPages},
      {"a floppy added at the end",
       [](SaveOverImageTest& t, TImagePlan& plan) {
         plan.floppies.push_back({t.Source("new.fdd", 839680, 41)});
       },
       kSlotSize + kPages},
      {"the last slot removed",
       [](SaveOverImageTest&, TImagePlan& plan) { plan.floppies.pop_back(); }, kPages},
      {"the first slot removed, the others moved up",
       [](SaveOverImageTest&, TImagePlan& plan) { plan.floppies.erase(plan.floppies.begin()); },
       -1},
      {"two slots swapped",
       [](SaveOverImageTest&, TImagePlan& plan) { std::swap(plan.floppies[0], plan.floppies[3]); },
       2 * kSlotSize + kPages},
      {"the diskette count and the boot area from an OS file",
       [](SaveOverImageTest& t, TImagePlan& plan) {
         plan.disketteCount = 9;
         plan.boot = {t.Source("os.com", 3000, 42)};
         plan.startAddress = 0xC3;
       },
       kBootAreaSize + kPages},
      {"nothing changed", [](SaveOverImageTest&, TImagePlan&) {}, kPages},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCard();
    TImagePlan plan = plan_;
    c.change(*this, plan);
    TRecordingSink sink;
    WriteHddImage(plan, Name("rebuild.hdd"), sink);
    // The old image kept under a second name, so that the blocks the new one
    // shares with it stay shared once it takes the name.
    ASSERT_EQ(::link(card_.c_str(), Name("old.hdd").c_str()), 0);
    const std::vector<std::string> listing = Listing();
    WriteHddImage(plan, card_, sink);
    const Bytes saved = ReadBytes(card_);
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(HddImageSize(plan.FloppyCount())));
    EXPECT_TRUE(saved == ReadBytes(Name("rebuild.hdd")));
    if (xfs_ && c.ownBytes >= 0) {
      const std::int64_t shared = testing::SharedByteCount(card_);
      EXPECT_GE(shared, static_cast<std::int64_t>(saved.size()) - c.ownBytes);
    }
    if (!xfs_) {
      EXPECT_EQ(testing::SharedByteCount(card_), 0);
    }
    // Nothing is left beside the image.
    EXPECT_EQ(Listing(), listing);
  }
}

// A save that fails after it has written into the new image (a floppy gone
// after a slot it changed) leaves the old image whole and nothing beside it.
TEST_P(SaveOverImageTest, AFailureMidWayLeavesTheOldImageWhole) {
  const Bytes before = ReadBytes(card_);
  TImagePlan plan = plan_;
  plan.floppies[0] = Changed(1, 0, Bytes(kSlotSize, 0x11));
  plan.floppies.push_back({Source("gone.fdd", 839680, 43)});
  std::filesystem::remove(Name("gone.fdd"));
  const std::vector<std::string> listing = Listing();
  TRecordingSink sink;
  bool inPlace = false;
  try {
    WriteHddImage(plan, card_, sink, [&](const std::vector<TPlanPart>&) { inPlace = true; });
    FAIL() << "saved";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrFileNotFound);
  }
  EXPECT_FALSE(inPlace);
  EXPECT_TRUE(ReadBytes(card_) == before);
  EXPECT_EQ(Listing(), listing);
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"), 0);
}

INSTANTIATE_TEST_SUITE_P(Where, SaveOverImageTest,
                         ::testing::Values(TWhere::kTempDir, TWhere::kXfsReflink),
                         [](const ::testing::TestParamInfo<TWhere>& where) {
                           return where.param == TWhere::kTempDir ? "TempDir" : "XfsReflink";
                         });

}  // namespace
}  // namespace morvane
