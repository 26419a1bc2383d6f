#pragma once

// Runs the built morvane-cli as a separate process, the way a script runs it,
// and collects its exit status and what it printed.

#include <string>
#include <vector>

namespace morvane::cli::testing {

struct TCliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs morvane-cli with the arguments in the working directory (the test's
// own when empty). Standard output and error go to files, so that standard
// error is not a terminal.
TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const std::string& workDir = {});

}  // namespace morvane::cli::testing
