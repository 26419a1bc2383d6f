// Changes of one image or floppy from several morvane-cli processes at once.
// Each change locks the file from its read to its rename, so that they are
// made one after the other, each on the other's result, and every change
// that reported success is in the file at the end. The test holds the
// file's lock itself while it starts the commands, waits until each says
// that it waits, and then lets them all go at once: the order among them is
// theirs, and the test checks the result, never how long anything took.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/lock_wait.h"
#include "cli/tests/cli_fixture.h"
#include "platform/file_lock.h"
#include "testing/forked_child.h"
#include "testing/language_guard.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::TForkedChild;
using TCommand = std::vector<std::string>;

// What a command that waits for a lock says first.
constexpr char kWaiting[] = "waiting for ";
// Each mix of changes is run this many times, to meet more of the orders
// in which the waiters may take the lock.
constexpr int kRounds = 3;

bool SystemTellsHolders() {
  return std::ifstream("/proc/locks").good();
}

// The file count a put's or rm's last line reports ("X: 3 files, ...").
int ReportedCount(const TCliRun& run) {
  // The number before " file, " or " files, " on the summary, the last line.
  const std::size_t used = run.out.rfind(" KiB used");
  if (used == std::string::npos) return -1;
  const std::size_t files = run.out.rfind(" file", used);
  const std::size_t colon = run.out.rfind(": ", files);
  if (files == std::string::npos || colon == std::string::npos) return -1;
  const std::string digits = run.out.substr(colon + 2, files - colon - 2);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

// The line of a wait names the holder as a failure to lock does, in either
// language, and only "another process" where the system does not tell it.
TEST(LockWaitTextTest, NamesTheHolderInEachLanguage) {
  struct TCase {
    TLanguage language;
    TLockHolder holder;
    const char* line;
  };
  const TCase cases[] = {
      {TLanguage::kEnglish, {}, "waiting for card.hdd, locked by another process..."},
      {TLanguage::kEnglish,
       {.pid = 4242, .command = ""},
       "waiting for card.hdd, locked by another process (pid 4242)..."},
      {TLanguage::kEnglish,
       {.pid = 4242, .command = "morvane-cli"},
       "waiting for card.hdd, locked by another process (morvane-cli, pid 4242)..."},
      {TLanguage::kRussian, {}, "ожидание card.hdd, заблокирован другим процессом..."},
      {TLanguage::kRussian,
       {.pid = 4242, .command = ""},
       "ожидание card.hdd, заблокирован другим процессом (процесс 4242)..."},
      {TLanguage::kRussian,
       {.pid = 4242, .command = "morvane-cli"},
       "ожидание card.hdd, заблокирован другим процессом (morvane-cli, процесс 4242)..."},
  };
  for (const TCase& c : cases) {
    const TLanguageGuard language(c.language);
    EXPECT_EQ(LockWaitText("card.hdd", c.holder), c.line);
  }
}

class CliLockTest : public CliTest {
 protected:
  // Starts every command while the test holds the lock on `file`, waits
  // until each says that it waits for it, then lets it go and collects
  // them. A command that did not wait took no lock: that fails the test.
  std::vector<TCliRun> RunTogether(const std::string& file, const std::vector<TCommand>& commands) {
    TFileLock held(Name(file), {kNoLockWait, {}});
    EXPECT_TRUE(held.Held()) << file;
    std::vector<std::unique_ptr<TRunningCli>> running;
    for (const TCommand& command : commands) {
      running.push_back(std::make_unique<TRunningCli>(command));
      EXPECT_EQ(running.back()->WaitForErrorText(kWaiting), TRunningCli::TProgress::kWritten)
          << Joined(command) << " ended without waiting for the lock";
    }
    held.Release();
    std::vector<TCliRun> runs;
    for (const std::unique_ptr<TRunningCli>& command : running) runs.push_back(command->Wait());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].exitCode, 0) << Joined(commands[i]) << "\n" << runs[i].err;
    }
    return runs;
  }

  // The files of user 0 of a floppy or slot, by name, as the disk keeps
  // them, taken out with get.
  std::map<std::string, Bytes> FilesIn(const std::string& target) {
    const std::string out = Name("got" + std::to_string(gets_++));
    std::filesystem::create_directory(out);
    const TCliRun get = RunMorvaneCli({"get", Name(target), "-o", out});
    std::map<std::string, Bytes> files;
    // An empty disk: get finds nothing to match "*".
    if (get.exitCode != 0) {
      EXPECT_TRUE(Contains(get.err, "no file matches *")) << get.err;
      return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
  }

  // A program to put: its name on the host and its bytes, different for
  // each name and round.
  std::string Program(const std::string& name, int round) {
    const auto seed = static_cast<unsigned>(std::accumulate(name.begin(), name.end(), round * 31));
    return Make(name, PatternBytes(1000 + 700 * static_cast<std::int64_t>(seed % 13), seed));
  }

  static std::string Joined(const TCommand& command) {
    std::string text;
    for (const std::string& word : command) text += word + " ";
    return text;
  }

  // The name a put stores ("p1.com" as "P1.COM").
  static std::string Stored(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
  }

  int gets_ = 0;
};

