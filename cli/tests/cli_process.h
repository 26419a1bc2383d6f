#pragma once

// Runs the built morvane-cli as a separate process, the way a script runs it,
// and collects its exit status and what it printed.
//
// Every wait on the child has a deadline: a child that hangs is killed and the
// test fails with a message that names the command, instead of running into
// the test driver's time-out. A child that could not be started at all (the
// program not found, a user who may not reach it) is reported as such, never
// as an exit status of the program. Both are thrown as std::runtime_error,
// which fails the test that ran it with that text.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::cli::testing {

// How long one run of morvane-cli may take, also under a loaded machine; far
// below the test driver's time-out, so that a hang fails the test first.
inline constexpr std::chrono::seconds kCliDeadline{120};

struct TCliRun {
  // The exit status, or 128 + the signal's number when a signal ended it (as
  // a shell reports it).
  int exitCode = -1;
  std::optional<int> signal;  // the signal that ended it, if one did
  std::string out;
  std::string err;
};

// How the child runs, beyond its arguments.
struct TCliSetup {
  std::string workDir;                         // the test's own when empty
  std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes
  std::string standardOutput;                  // a file for standard output instead of a capture
  // Runs as this user and group, without supplementary groups (the test must
  // be root); -1: as the test. Such a run starts a copy of the program in a
  // directory of its own that the user may reach, wherever the build lies.
  int userId = -1;
  // The locale the child runs in, as LANG with every other language variable
  // unset ("ru_RU.UTF-8"); empty: English whatever the test's environment
  // says (LC_ALL=C.UTF-8, LANGUAGE=en).
  std::string locale;
};

inline TCliSetup WorkingIn(std::string workDir) {
  TCliSetup setup;
  setup.workDir = std::move(workDir);
  return setup;
}
inline TCliSetup WithFileSizeLimit(std::uint64_t bytes, std::string standardOutput = {}) {
  TCliSetup setup;
  setup.fileSizeLimit = bytes;
  setup.standardOutput = std::move(standardOutput);
  return setup;
}
inline TCliSetup AsUser(int userId) {
  TCliSetup setup;
  setup.userId = userId;
  return setup;
}
inline TCliSetup InLocale(std::string locale) {
  TCliSetup setup;
  setup.locale = std::move(locale);
  return setup;
}
inline TCliSetup WritingTo(std::string standardOutput) {
  TCliSetup setup;
  setup.standardOutput = std::move(standardOutput);
  return setup;
}

// Why the user may not reach the file through all its parent directories and
// use it as `mode` asks (R_OK, W_OK or X_OK, as access() takes them), or an
// empty text when the user may. Needs root to take the user's place; says so
// otherwise.
std::string WhyUserCannotAccess(int userId, const std::string& fullName, int mode);

// Runs morvane-cli with the arguments. Standard input comes from /dev/null;
// standard output and error go to files, so that none of them is a terminal.
TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const TCliSetup& setup = {});

// morvane-cli running beside the test, for signals sent in the middle of its
// work.
class TRunningCli {
 public:
  explicit TRunningCli(const std::vector<std::string>& arguments, const TCliSetup& setup = {});
  ~TRunningCli();
  TRunningCli(const TRunningCli&) = delete;
  TRunningCli& operator=(const TRunningCli&) = delete;

  enum class TProgress { kWritten, kEnded };
  // Waits until the child has written at least `bytes` (wchar of
  // /proc/PID/io) or has ended, whichever comes first; throws when neither
  // comes within the deadline.
  TProgress WaitForBytesWritten(std::int64_t bytes);
  // Waits until the child's standard error holds `text` (kWritten) or the
  // child has ended; throws when neither comes within the deadline.
  TProgress WaitForErrorText(const std::string& text);
  // Stops the child with SIGSTOP and waits until it is stopped: true, or
  // false when it ended first.
  bool Stop();
  // The bytes the child has written so far; -1 when it has ended.
  std::int64_t BytesWritten() const;
  void Signal(int signal) const;
  // Waits for the child's end and collects what it printed.
  TCliRun Wait();

 private:
  // Takes the child's status if it has ended (or stopped, with `stopped`).
  bool Ended();

  struct TCaptures;
  std::unique_ptr<TCaptures> captures_;
  std::vector<std::string> arguments_;
  pid_t child_ = -1;
  std::optional<int> endStatus_;  // the wait status once the child has ended
};

}  // namespace morvane::cli::testing
