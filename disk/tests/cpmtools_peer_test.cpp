// The directory writer and reader checked against another CP/M file-system
// tool, cpmtools: what Morvane puts, cpmcp reads back byte for byte and
// fsck.cpm finds clean; what cpmcp puts, Morvane reads byte for byte. Each
// test writes its own disk definitions into its temporary directory, where
// cpmtools looks for them first. Skipped where cpmtools is not installed.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "disk/file_area.h"
#include "testing/child_wait.h"
#include "testing/floppy_maker.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::PatternBytes;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

// tracks 160 for 80 cylinders, 164 for 82, 165 for a slot with a system area
// of 40960 bytes put before it.
const char kDiskDefinitions[] =
    "diskdef morvane80\n  seclen 1024\n  tracks 160\n  sectrk 5\n  blocksize 2048\n"
    "  maxdir 128\n  skew 1\n  boottrk 8\n  os 2.2\nend\n\n"
    "diskdef morvane82\n  seclen 1024\n  tracks 164\n  sectrk 5\n  blocksize 2048\n"
    "  maxdir 128\n  skew 1\n  boottrk 8\n  os 2.2\nend\n\n"
    "diskdef morvaneslot\n  seclen 1024\n  tracks 165\n  sectrk 5\n  blocksize 2048\n"
    "  maxdir 128\n  skew 1\n  boottrk 8\n  os 2.2\nend\n";

struct TFormat {
  const char* name;
  std::int64_t dataArea;  // the bytes after the 40960 of the system area
};

const TFormat kFormats[] = {
    {"morvane80", 819200 - 40960},
    {"morvane82", 839680 - 40960},
    {"morvaneslot", kSlotSize},
};

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    const std::filesystem::path candidate =
        std::filesystem::path(directories.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The content as the disk keeps it: whole records, the last padded with 1Ah.
Bytes Padded(Bytes content) {
  content.resize((content.size() + 127) / 128 * 128, 0x1A);
  return content;
}

struct TRun {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the program in the directory, its output into a file there.
TRun RunIn(const TTempDir& dir, std::vector<std::string> arguments) {
  const std::string outputName = dir.Name("output.txt");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int output = ::open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || ::chdir(dir.Path().c_str()) != 0) ::_exit(126);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  const int status = testing::WaitForChildEnd(child, arguments.front());
  const Bytes output = ReadBytes(outputName);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          std::string(output.begin(), output.end())};
}

class CpmtoolsPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("cpmcp") || !OnPath("fsck.cpm") || !OnPath("mkfs.cpm")) {
      GTEST_SKIP() << "cpmtools is not installed";
    }
    WriteBytes(dir_.Name("diskdefs"),
               Bytes(std::begin(kDiskDefinitions), std::end(kDiskDefinitions) - 1));
  }

  // The area behind a system area of E5h, as cpmtools reads a floppy.
  void WriteDisk(const std::string& name, const TFileArea& area) {
    Bytes disk(static_cast<std::size_t>(kSystemAreaSize), 0xE5);
    disk.insert(disk.end(), area.Bytes().begin(), area.Bytes().end());
    WriteBytes(dir_.Name(name), disk);
  }

  TFileArea ReadDisk(const std::string& name) {
    const Bytes disk = ReadBytes(dir_.Name(name));
    return TFileArea(Bytes(disk.begin() + kSystemAreaSize, disk.end()));
  }

  TTempDir dir_;
};

struct TPeerFile {
  int user;
  const char* name;
  std::int64_t size;
};

// Exactly 16 KiB and one byte more, empty, one record, more than 16 extents
// (EX's fifth bit), more than 32 (S2), users 0 and 15 under the same name.
const TPeerFile kPeerFiles[] = {
    {0, "EXACT.16K", 16384}, {0, "OVER.16K", 16385}, {0, "EMPTY", 0},  {3, "ONE.REC", 128},
    {15, "EXACT.16K", 2048}, {0, "BIG.DAT", 540000}, {1, "ODD", 1001},
};

std::string CpmName(const TPeerFile& file) {
  std::string name = file.name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::to_string(file.user) + ":" + name;
}