// Puts into one slot: every file is there, and the counts the puts report
// are those of one put after the other (1, 2, ... in some order).
TEST_F(CliLockTest, PutsIntoOneSlotAreAllKept) {
  for (int round = 0; round < kRounds; ++round) {
    const Bytes before = EmptyImage(3);
    Make("card.hdd", before);
    std::vector<TCommand> puts;
    std::map<std::string, Bytes> expected;
    for (int i = 0; i < 6; ++i) {
      const std::string name = "p" + std::to_string(i) + ".com";
      puts.push_back({"put", Name("card.hdd") + "@2", Program(name, round)});
      expected[Stored(name)] = Padded(Read(name));
    }
    const std::vector<TCliRun> runs = RunTogether("card.hdd", puts);
    std::vector<int> counts;
    for (const TCliRun& run : runs) counts.push_back(ReportedCount(run));
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "round " << round;
    EXPECT_EQ(FilesIn("card.hdd@2"), expected) << "round " << round;
    const Bytes after = Read("card.hdd");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(Part(after, 0, SlotStart(2)) == Part(before, 0, SlotStart(2)));
    EXPECT_TRUE(SlotBytes(after, 3) == SlotBytes(before, 3));
  }
}

TEST_F(CliLockTest, PutsIntoDifferentSlotsAreAllKept) {
  constexpr int kSlots = 5;
  for (int round = 0; round < kRounds; ++round) {
    Make("card.hdd", EmptyImage(kSlots));
    std::vector<TCommand> puts;
    for (int slot = 1; slot <= kSlots; ++slot) {
      puts.push_back({"put", Name("card.hdd") + "@" + std::to_string(slot),
                      Program("s" + std::to_string(slot) + ".com", round)});
    }
    RunTogether("card.hdd", puts);
    for (int slot = 1; slot <= kSlots; ++slot) {
      const std::string name = "s" + std::to_string(slot) + ".com";
      EXPECT_EQ(FilesIn("card.hdd@" + std::to_string(slot)),
                (std::map<std::string, Bytes>{{Stored(name), Padded(Read(name))}}))
          << "slot " << slot << ", round " << round;
    }
  }
}

// Removes of the files there before and puts of new ones, mixed: the new
// files alone are left.
TEST_F(CliLockTest, PutsAndRemovesInOneFloppyAreAllKept) {
  for (int round = 0; round < kRounds; ++round) {
    Make("game.fdd", EmptyFloppy(839680));
    TCommand first{"put", Name("game.fdd")};
    for (int i = 0; i < 3; ++i) first.push_back(Program("old" + std::to_string(i) + ".com", round));
    ASSERT_EQ(RunMorvaneCli(first).exitCode, 0);

    std::vector<TCommand> changes;
    std::map<std::string, Bytes> expected;
    for (int i = 0; i < 3; ++i) {
      changes.push_back({"rm", Name("game.fdd"), "OLD" + std::to_string(i) + ".COM"});
      const std::string name = "new" + std::to_string(i) + ".com";
      changes.push_back({"put", Name("game.fdd"), Program(name, round)});
      expected[Stored(name)] = Padded(Read(name));
    }
    RunTogether("game.fdd", changes);
    EXPECT_EQ(FilesIn("game.fdd"), expected) << "round " << round;
  }
}

