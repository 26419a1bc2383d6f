#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/termination_signals.h"
#include "testing/forked_child.h"
#include "testing/temp_dir.h"

namespace morvane {
namespace {

using testing::PatternBytes;
using testing::ReadBytes;
using testing::TForkedChild;
using testing::TTempDir;
using testing::WriteBytes;
using TLine = TForkedChild::TLine;
using TBody = std::function<int(const TLine&)>;

// The words between a test and its children.
constexpr char kHolds = 'h';  // the child holds the lock
constexpr char kWaits = 'w';  // the child's wait has started
constexpr char kLetGo = 'g';  // the test: let the lock go (or start)

// A wait in a child that the test ends (by a release, a signal or a kill)
// long before this, and that only a hung test reaches.
constexpr std::chrono::milliseconds kLongWait = std::chrono::minutes(10);

// How a child ended, as a text that a failed comparison shows.
std::string Ending(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

std::string SignalEnding(int signal) {
  return "signal " + std::to_string(signal);
}

bool SystemTellsHolders() {
  return std::ifstream("/proc/locks").good();
}

// Locks the name without waiting, says kHolds and, told kLetGo, puts
// `replacement` (when given) under the name by a save's rename while it still
// holds the lock, then lets the lock go.
TBody HoldUntilTold(const std::string& name,
                    std::optional<std::vector<std::uint8_t>> replacement = std::nullopt) {
  return [=](const TLine& line) {
    TFileLock lock(name, {kNoLockWait, {}});
    if (!lock.Held()) return 1;
    line.Tell(kHolds);
    line.Hear();
    if (replacement) {
      TOutputFile output(name);
      output.Write(std::as_bytes(std::span(*replacement)));
      output.Commit();
    }
    lock.Release();
    return 0;
  };
}

// Waits for the name's lock, saying kWaits when the wait starts (after
// writing the holder it was told of, "pid command", to holderFile when given)
// and kHolds once it holds the lock, which it lets go when told.
TBody WaitAndHold(const std::string& name, const std::string& holderFile = {}) {
  return [=](const TLine& line) {
    int waits = 0;
    TLockWait wait{kLongWait, [&](const TLockHolder& holder) {
                     ++waits;
                     if (!holderFile.empty()) {
                       std::ofstream(holderFile) << holder.pid << ' ' << holder.command;
                     }
                     line.Tell(kWaits);
                   }};
    TFileLock lock(name, wait);
    if (!lock.Held()) return 1;
    if (waits != 1) return 2;
    line.Tell(kHolds);
    line.Hear();
    return 0;
  };
}

// The code of the lock's failure without waiting, 0 when the lock is taken.
int NoWaitFailure(const std::string& name) {
  try {
    TFileLock lock(name, {kNoLockWait, {}});
    return lock.Held() ? 0 : -1;
  } catch (const TIoFailure& failure) {
    return failure.Code();
  }
}

class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() : name_(dir_.Name("card.hdd")), bytes_(PatternBytes(3000, 7)) {
    WriteBytes(name_, bytes_);
  }

  // The file is as the test made it, and nothing else is in the directory
  // (no lock file, no temporary file).
  void ExpectUntouched() const {
    EXPECT_EQ(ReadBytes(name_), bytes_);
    EXPECT_EQ(dir_.Listing(), std::vector<std::string>{"card.hdd"});
  }

  TTempDir dir_;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

TEST_F(FileLockTest, TheSecondWaitsUntilTheFirstLetsGo) {
  TForkedChild holder(HoldUntilTold(name_));
  ASSERT_EQ(holder.Hear(), kHolds);
  TForkedChild waiter(WaitAndHold(name_));
  ASSERT_EQ(waiter.Hear(), kWaits);
  EXPECT_FALSE(waiter.HasSaid()) << "the waiter went on while the lock was held";

  holder.Tell(kLetGo);
  EXPECT_EQ(Ending(holder.End("the holder")), "exit 0");
  EXPECT_EQ(waiter.Hear(), kHolds);
  // Now the waiter holds it, and the first would have to wait.
  EXPECT_EQ(NoWaitFailure(name_), kErrLocked);
  waiter.Tell(kLetGo);
  EXPECT_EQ(Ending(waiter.End("the waiter")), "exit 0");
  EXPECT_EQ(NoWaitFailure(name_), 0);
  ExpectUntouched();
}

TEST_F(FileLockTest, TheWaitIsToldTheHolder) {
  if (!SystemTellsHolders()) GTEST_SKIP() << "no /proc/locks here to tell a lock's holder";
  TForkedChild holder(HoldUntilTold(name_));
  ASSERT_EQ(holder.Hear(), kHolds);
  const std::string holderFile = dir_.Name("holder.txt");
  TForkedChild waiter(WaitAndHold(name_, holderFile));
  ASSERT_EQ(waiter.Hear(), kWaits);

  pid_t pid = 0;
  std::string command;
  std::ifstream(holderFile) >> pid >> command;
  EXPECT_EQ(pid, holder.Pid());
  std::string ownCommand;  // a forked holder runs this test program
  std::getline(std::ifstream("/proc/self/comm"), ownCommand);
  EXPECT_EQ(command, ownCommand);

  holder.Tell(kLetGo);
  EXPECT_EQ(waiter.Hear(), kHolds);
  waiter.Tell(kLetGo);
  EXPECT_EQ(Ending(holder.End("the holder")), "exit 0");
  EXPECT_EQ(Ending(waiter.End("the waiter")), "exit 0");
}

// Without waiting the lock fails at once; with a wait that runs out it fails
// after telling of the wait once. Either way the file stays as it was.
TEST_F(FileLockTest, WhileHeldNoWaitAndAnEndedWaitFailWithNothingChanged) {
  const struct {
    std::chrono::milliseconds limit;
    int waits;
    TLockEnd end;
  } cases[] = {
      {kNoLockWait, 0, TLockEnd::kAtOnce},
      {std::chrono::milliseconds(1), 1, TLockEnd::kWaited},
  };
  TForkedChild holder(HoldUntilTold(name_));
  ASSERT_EQ(holder.Hear(), kHolds);
  for (const auto& c : cases) {
    int waits = 0;
    try {
      TFileLock lock(name_, {c.limit, [&](const TLockHolder&) { ++waits; }});
      ADD_FAILURE() << "locked a file that another process holds, Held() " << lock.Held();
    } catch (const TIoFailure& failure) {
      EXPECT_EQ(failure.Code(), kErrLocked);
      EXPECT_EQ(failure.FileName(), name_);
      EXPECT_EQ(failure.Step(), (TIoStep{.kind = TIoStepKind::kLocking, .name = name_}));
      EXPECT_EQ(failure.Reason().lockEnd, c.end);
      EXPECT_EQ(failure.Reason().waited,
                c.end == TLockEnd::kWaited ? c.limit : std::chrono::milliseconds(0));
      if (SystemTellsHolders()) {
        EXPECT_EQ(failure.Reason().holder.pid, holder.Pid());
      }
    }
    EXPECT_EQ(waits, c.waits) << c.limit.count() << " ms";
    ExpectUntouched();
  }
  holder.Tell(kLetGo);
  EXPECT_EQ(Ending(holder.End("the holder")), "exit 0");
  EXPECT_EQ(NoWaitFailure(name_), 0);
}

TEST_F(FileLockTest, AKilledHolderLetsTheWaiterIn) {
  TForkedChild holder(HoldUntilTold(name_));
  ASSERT_EQ(holder.Hear(), kHolds);
  TForkedChild waiter(WaitAndHold(name_));
  ASSERT_EQ(waiter.Hear(), kWaits);

  holder.Signal(SIGKILL);
  EXPECT_EQ(Ending(holder.End("the killed holder")), SignalEnding(SIGKILL));
  EXPECT_EQ(waiter.Hear(), kHolds);
  waiter.Tell(kLetGo);
  EXPECT_EQ(Ending(waiter.End("the waiter")), "exit 0");
  ExpectUntouched();
}

// The holder's save renames a new file over the name while the other waits
// on the old file: the waiter ends up holding the new file's lock, which is
// the one every later change asks for.
TEST_F(FileLockTest, AWaiterLocksTheFileThatARenamePutUnderTheName) {
  const std::vector<std::uint8_t> saved = PatternBytes(4000, 9);
  TForkedChild holder(HoldUntilTold(name_, saved));
  ASSERT_EQ(holder.Hear(), kHolds);
  TForkedChild waiter(WaitAndHold(name_));
  ASSERT_EQ(waiter.Hear(), kWaits);

  holder.Tell(kLetGo);
  EXPECT_EQ(Ending(holder.End("the holder")), "exit 0");
  EXPECT_EQ(waiter.Hear(), kHolds);
  EXPECT_EQ(ReadBytes(name_), saved);
  EXPECT_EQ(NoWaitFailure(name_), kErrLocked) << "the waiter holds the replaced file's lock";
  waiter.Tell(kLetGo);
  EXPECT_EQ(Ending(waiter.End("the waiter")), "exit 0");
  EXPECT_EQ(NoWaitFailure(name_), 0);
}

// Changes as a command makes them (lock, read, save beside, rename over,
// let go) from several processes at once: each is made on the result of the
// one before, so every byte that each process added is there.
TEST_F(FileLockTest, ParallelChangesLoseNothing) {
  constexpr int kProcesses = 6;
  constexpr int kChangesEach = 20;
  WriteBytes(name_, {});
  std::vector<std::unique_ptr<TForkedChild>> children;
  for (int id = 0; id < kProcesses; ++id) {
    children.push_back(std::make_unique<TForkedChild>([&, id](const TLine& line) {
      line.Hear();  // all start together
      for (int change = 0; change < kChangesEach; ++change) {
        TFileLock lock(name_, {kLongWait, {}});
        if (!lock.Held()) return 1;
        std::vector<std::uint8_t> bytes = ReadBytes(name_);
        bytes.push_back(static_cast<std::uint8_t>(id));
        TOutputFile output(name_);
        output.Write(std::as_bytes(std::span(bytes)));
        output.Commit();
      }
      return 0;
    }));
  }
  for (auto& child : children) child->Tell(kLetGo);
  for (auto& child : children) EXPECT_EQ(Ending(child->End("a changing process")), "exit 0");

  const std::vector<std::uint8_t> bytes = ReadBytes(name_);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kProcesses * kChangesEach));
  for (int id = 0; id < kProcesses; ++id) {
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), id), kChangesEach) << "process " << id;
  }
  EXPECT_EQ(dir_.Listing(), std::vector<std::string>{"card.hdd"});
}