TEST_F(CpmtoolsPeerTest, WhatMorvanePutsCpmcpReadsBack) {
  for (const TFormat& format : kFormats) {
    SCOPED_TRACE(format.name);
    TFileArea area = TFileArea::Formatted(format.dataArea);
    for (const TPeerFile& file : kPeerFiles) {
      // The big file fits once the other files are in, on every floppy.
      TNewFile put;
      put.fileName = file.name;
      put.user = file.user;
      put.content = PatternBytes(file.size, static_cast<unsigned>(file.size + file.user));
      put.readOnly = file.user == 3;
      put.system = file.user == 1;
      ASSERT_FALSE(area.Put(put).has_value()) << file.name;
    }
    // A removed file and a replaced one leave freed entries and blocks.
    ASSERT_FALSE(area.Remove(MatchingFiles(area.Directory(), {"empty"}, 0)).has_value());
    TNewFile replaced{"odd", 1, PatternBytes(3000, 9), true, false, true};
    ASSERT_FALSE(area.Put(replaced).has_value());
    WriteDisk("disk.img", area);

    const TRun fsck = RunIn(dir_, {"fsck.cpm", "-n", "-f", format.name, "disk.img"});
    EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
    EXPECT_EQ(fsck.output.find("Error"), std::string::npos) << fsck.output;

    std::filesystem::create_directory(dir_.Name("out"));
    const TDirectory directory = area.Directory();
    for (const TPeerFile& file : kPeerFiles) {
      if (std::string(file.name) == "EMPTY") continue;
      const auto stored =
          std::find_if(directory.files.begin(), directory.files.end(), [&](const auto& found) {
            return found.user == file.user && found.FileName() == file.name;
          });
      ASSERT_NE(stored, directory.files.end()) << CpmName(file);
      const Bytes expected = area.FileContent(*stored);
      const TRun copy =
          RunIn(dir_, {"cpmcp", "-f", format.name, "disk.img", CpmName(file), "out/copy"});
      ASSERT_EQ(copy.exitCode, 0) << CpmName(file) << ": " << copy.output;
      const Bytes copied = ReadBytes(dir_.Name("out/copy"));
      EXPECT_TRUE(copied == expected) << CpmName(file);
      // The replaced file holds its new content.
      const Bytes content =
          file.user == 1 ? PatternBytes(3000, 9)
                         : PatternBytes(file.size, static_cast<unsigned>(file.size + file.user));
      EXPECT_TRUE(copied == Padded(content)) << CpmName(file);
      std::filesystem::remove(dir_.Name("out/copy"));
    }
    // The listing names every file but the removed one, each under its user.
    const TRun listing = RunIn(dir_, {"cpmls", "-f", format.name, "disk.img"});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_EQ(listing.output,
              "0:\nbig.dat\nexact.16k\nover.16k\n\n1:\nodd\n\n3:\none.rec\n\n15:\nexact.16k\n");
  }
}

TEST_F(CpmtoolsPeerTest, WhatCpmcpPutsMorvaneReads) {
  for (const TFormat& format : kFormats) {
    SCOPED_TRACE(format.name);
    WriteBytes(dir_.Name("disk.img"),
               Bytes(static_cast<std::size_t>(kSystemAreaSize + format.dataArea), 0xE5));
    const TRun mkfs = RunIn(dir_, {"mkfs.cpm", "-f", format.name, "disk.img"});
    ASSERT_EQ(mkfs.exitCode, 0) << mkfs.output;
    for (const TPeerFile& file : kPeerFiles) {
      WriteBytes(dir_.Name("in"), PatternBytes(file.size, static_cast<unsigned>(file.size)));
      const TRun copy = RunIn(dir_, {"cpmcp", "-f", format.name, "disk.img", "in", CpmName(file)});
      ASSERT_EQ(copy.exitCode, 0) << CpmName(file) << ": " << copy.output;
    }

    const TFileArea area = ReadDisk("disk.img");
    const TDirectory directory = area.Directory();
    EXPECT_EQ(directory.health, TDirectoryHealth::kGood);
    ASSERT_EQ(directory.files.size(), std::size(kPeerFiles));
    for (const TPeerFile& file : kPeerFiles) {
      const auto stored =
          std::find_if(directory.files.begin(), directory.files.end(), [&](const auto& found) {
            return found.user == file.user && found.FileName() == file.name;
          });
      ASSERT_NE(stored, directory.files.end()) << CpmName(file);
      // Whole records: cpmtools pads the last with zeros.
      const std::int64_t records = (file.size + 127) / 128;
      Bytes expected = PatternBytes(file.size, static_cast<unsigned>(file.size));
      expected.resize(static_cast<std::size_t>(records * 128), 0x00);
      EXPECT_TRUE(area.FileContent(*stored) == expected) << CpmName(file);
    }

    // And Morvane's changes to cpmtools' disk stay clean for it.
    TFileArea changed = area;
    ASSERT_FALSE(changed.Remove(MatchingFiles(directory, {"*.16k"}, 0)).has_value());
    TNewFile put{"NEW.COM", 2, PatternBytes(40000, 4), false, false, false};
    ASSERT_FALSE(changed.Put(put).has_value());
    WriteDisk("changed.img", changed);
    const TRun fsck = RunIn(dir_, {"fsck.cpm", "-n", "-f", format.name, "changed.img"});
    EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
    const TRun copy = RunIn(dir_, {"cpmcp", "-f", format.name, "changed.img", "2:new.com", "out"});
    ASSERT_EQ(copy.exitCode, 0) << copy.output;
    EXPECT_TRUE(ReadBytes(dir_.Name("out")) == Padded(put.content));
  }
}

