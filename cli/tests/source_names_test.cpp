/*
 * Checks how a name given as "image@area" is turned into sources by ResolveSourceName. Each test
 * starts from a fresh fixture with a five-slot image in a temporary directory, resolves names
 * through the Resolve helper and compares the resulting origins, files and listed names. Bad names
 * are told apart by exception type: TUsageError for an area that does not fit the use, TRefusal
 * for one the file cannot satisfy. Warnings are collected in a string stream, so tests can also
 * require silence.
 */
#include "cli/source_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_messages.h"
#include "image/writing/image_writer.h"
#include "testing/temp_dir.h"

namespace morvane::cli {
namespace {

using morvane::testing::MakeSizedFile;
using morvane::testing::TTempDir;

class SourceNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // By the size rule quoted in the refusal text further down, five slots make 41984 + 5 * 803840
    // = 4061184 bytes. The slot limits expected in the tests depend on this count.
    card_ = dir_.Name("card.hdd");
    MakeSizedFile(card_, HddImageSize(5));
  }
  // Warnings of all calls in one test pile up in err_; a test that judges them call by call has to
  // empty it in between.
  std::vector<TNamedSource> Resolve(const std::string& given, TSourceUse use = TSourceUse::kFdd) {
    return ResolveSourceName(given, use, err_);
  }
  TTempDir dir_;
  std::string card_;
  std::ostringstream err_;
};

// A range yields one source per slot in ascending order, and `given` is rewritten to the single
// slot: "@2-4" gives "@2", "@3" and "@4". "4-4" is a valid range of one.
TEST_F(SourceNamesTest, SlotsAndRanges) {
  const struct {
    std::string area;
    std::vector<int> slots;
  } cases[] = {{"3", {3}},  {"1", {1}}, {"5", {5}}, {"2-4", {2, 3, 4}}, {"1-5", {1, 2, 3, 4, 5}},
               {"4-4", {4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    const std::vector<TNamedSource> named = Resolve(card_ + "@" + c.area);
    ASSERT_EQ(named.size(), c.slots.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
      const int slot = c.slots[i];
      EXPECT_EQ(named[i].origin, ImageSlotOrigin(card_, slot));
      EXPECT_EQ(named[i].file, card_);
      EXPECT_EQ(named[i].given, card_ + "@" + std::to_string(slot));
      // No list beside the image: the row reads "<image> #k".
      EXPECT_EQ(named[i].listedName, card_ + " #" + std::to_string(slot));
    }
  }
  // Checked once after the loop, so a warning from any of the areas fails the test.
  EXPECT_EQ(err_.str(), "");
}

TEST_F(SourceNamesTest, MbrAndBootAreas) {
  EXPECT_EQ(Resolve(card_ + "@mbr", TSourceUse::kMbr).front().origin, ImageMbrOrigin(card_));
  EXPECT_EQ(Resolve(card_ + "@boot", TSourceUse::kBoot).front().origin, ImageBootOrigin(card_));
}

// These areas are well formed, so they end in a TRefusal, not a usage error. A range that is only
// partly inside, such as "4-6" on five slots, is refused whole with a single reason.
TEST_F(SourceNamesTest, SlotsOutOfRangeAreRefused) {
  for (const std::string area : {"0", "6", "0-2", "4-6", "999"}) {
    SCOPED_TRACE(area);
    try {
      Resolve(card_ + "@" + area);
      ADD_FAILURE() << "taken";
    } catch (const TRefusal& refusal) {
      EXPECT_EQ(refusal.Reasons(), std::vector<std::string>{card_ + "@" + area + ": " + card_ +
                                                            " holds 5 slots (1 to 5)"});
    }
  }
}

// Covers malformed text, a descending range ("4-2") and areas that are valid only for another use,
// such as "boot" when a floppy is wanted.
TEST_F(SourceNamesTest, AreasThatDoNotFitTheUseAreUsageErrors) {
  const struct {
    std::string area;
    TSourceUse use;
  } cases[] = {{"x", TSourceUse::kFdd},    {"", TSourceUse::kFdd},      {"3-", TSourceUse::kFdd},
               {"-3", TSourceUse::kFdd},   {"1-2-3", TSourceUse::kFdd}, {"4-2", TSourceUse::kFdd},
               {"boot", TSourceUse::kFdd}, {"3", TSourceUse::kMbr},     {"boot", TSourceUse::kMbr},
               {"mbr", TSourceUse::kBoot}, {"1-5", TSourceUse::kBoot}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    EXPECT_THROW(Resolve(card_ + "@" + c.area, c.use), TUsageError);
  }
}

TEST_F(SourceNamesTest, AFileThatIsNoImageIsRefused) {
  const std::string floppy = dir_.Name("disk.fdd");
  // 839680 lies between the sizes for N = 0 (41984) and N = 1 (845824), so no N matches it.
  MakeSizedFile(floppy, 839680);
  try {
    Resolve(floppy + "@1");
    ADD_FAILURE() << "taken";
  } catch (const TRefusal& refusal) {
    EXPECT_EQ(refusal.Reasons().front(),
              floppy + "@1: " + floppy +
                  " is not a hard-disk image: its size is 839680 bytes, an image has 41984 + N "
                  "* 803840 (N from 0 to 255)");
  }
}

// A directory before the @ is named as such, not as a missing file.
TEST_F(SourceNamesTest, ADirectoryIsNoImage) {
  std::filesystem::create_directory(dir_.Name("dir.hdd"));
  try {
    Resolve(dir_.Name("dir.hdd") + "@1");
    FAIL() << "no refusal";
  } catch (const TRefusal& refusal) {
    EXPECT_EQ(refusal.Reasons(),
              (std::vector<std::string>{dir_.Name("dir.hdd") + "@1: " + dir_.Name("dir.hdd") +
                                        " is a directory, not a hard-disk image"}));
  }
}

// A list beside the image that cannot be read (a FIFO, a directory) names
// the slots as no list does, with one warning for the name given; a FIFO is
// never waited on.
TEST_F(SourceNamesTest, AListThatCannotBeReadGivesImageNamesAndOneWarning) {
  const std::string list = dir_.Name("card.txt");
  for (const char* kind : {"FIFO", "directory"}) {
    SCOPED_TRACE(kind);
    // Clears what the previous pass made, since mkfifo and mkdir fail on an existing name; in the
    // first pass there is nothing to remove, which is no error.
    std::filesystem::remove(list);
    ASSERT_EQ(
        kind == std::string("FIFO") ? ::mkfifo(list.c_str(), 0644) : ::mkdir(list.c_str(), 0755),
        0);
    // Empties the stream so that the second pass sees only its own warning.
    err_.str("");
    const std::vector<TNamedSource> named = Resolve(card_ + "@2-3");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].listedName, card_ + " #2");
    EXPECT_EQ(named[1].listedName, card_ + " #3");
    const std::string warning = err_.str();
    const std::string start =
        "morvane-cli: warning: " + list + ": the list beside " + card_ + " cannot be read (Is a ";
    EXPECT_EQ(warning.rfind(start, 0), 0u) << warning;
    EXPECT_TRUE(warning.ends_with("); its slots are named " + card_ + " #k\n")) << warning;
    // The first line break must be the last character: two slots were resolved, yet only one line
    // was written.
    EXPECT_EQ(warning.find('\n'), warning.size() - 1) << "one warning";
  }
}