// Builds of the image over itself with a floppy added after its slots, and
// puts into one of the slots it copies: the image ends with the added slot
// and with every file put.
TEST_F(CliLockTest, BuildsOverTheImageAndPutsAreAllKept) {
  for (int round = 0; round < kRounds; ++round) {
    const Bytes before = EmptyImage(3);
    Make("card.hdd", before);
    const Bytes extra = FloppyImage({}, 839680);
    Make("extra.fdd", extra);
    const std::string image = Name("card.hdd");
    const TCommand build{"build",           "-o",        image,           "--mbr",
                         image + "@mbr",    "--boot",    image + "@boot", image + "@1-3",
                         Name("extra.fdd"), "--no-list", "--yes"};
    std::vector<TCommand> changes{build};
    std::map<std::string, Bytes> expected;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "b" + std::to_string(i) + ".com";
      changes.push_back({"put", image + "@2", Program(name, round)});
      expected[Stored(name)] = Padded(Read(name));
      if (i == 1) changes.push_back(build);
    }
    RunTogether("card.hdd", changes);

    EXPECT_EQ(FilesIn("card.hdd@2"), expected) << "round " << round;
    const Bytes after = Read("card.hdd");
    ASSERT_EQ(after.size(), static_cast<std::size_t>(ImageSize(4))) << "round " << round;
    EXPECT_TRUE(Part(after, 0, SlotStart(2)) == Part(before, 0, SlotStart(2)));
    EXPECT_TRUE(SlotBytes(after, 3) == SlotBytes(before, 3));
    Bytes addedSlot = Part(extra, kSystemArea, extra.size() - kSystemArea);
    addedSlot.resize(kSlot, kFill);
    EXPECT_TRUE(SlotBytes(after, 4) == addedSlot);
  }
}

// A format over a floppy that puts change: the puts made after the format
// (the counts they report start again from 1) are there and no other file
// is; those made before it (their counts go on from the files there
// before) are gone with the files the format replaced.
TEST_F(CliLockTest, AFormatAndPutsOnOneFloppyComeOneAfterTheOther) {
  constexpr int kFilesBefore = 8;
  for (int round = 0; round < kRounds; ++round) {
    Make("game.fdd", EmptyFloppy(839680));
    TCommand first{"put", Name("game.fdd")};
    for (int i = 0; i < kFilesBefore; ++i) {
      first.push_back(Program("f" + std::to_string(i) + ".com", round));
    }
    ASSERT_EQ(RunMorvaneCli(first).exitCode, 0);

    std::vector<TCommand> changes;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
      names.push_back("q" + std::to_string(i) + ".com");
      changes.push_back({"put", Name("game.fdd"), Program(names.back(), round)});
      if (i == 1) changes.push_back({"format", Name("game.fdd"), "--replace"});
    }
    const std::vector<TCliRun> runs = RunTogether("game.fdd", changes);

    std::map<std::string, Bytes> expected;
    std::vector<int> countsAfter, countsBefore;
    for (std::size_t i = 0, put = 0; i < changes.size(); ++i) {
      if (changes[i][0] != "put") continue;
      const std::string& name = names[put++];
      const int count = ReportedCount(runs[i]);
      if (count <= kFilesBefore) {
        countsAfter.push_back(count);
        expected[Stored(name)] = Padded(Read(name));
      } else {
        countsBefore.push_back(count);
      }
    }
    std::sort(countsAfter.begin(), countsAfter.end());
    std::sort(countsBefore.begin(), countsBefore.end());
    std::vector<int> serialAfter(countsAfter.size()), serialBefore(countsBefore.size());
    std::iota(serialAfter.begin(), serialAfter.end(), 1);
    std::iota(serialBefore.begin(), serialBefore.end(), kFilesBefore + 1);
    EXPECT_EQ(countsAfter, serialAfter) << "round " << round;
    EXPECT_EQ(countsBefore, serialBefore) << "round " << round;
    EXPECT_EQ(FilesIn("game.fdd"), expected) << "round " << round;
  }
}

// A holder killed with SIGKILL lets its lock go with its process: the
// waiting put, which named it, goes on.
TEST_F(CliLockTest, AKilledHolderLetsTheWaiterGo) {
  Make("game.fdd", EmptyFloppy(839680));
  const std::string floppy = Name("game.fdd");
  TForkedChild holder([floppy](const TForkedChild::TLine& line) {
    const TFileLock lock(floppy, {kNoLockWait, {}});
    line.Tell(lock.Held() ? 'h' : 'n');
    line.Hear();
    return 0;
  });
  ASSERT_EQ(holder.Hear(), 'h');
  TRunningCli put({"put", floppy, Program("late.com", 0)});
  ASSERT_EQ(put.WaitForErrorText(kWaiting), TRunningCli::TProgress::kWritten);
  holder.Signal(SIGKILL);
  const int ending = holder.End("the lock's holder");
  EXPECT_TRUE(WIFSIGNALED(ending) && WTERMSIG(ending) == SIGKILL);

  const TCliRun run = put.Wait();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string line = NoteLine(std::string(kWaiting) + floppy + ", locked by ");
  EXPECT_TRUE(Contains(run.err, line.substr(0, line.size() - 1)));
  if (SystemTellsHolders()) {
    EXPECT_TRUE(Contains(run.err, "pid " + std::to_string(holder.Pid()) + ")...\n"));
  }
  EXPECT_EQ(FilesIn("game.fdd"),
            (std::map<std::string, Bytes>{{"LATE.COM", Padded(Read("late.com"))}}));
}