// A change that makes a new file has read nothing and needs no lock; one that
// names no file fails in its own checks, not here.
TEST_F(FileLockTest, ANameWithNoFileIsNotLocked) {
  std::filesystem::create_directory(dir_.Name("folder"));
  const std::vector<std::string> before = dir_.Listing();
  for (const std::string& name :
       {dir_.Name("new.hdd"), dir_.Name("folder"), name_ + "/inner.hdd", dir_.Name("no/x.hdd")}) {
    TFileLock lock(name, {kNoLockWait, {}});
    EXPECT_FALSE(lock.Held()) << name;
    EXPECT_EQ(lock.FileName(), name);
  }
  EXPECT_EQ(dir_.Listing(), before);
}

// A save through a symbolic link replaces the link's target, so the lock
// taken through the link is the target's; moved, it stays held.
TEST_F(FileLockTest, ALinkLeadsToTheLockOfTheFileItNames) {
  std::filesystem::create_directory(dir_.Name("links"));
  std::filesystem::create_symlink("../card.hdd", dir_.Name("links/card.hdd"));
  std::filesystem::create_symlink(dir_.Name("links/card.hdd"), dir_.Name("twice.hdd"));
  for (const std::string& link : {dir_.Name("links/card.hdd"), dir_.Name("twice.hdd")}) {
    TFileLock throughLink(link, {kNoLockWait, {}});
    ASSERT_TRUE(throughLink.Held()) << link;
    EXPECT_EQ(NoWaitFailure(name_), kErrLocked) << link;
    TFileLock moved = std::move(throughLink);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(throughLink.Held());  // moved from, it holds nothing
    EXPECT_EQ(NoWaitFailure(name_), kErrLocked) << link;
    moved.Release();
    EXPECT_EQ(NoWaitFailure(name_), 0) << link;
  }
}

