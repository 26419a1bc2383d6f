#include "cli/tests/cli_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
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

pid_t Spawn(const std::vector<std::string>& arguments, const TCliSetup& setup, int out, int err) {
  std::vector<std::string> argv{MORVANE_CLI_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  rlimit limit{};
  if (setup.fileSizeLimit) limit = {*setup.fileSizeLimit, *setup.fileSizeLimit};

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    if (!setup.workDir.empty() && ::chdir(setup.workDir.c_str()) != 0) ::_exit(126);
    if (setup.userId >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(setup.userId)) != 0 ||
         ::setuid(static_cast<uid_t>(setup.userId)) != 0)) {
      ::_exit(123);
    }
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) ::_exit(122);
    if (nothing != STDIN_FILENO) ::close(nothing);
    if (!setup.standardOutput.empty()) {
      out = ::open(setup.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) ::_exit(125);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (setup.fileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
    // The test's own dispositions are not the child's.
    ::signal(SIGXFSZ, SIG_DFL);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  return child;
}

TCliRun Collect(pid_t child, const TCaptureFile& out, const TCaptureFile& err) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  TCliRun run;
  if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
    run.exitCode = 128 + WTERMSIG(status);
  } else {
    run.exitCode = WEXITSTATUS(status);
  }
  run.out = out.Contents();
  run.err = err.Contents();
  return run;
}

}  // namespace

TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const TCliSetup& setup) {
  TCaptureFile out;
  TCaptureFile err;
  return Collect(Spawn(arguments, setup, out.Descriptor(), err.Descriptor()), out, err);
}

struct TRunningCli::TCaptures {
  TCaptureFile out;
  TCaptureFile err;
};

TRunningCli::TRunningCli(const std::vector<std::string>& arguments)
    : captures_(std::make_unique<TCaptures>()) {
  child_ = Spawn(arguments, {}, captures_->out.Descriptor(), captures_->err.Descriptor());
}

TRunningCli::~TRunningCli() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

std::int64_t TRunningCli::BytesWritten() const {
  std::ifstream io("/proc/" + std::to_string(child_) + "/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

void TRunningCli::Signal(int signal) const {
  ::kill(child_, signal);
}

TCliRun TRunningCli::Wait() {
  TCliRun run = Collect(child_, captures_->out, captures_->err);
  child_ = -1;
  return run;
}

}  // namespace morvane::cli::testing
