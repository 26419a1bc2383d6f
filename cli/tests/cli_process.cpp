#include "cli/tests/cli_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace morvane::cli::testing {
namespace {

// A file without a name that the child writes and the parent reads back.
class TCaptureFile {
 public:
  TCaptureFile() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("tmpfile failed");
  }
  ~TCaptureFile() { std::fclose(file_); }
  TCaptureFile(const TCaptureFile&) = delete;
  TCaptureFile& operator=(const TCaptureFile&) = delete;

  int Descriptor() const { return fileno(file_); }

  std::string Contents() const {
    std::string text;
    std::rewind(file_);
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) {
      text.append(chunk, got);
    }
    return text;
  }

 private:
  std::FILE* file_;
};

}  // namespace

TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const std::string& workDir) {
  TCaptureFile out;
  TCaptureFile err;
  std::vector<std::string> argv{MORVANE_CLI_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::dup2(out.Descriptor(), STDOUT_FILENO);
    ::dup2(err.Descriptor(), STDERR_FILENO);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  TCliRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = out.Contents();
  run.err = err.Contents();
  return run;
}

}  // namespace morvane::cli::testing
