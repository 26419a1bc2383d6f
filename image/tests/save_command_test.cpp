/*
 * Drives the two halves of the save command on a source table. PrepareSave either returns a notice
 * and leaves the progress bar untouched, or sets the bar up and returns nothing; CompleteSave
 * writes the image and, if asked, the text list beside it. A refusal comes back as text, a missing
 * file as an exception. Notices are compared word for word, so a change of wording has to be made
 * here too.
 */
#include "image/save_command.h"

#include <gtest/gtest.h>

#include "image/fdd_list.h"
#include "image/image_writer.h"
#include "image_fixture.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

using testing::ImageFixture;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::RecordingSink;

TEST(SaveCommandTest, RefusesUntilAllThreeStepsAreDone) {
  // Each round leaves out one step and does the other two, so a single gap must be enough to
  // refuse the save.
  for (int missing = 0; missing < 3; ++missing) {
    ImageFixture f;
    if (missing != 0) f.table.SetMbrSource(f.Source("cf.img", 1024, 1));
    if (missing != 1) f.table.SetBootSource(f.Source("boot.fdd", 40960, 2));
    if (missing != 2) f.table.SetFddReady(true);
    RecordingSink sink;
    EXPECT_EQ(PrepareSave(f.table, "0100h", sink), "В образ добавлены НЕ все компоненты!");
    EXPECT_TRUE(sink.events.empty()) << "the progress bar stays as it was";
  }
}

TEST(SaveCommandTest, OsBootFileLimitAndStartAddress) {
  // The limit is the 40960-byte boot area less its 128-byte header, 40832, so 40833 is the first
  // size refused. The floppy is far larger and comes with a bad address text, yet neither check
  // applies to it.
  const struct {
    const char* bootName;
    std::int64_t bootSize;
    const char* startText;
    const char* notice;  // nullptr: the save goes on
  } cases[] = {
      {"os.bin", 40832, "0100h", nullptr},
      {"os.bin", 40833, "0100h", "Файл OS os.bin более 40832 байт и НЕ поместится в Boot HDD!"},
      {"os.rom", 100, "C300h", nullptr},
      {"os.rom", 100, "0h", nullptr},
      {"os.rom", 100, "ZZ00h",
       "Старт адрес \"ZZ00h\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например "
       "0100h."},
      {"disk.FDD", 819200, "ZZ00h", nullptr},  // a floppy brings its own boot record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bootName) + " " + c.startText);
    ImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source(c.bootName, c.bootSize, 2), {});
    RecordingSink sink;
    std::optional<std::string> notice = PrepareSave(f.table, c.startText, sink);
    if (c.notice == nullptr) {
      EXPECT_EQ(notice, std::nullopt);
      // With no floppies the bar has two steps, the MBR and the boot area.
      EXPECT_EQ(sink.events, (std::vector<std::string>{"max 2", "pos 0"}));
    } else {
      EXPECT_EQ(notice, c.notice);
      EXPECT_TRUE(sink.events.empty());
    }
  }
}

TEST(SaveCommandTest, BootSourceThatVanishedIsAFileFailure) {
  ImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("os.com", 100, 2), {});
  // Removed once the table names it, so PrepareSave meets a missing file and has to throw, not
  // return a notice.
  std::filesystem::remove(f.dir.Name("os.com"));
  RecordingSink sink;
  EXPECT_THROW(PrepareSave(f.table, "0100h", sink), IoFailure);
}

TEST(SaveCommandTest, ListFileOptions) {
  const struct {
    TListOptions options;
    const char* listText;  // nullptr: the earlier list file stays
  } cases[] = {
      {{true, true}, "out.hdd\r\n\r\n   MBR  cf.img\r\n  Boot  boot.fdd\r\n  1/01  a.fdd\r\n"},
      {{false, true}, nullptr},
      {{false, false}, nullptr},
  };
  for (const auto& c : cases) {
    ImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2),
           {f.Source("a.fdd", 819200, 3)});
    // Pattern bytes stand in the list's place beforehand, so a list left alone can be told from
    // one written anew.
    f.Source("out.txt", 10, 8);
    RecordingSink sink;
    EXPECT_EQ(CompleteSave(f.table, f.dir.Name("out.hdd"), "0100h", c.options, sink), std::nullopt);
    const std::vector<std::uint8_t> list = ReadBytes(f.dir.Name("out.txt"));
    if (c.listText == nullptr) {
      EXPECT_EQ(list, PatternBytes(10, 8));
    } else {
      EXPECT_EQ(std::string(list.begin(), list.end()), c.listText);
    }
  }
}

TEST(SaveCommandTest, FullNamesInTheList) {
  ImageFixture f;
  f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
  RecordingSink sink;
  // With namesOnly off the sources carry their paths, while the heading still gives the image's
  // bare name.
  CompleteSave(f.table, f.dir.Name("out.hdd"), "0100h", {true, false}, sink);
  const std::vector<std::uint8_t> list = ReadBytes(f.dir.Name("out.txt"));
  EXPECT_EQ(std::string(list.begin(), list.end()), "out.hdd\r\n\r\n   MBR  " +
                                                       f.dir.Name("cf.img") + "\r\n  Boot  " +
                                                       f.dir.Name("boot.fdd") + "\r\n");
}

TEST(SaveCommandTest, ListIsNotWrittenOverAnImageSavedAsText) {
  // The list takes the image's name with a .txt ending, which here is the image itself; an
  // upper-case ending counts as the same name.
  for (const char* name : {"image.txt", "image.TXT"}) {
    ImageFixture f;
    f.Fill(f.Source("cf.img", 1024, 1), f.Source("boot.fdd", 40960, 2), {});
    RecordingSink sink;
    EXPECT_EQ(CompleteSave(f.table, f.dir.Name(name), "0100h", {true, true}, sink),
              "Список FDD НЕ записан: имя файла " + FddListName(f.dir.Name(name), f.table) +
                  " совпадает с именем образа HDD.");
    EXPECT_EQ(std::filesystem::file_size(f.dir.Name(name)), 41984u) << "the image stays";
    EXPECT_EQ(f.dir.Listing(), (std::vector<std::string>{"boot.fdd", "cf.img", name}));
  }
}

}  // namespace
}  // namespace morvane