// A termination signal during the wait goes to the program's own handler:
// the clean-up ends the program by the signal; with the event loop's pipe the
// loop gets the signal and the wait fails, so that the command unwinds.
TEST_F(FileLockTest, ATerminationSignalStopsTheWait) {
  const struct {
    const char* form;
    bool pipe;
    std::string ending;
  } cases[] = {
      {"clean-up", false, SignalEnding(SIGTERM)},
      {"pipe", true, "exit 0"},
  };
  TForkedChild holder(HoldUntilTold(name_));
  ASSERT_EQ(holder.Hear(), kHolds);
  for (const auto& c : cases) {
    TForkedChild waiter([&](const TLine& line) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDERR_FILENO);
      int signals = -1;
      if (c.pipe) {
        signals = InstallTerminationPipe("prog");
        if (signals < 0) return 10;
      } else {
        InstallTerminationCleanup("prog");
      }
      try {
        TFileLock lock(name_, {kLongWait, [&](const TLockHolder&) { line.Tell(kWaits); }});
        return 1;
      } catch (const TIoFailure& failure) {
        if (failure.Code() != kErrLocked) return 2;
        if (failure.Reason().lockEnd != TLockEnd::kStopped) return 3;
        if (failure.Reason().signal != SIGTERM) return 5;
      }
      unsigned char number = 0;
      if (::read(signals, &number, 1) != 1 || number != SIGTERM) return 4;
      return 0;
    });
    ASSERT_EQ(waiter.Hear(), kWaits) << c.form;
    waiter.Signal(SIGTERM);
    EXPECT_EQ(Ending(waiter.End("the signalled waiter")), c.ending) << c.form;
  }
  holder.Tell(kLetGo);
  EXPECT_EQ(Ending(holder.End("the holder")), "exit 0");
  ExpectUntouched();
}

}  // namespace
}  // namespace morvane
