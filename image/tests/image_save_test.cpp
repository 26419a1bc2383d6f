#include "image/writing/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "image/list/fdd_list.h"
#include "image_fixture.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TImageFixture;
using testing::TRecordingSink;

TEST(ImageSaveTest, ListFileOptions) {
  const struct {
    TListOptions options;
    const char* listText;  // nullptr: the earlier list file stays
  } cases[] = {
      {{true, true}, "out.hdd\r\n\r\n   MBR  cf.img\r\n  Boot  boot.fdd\r\n  1/01  a.fdd\r\n"},
      {{false, true}, nullptr},
      {{false, false}, nullptr},
  };
  for (const auto& c : cases) {
    TImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2),
           {f.Source("a.fdd", 819200, 3)});
    f.Source("out.txt", 10, 8);
    TRecordingSink sink;
    EXPECT_EQ(f.Write(f.dir.Name("out.hdd"), c.options, sink).listNotWritten, "");
    const std::vector<std::uint8_t> list = ReadBytes(f.dir.Name("out.txt"));
    if (c.listText == nullptr) {
      EXPECT_EQ(list, PatternBytes(10, 8));
    } else {
      EXPECT_EQ(std::string(list.begin(), list.end()), c.listText);
    }
  }
}

TEST(ImageSaveTest, FullNamesInTheList) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  TRecordingSink sink;
  f.Write(f.dir.Name("out.hdd"), {true, false}, sink);
  const std::vector<std::uint8_t> list = ReadBytes(f.dir.Name("out.txt"));
  EXPECT_EQ(std::string(list.begin(), list.end()), "out.hdd\r\n\r\n   MBR  " +
                                                       f.dir.Name("cf.img") + "\r\n  Boot  " +
                                                       f.dir.Name("boot.fdd") + "\r\n");
}

TEST(ImageSaveTest, ListIsNotWrittenOverAnImageSavedAsText) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  TRecordingSink sink;
  EXPECT_EQ(f.Write(f.dir.Name("image.txt"), {true, true}, sink).listNotWritten,
            f.dir.Name("image.txt"));
  EXPECT_EQ(std::filesystem::file_size(f.dir.Name("image.txt")), 41984u) << "the image stays";
  EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"boot.fdd", "cf.img", "image.txt"}));
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"), 1);
}

TEST(ImageSaveTest, ImageNamedInCapitalsGetsItsListBesideIt) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  TRecordingSink sink;
  EXPECT_EQ(f.Write(f.dir.Name("image.TXT"), {true, true}, sink).listNotWritten, "");
  EXPECT_EQ(std::filesystem::file_size(f.dir.Name("image.TXT")), 41984u);
  const std::vector<std::uint8_t> list = ReadBytes(f.dir.Name("image.txt"));
  EXPECT_EQ(std::string(list.begin(), list.end()),
            "image.TXT\r\n\r\n   MBR  cf.img\r\n  Boot  boot.fdd\r\n");
}

// The list's name is settled and checked before anything is written: a list
// that would replace a source, or that cannot be written, refuses the save
// and leaves the earlier image and list as they were.
TEST(ImageSaveTest, UnusableListNameRefusesTheSaveBeforeAnythingIsWritten) {
  const std::string longStem(252, 'n');  // the image's name fits, the list's does not
  const struct {
    const char* what;
    std::string image;  // in the test's directory
    std::function<void(TImageFixture&)> prepare;
    TSaveRefusalKind kind;
    std::string other;  // the source the list would replace, in the test's directory
    TIoReason reason;   // why the list cannot be written
  } cases[] = {
      {"list is the MBR source",
       "cf.hdd",
       [](TImageFixture&) {},
       TSaveRefusalKind::kListNamesSource,
       "cf.txt",
       {}},
      {"list is an FDD image by another spelling",
       "a.hdd",
       [](TImageFixture& f) { std::filesystem::create_directory(f.dir.Path() / "sub"); },
       TSaveRefusalKind::kListNamesSource,
       "sub/../a.txt",
       {}},
      {"list is a directory",
       "out.hdd",
       [](TImageFixture& f) { std::filesystem::create_directory(f.dir.Path() / "out.txt"); },
       TSaveRefusalKind::kListUnusable,
       "",
       {.code = kErrNotAFile, .fileKind = TFileKind::kDirectory, .need = TFileNeed::kReplaceable}},
      {"list name too long",
       longStem,
       [](TImageFixture&) {},
       TSaveRefusalKind::kListUnusable,
       "",
       {.code = kErrInvalidFileName, .systemError = ENAMETOOLONG}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TImageFixture f;
    c.prepare(f);
    const std::string fdd =
        c.image == "a.hdd" ? f.dir.Name("sub/../a.txt") : f.Source("d.fdd", 819200, 4);
    if (c.image == "a.hdd") f.Source("a.txt", 819200, 4);
    f.Fill(f.Source("cf.txt", 1024, 1), f.Source("boot.fdd", 40960, 2), {fdd});
    f.Source(c.image, 500, 9);
    const std::vector<std::string> listing = f.dir.Listing();
    TRecordingSink sink;
    bool inPlace = false;
    f.plan.list = {true, true};
    try {
      WriteHddImage(f.plan, f.dir.Name(c.image), sink,
                    [&](const std::vector<TPlanPart>&) { inPlace = true; });
      ADD_FAILURE() << "saved";
    } catch (const TSaveRefused& refused) {
      EXPECT_EQ(refused.Refusal().kind, c.kind);
      EXPECT_EQ(refused.Refusal().file, FddListName(f.dir.Name(c.image), f.plan));
      EXPECT_EQ(refused.Refusal().other, c.other.empty() ? "" : f.dir.Name(c.other));
      EXPECT_EQ(refused.Refusal().reason, c.reason);
    }
    EXPECT_TRUE(sink.events.empty()) << "no status, no progress";
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(f.dir.Listing(), listing);
    EXPECT_EQ(ReadBytes(f.dir.Name(c.image)), PatternBytes(500, 9));
  }
}

TEST(ImageSaveTest, ImageNameThatIsNoFileIsRefusedBeforeAnythingIsWritten) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  std::filesystem::create_directory(f.dir.Path() / "out.hdd");
  TRecordingSink sink;
  try {
    f.Write(f.dir.Name("out.hdd"), {true, true}, sink);
    ADD_FAILURE() << "saved";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrNotAFile);
    EXPECT_EQ(failure.FileName(), f.dir.Name("out.hdd"));
  }
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"boot.fdd", "cf.img", "out.hdd"}));
}