// An existing file wins over reading "@3" as a slot, even though the image before the @ exists
// too. That real ambiguity is what earns the warning.
TEST_F(SourceNamesTest, AFileNamedLikeAnAreaIsThatFile) {
  const std::string odd = card_ + "@3";
  MakeSizedFile(odd, 839680);
  const std::vector<TNamedSource> named = Resolve(odd);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_FALSE(named.front().origin.FromImage());
  EXPECT_EQ(named.front().file, odd);
  EXPECT_NE(err_.str().find("a file of this name exists and is taken"), std::string::npos)
      << err_.str();
  // Without an image before the @ nothing is said.
  const std::string plain = dir_.Name("notes@2");
  MakeSizedFile(plain, 10);
  std::ostringstream quiet;
  EXPECT_FALSE(ResolveSourceName(plain, TSourceUse::kFdd, quiet).front().origin.FromImage());
  EXPECT_EQ(quiet.str(), "");
}

TEST_F(SourceNamesTest, NamesWithoutAFileStayFileNames) {
  // Neither the whole name nor the part before @ is a file: it is opened
  // as a file later, and reported missing there.
  for (const std::string& given :
       std::vector<std::string>{dir_.Name("gone.hdd@3"), dir_.Name("plain.fdd"), "@3"}) {
    SCOPED_TRACE(given);
    const std::vector<TNamedSource> named = Resolve(given);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_FALSE(named.front().origin.FromImage());
  }
}

}  // namespace
}  // namespace morvane::cli