struct NoWaitCase {
  const char* name;
  const char* locked;                  // the file the test holds locked, made before
  std::vector<std::string> arguments;  // "@" before a name: in the test's directory
};

void PrintTo(const NoWaitCase& c, std::ostream* os) {
  *os << c.name;
}

const NoWaitCase kNoWaitCases[] = {
    {"Put", "card.hdd", {"put", "@card.hdd@2", "@p.com"}},
    {"Remove", "game.fdd", {"rm", "@game.fdd", "*.*"}},
    {"Format", "game.fdd", {"format", "@game.fdd", "--replace"}},
    {"BuildOver",
     "card.hdd",
     {"build", "-o", "@card.hdd", "--mbr", "@card.hdd@mbr", "--boot", "@card.hdd@boot",
      "@card.hdd@1-3", "--no-list", "--yes"}},
    {"ExtractOver", "game.fdd", {"extract", "@card.hdd", "--slot", "1", "-o", "@game.fdd"}},
    {"MbrOver", "game.fdd", {"mbr", "-o", "@game.fdd", "--diskettes", "4", "--size", "64M"}},
};

class CliNoWaitTest : public CliLockTest, public ::testing::WithParamInterface<NoWaitCase> {};

// With --no-wait a command that finds its file locked fails at once, says
// why and leaves the file as it was; without a lock the same command runs.
TEST_P(CliNoWaitTest, FailsAtOnceAndChangesNothing) {
  const NoWaitCase& c = GetParam();
  Make("card.hdd", EmptyImage(3));
  Make("game.fdd", EmptyFloppy(839680));
  Make("p.com", PatternBytes(3000, 5));
  ASSERT_EQ(RunMorvaneCli({"put", Name("game.fdd"), Name("p.com")}).exitCode, 0);
  TCommand command;
  for (const std::string& argument : c.arguments) {
    command.push_back(argument.starts_with("@") ? Name(argument.substr(1)) : argument);
  }
  command.push_back("--no-wait");
  const Bytes before = Read(c.locked);
  {
    const TFileLock held(Name(c.locked), {kNoLockWait, {}});
    ASSERT_TRUE(held.Held());
    const TCliRun run = RunMorvaneCli(command);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(
        run.err,
        ErrorLine("locking " + Name(c.locked) + ": Locked by another process").substr(0, 40)));
    EXPECT_TRUE(Contains(run.err, Name(c.locked) + " is left as it was: another command is "
                                                   "changing it"));
    EXPECT_EQ(run.err.find(kWaiting), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Read(c.locked) == before) << "the locked file changed";
  }
  const TCliRun unlocked = RunMorvaneCli(command);
  EXPECT_EQ(unlocked.exitCode, 0) << unlocked.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, CliNoWaitTest, ::testing::ValuesIn(kNoWaitCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Readers take no lock: inspect and get read a file that a change holds.
TEST_F(CliLockTest, ReadersTakeNoLock) {
  Make("card.hdd", EmptyImage(2));
  Make("p.com", PatternBytes(3000, 5));
  ASSERT_EQ(RunMorvaneCli({"put", Name("card.hdd") + "@1", Name("p.com")}).exitCode, 0);
  const TFileLock held(Name("card.hdd"), {kNoLockWait, {}});
  ASSERT_TRUE(held.Held());
  const TCliRun inspect = RunMorvaneCli({"inspect", "--files", Name("card.hdd")});
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_TRUE(Contains(inspect.out, "P.COM"));
  EXPECT_EQ(FilesIn("card.hdd@1"),
            (std::map<std::string, Bytes>{{"P.COM", Padded(Read("p.com"))}}));
}

}  // namespace
}  // namespace morvane::cli::testing