// Directories that the computer reads otherwise than their entries say, or
// whose names МикроДос cannot type: fsck.cpm finds a fault where Morvane
// names a problem (its entry is damaged) or a note (the file is listed and
// read all the same). A missing middle extent is the one fsck.cpm lets pass;
// the computer stops reading there, so Morvane names it.
TEST_F(CpmtoolsPeerTest, FsckFindsFaultWhereMorvaneNamesOne) {
  using K = TDirectoryProblemKind;
  using testing::TEntryFields;
  const std::vector<int> eight{3, 4, 5, 6, 7, 8, 9, 10};
  const struct {
    const char* name;
    std::vector<TEntryFields> entries;
    const char* fsckError;  // nullptr: fsck.cpm finds none
    std::vector<K> problems;
    std::vector<K> notes;
  } cases[] = {
      {"Good", {{0, "B", "COM", 0, 0x80, eight}, {0, "B", "COM", 1, 0x10, {11}}}, nullptr, {}, {}},
      {"ShortMiddleExtent",
       {{0, "B", "COM", 0, 0x10, eight}, {0, "B", "COM", 1, 0x10, {11}}},
       "Bad record count",
       {K::kShortExtent},
       {}},
      {"TwoEntriesForOneExtent",
       {{0, "B", "COM", 0, 0x10, {3}}, {0, "B", "COM", 0, 0x10, {4}}},
       "Duplicate extent",
       {K::kSecondEntryForExtent},
       {}},
      {"MissingMiddleExtent",
       {{0, "B", "COM", 0, 0x80, eight}, {0, "B", "COM", 2, 0x10, {11}}},
       nullptr,
       {K::kMissingExtent},
       {}},
      {"BlankName", {{0, "", "", 0, 0x10, {3}}}, "Bad name", {}, {K::kBlankName}},
      {"Dot", {{0, ".", "", 0, 0x10, {3}}}, "Bad name", {}, {K::kUntypeable}},
      {"DotDot", {{0, "..", "", 0, 0x10, {3}}}, "Bad name", {}, {K::kUntypeable}},
      {"LowerCase", {{0, "low", "COM", 0, 0x10, {3}}}, "Bad name", {}, {K::kLowerCase}},
      {"Star", {{0, "A*", "COM", 0, 0x10, {3}}}, "Bad name", {}, {K::kUntypeable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFileArea area(testing::DataArea(c.entries, 839680 - 40960));
    WriteDisk("odd.img", area);
    const TRun fsck = RunIn(dir_, {"fsck.cpm", "-n", "-f", "morvane82", "odd.img"});
    if (c.fsckError == nullptr) {
      EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
      EXPECT_EQ(fsck.output.find("Error"), std::string::npos) << fsck.output;
    } else {
      EXPECT_NE(fsck.output.find(std::string("Error: ") + c.fsckError), std::string::npos)
          << fsck.output;
    }
    const TDirectory directory = area.Directory();
    std::vector<K> problems;
    for (const TDirectoryProblem& problem : directory.problems) problems.push_back(problem.kind);
    std::vector<K> notes;
    for (const TDirectoryProblem& note : directory.notes) notes.push_back(note.kind);
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(notes, c.notes);
  }
}

}  // namespace
}  // namespace morvane