// The image is put in place before the list; when that fails, neither the
// earlier image nor the earlier list is replaced.
TEST(ImageSaveTest, ImageThatCannotBePutInPlaceLeavesTheEarlierList) {
  TImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  f.Source("out.txt", 50, 8);
  TRecordingSink sink;
  // While the image is written, a directory with an entry takes its name: no
  // file can be renamed over it.
  sink.onYield = [&] { std::filesystem::create_directories(f.dir.Path() / "out.hdd" / "inner"); };
  f.plan.list = {true, true};
  bool inPlace = false;
  try {
    WriteHddImage(f.plan, f.dir.Name("out.hdd"), sink,
                  [&](const std::vector<TPlanPart>&) { inPlace = true; });
    ADD_FAILURE() << "saved";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kPlacingTemporary, .name = f.dir.Name("out.hdd")}));
    EXPECT_EQ(failure.Note(), TIoNote{});
  }
  EXPECT_EQ(ReadBytes(f.dir.Name("out.txt")), PatternBytes(50, 8));
  EXPECT_EQ(f.dir.Listing(),
            (std::vector<std::string>{"boot.fdd", "cf.img", "out.hdd", "out.txt"}));
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"), 0);
  EXPECT_FALSE(inPlace) << "no source reads from an image that is not there";
}

// Only the list's own rename, the very last step, can fail after the image
// is in place; the message says so, and the save is not reported done. The
// sources that read from the image it replaced are told to read from the new
// one all the same.
TEST(ImageSaveTest, FailedLastRenameSaysTheImageIsNewAndTheListIsNot) {
  TImageFixture f;
  const std::string old = f.Source("out.hdd", 41984, 9);
  f.Fill(old, f.Source("boot.fdd", 40960, 2), {});
  f.plan.mbr.origin = ImageMbrOrigin(old);
  TRecordingSink sink;
  // While the image is written, a directory with an entry takes the list's
  // name: no file can be renamed over it.
  sink.onYield = [&] { std::filesystem::create_directories(f.dir.Path() / "out.txt" / "inner"); };
  f.plan.list = {true, true};
  std::optional<std::vector<TPlanPart>> inPlace;
  try {
    WriteHddImage(f.plan, old, sink, [&](const std::vector<TPlanPart>& parts) { inPlace = parts; });
    ADD_FAILURE() << "saved";
  } catch (const TIoFailure& failure) {
    EXPECT_EQ(failure.Step(),
              (TIoStep{.kind = TIoStepKind::kPlacingTemporary, .name = f.dir.Name("out.txt")}));
    EXPECT_EQ(failure.Note(),
              (TIoNote{.kind = TIoNoteKind::kImageInPlaceListOld, .name = f.dir.Name("out.hdd")}));
  }
  const std::vector<std::uint8_t> image = ReadBytes(old);
  ASSERT_EQ(image.size(), 41984u);
  EXPECT_EQ(testing::Slice(image, 0, 1024), testing::Slice(PatternBytes(41984, 9), 0, 1024));
  EXPECT_EQ(testing::Slice(image, 1024, 40960), PatternBytes(40960, 2)) << "the new image";
  EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"boot.fdd", "out.hdd", "out.txt"}));
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "status written"), 0);
  EXPECT_EQ(inPlace, std::vector<TPlanPart>{MbrPart()});
}

}  // namespace
}  // namespace morvane
