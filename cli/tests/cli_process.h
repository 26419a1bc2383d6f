#pragma once

// Runs the built morvane-cli as a separate process, the way a script runs it,
// and collects its exit status and what it printed.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::cli::testing {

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
  int userId = -1;  // runs as this user and group (the test must be root); -1: as the test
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
inline TCliSetup WritingTo(std::string standardOutput) {
  TCliSetup setup;
  setup.standardOutput = std::move(standardOutput);
  return setup;
}

// Runs morvane-cli with the arguments. Standard input comes from /dev/null;
// standard output and error go to files, so that none of them is a terminal.
TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const TCliSetup& setup = {});

// morvane-cli running beside the test, for signals sent in the middle of its
// work.
class TRunningCli {
 public:
  explicit TRunningCli(const std::vector<std::string>& arguments);
  ~TRunningCli();
  TRunningCli(const TRunningCli&) = delete;
  TRunningCli& operator=(const TRunningCli&) = delete;

  // The bytes the child has written so far (wchar of /proc/PID/io); -1 when
  // it has ended.
  std::int64_t BytesWritten() const;
  void Signal(int signal) const;
  TCliRun Wait();

 private:
  struct TCaptures;
  std::unique_ptr<TCaptures> captures_;
  pid_t child_ = -1;
};

}  // namespace morvane::cli::testing
