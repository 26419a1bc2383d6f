#include "cli/tests/cli_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "testing/child_wait.h"

namespace morvane::cli::testing {
namespace {

using morvane::testing::KillAndReap;
using morvane::testing::TClock;
using morvane::testing::WaitForChild;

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

// The command as a failure message names it, cut short after a few
// arguments (a build may name 255 floppies).
std::string CommandText(const std::vector<std::string>& arguments) {
  std::string text = "morvane-cli";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i == 6) return text + " ... (" + std::to_string(arguments.size()) + " arguments)";
    text += " " + arguments[i];
  }
  return text;
}

std::string SystemText(int error) {
  return std::strerror(error);
}

TCliRun RunOf(int status, const TCaptureFile& out, const TCaptureFile& err) {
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

// What the child was doing when it could not go on to run the program; the
// child sends the step and errno through a pipe that exec closes.
enum TStartStep : int {
  kChangeDirectory,
  kTakeUser,
  kOpenInput,
  kOpenOutput,
  kRedirect,
  kLimitFileSize,
  kExec
};

struct TStartFailure {
  int step = 0;
  int error = 0;
};

std::string StartStepText(const TStartFailure& failure, const std::string& program,
                          const TCliSetup& setup) {
  switch (failure.step) {
    case kChangeDirectory:
      return "changing to the directory " + setup.workDir;
    case kTakeUser:
      return "taking the user " + std::to_string(setup.userId);
    case kOpenInput:
      return "opening /dev/null for standard input";
    case kOpenOutput:
      return "opening " + setup.standardOutput + " for standard output";
    case kRedirect:
      return "redirecting standard output and error";
    case kLimitFileSize:
      return "limiting the file size";
    default:
      return "executing " + program;
  }
}

// The words of MORVANE_CLI_COMMAND, split at blanks, when it is set: the
// same cases then run against another build of the program, such as the
// WebAssembly one under Node ("/usr/bin/node .../morvane-cli.js"). The first
// word is the program's absolute path.
std::vector<std::string> CommandFromEnvironment() {
  const char* command = std::getenv("MORVANE_CLI_COMMAND");
  std::vector<std::string> words;
  std::string word;
  for (const char* c = command != nullptr ? command : ""; *c != '\0'; ++c) {
    if (*c != ' ') {
      word += *c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The command that starts the program: MORVANE_CLI_COMMAND's, else `program`.
std::vector<std::string> ProgramCommand(const std::string& program) {
  std::vector<std::string> command = CommandFromEnvironment();
  if (command.empty()) command.push_back(program);
  return command;
}

// The test's environment with the language variables that `locale` asks for
// (TCliSetup::locale).
std::vector<std::string> ChildEnvironment(const std::string& locale) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "LANGUAGE" && name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG") {
      environment.push_back(entry);
    }
  }
  if (locale.empty()) {
    environment.push_back("LC_ALL=C.UTF-8");
    environment.push_back("LANGUAGE=en");
  } else {
    environment.push_back("LANG=" + locale);
  }
  return environment;
}

// Starts the program's command in a child process; throws when the child
// could not get as far as running it.
pid_t Spawn(const std::vector<std::string>& command, const std::vector<std::string>& arguments,
            const TCliSetup& setup, int out, int err) {
  std::vector<std::string> environment = ChildEnvironment(setup.locale);
  std::vector<char*> environmentPointers;
  for (std::string& entry : environment) environmentPointers.push_back(entry.data());
  environmentPointers.push_back(nullptr);
  std::vector<std::string> argv = command;
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  rlimit limit{};
  if (setup.fileSizeLimit) limit = {*setup.fileSizeLimit, *setup.fileSizeLimit};

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + SystemText(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    throw std::runtime_error("fork: " + SystemText(errno));
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    ::close(report[0]);
    auto fail = [&](TStartStep step) {
      const TStartFailure failure{step, errno};
      [[maybe_unused]] const ssize_t sent = ::write(report[1], &failure, sizeof failure);
      ::_exit(127);
    };
    if (!setup.workDir.empty() && ::chdir(setup.workDir.c_str()) != 0) fail(kChangeDirectory);
    if (setup.userId >= 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(setup.userId)) != 0 ||
         ::setuid(static_cast<uid_t>(setup.userId)) != 0)) {
      fail(kTakeUser);
    }
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) fail(kOpenInput);
    if (nothing != STDIN_FILENO) ::close(nothing);
    if (!setup.standardOutput.empty()) {
      out = ::open(setup.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) fail(kOpenOutput);
    }
    if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) fail(kRedirect);
    if (setup.fileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(kLimitFileSize);
    // The test's own dispositions are not the child's.
    ::signal(SIGXFSZ, SIG_DFL);
    ::execve(pointers[0], pointers.data(), environmentPointers.data());
    fail(kExec);
  }
  ::close(report[1]);
  // The pipe closes at a successful exec, or brings the failure; either
  // comes at once, the deadline only guards against a child stuck before.
  TStartFailure failure;
  pollfd ready{report[0], POLLIN, 0};
  int polled = 0;
  do {
    polled = ::poll(&ready, 1, static_cast<int>(kCliDeadline.count() * 1000));
  } while (polled < 0 && errno == EINTR);
  const ssize_t got = polled > 0 ? ::read(report[0], &failure, sizeof failure) : -1;
  ::close(report[0]);
  if (got == 0) return child;
  KillAndReap(child);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    throw std::runtime_error(
        "morvane-cli was not started: " + StartStepText(failure, argv[0], setup) + ": " +
        SystemText(failure.error));
  }
  throw std::runtime_error("morvane-cli was not started: the child gave no sign within " +
                           std::to_string(kCliDeadline.count()) + " s");
}

TCliRun Collect(pid_t child, const TCaptureFile& out, const TCaptureFile& err,
                const std::vector<std::string>& arguments) {
  const std::optional<int> status = WaitForChild(child, 0, TClock::now() + kCliDeadline);
  if (!status) {
    KillAndReap(child);
    throw std::runtime_error(CommandText(arguments) + " did not end within " +
                             std::to_string(kCliDeadline.count()) +
                             " s and was killed; its standard error:\n" + err.Contents());
  }
  return RunOf(*status, out, err);
}

// A copy of the program in a fresh directory of mode 0755 that the user may
// reach, for a run as that user: the build tree may lie in a directory that
// only its owner may enter. For a command named by the environment the
// program (Node) is run where it is, and the files after it (the script, with
// its .wasm module beside it) are copied. Removed with the object.
class TProgramCopy {
 public:
  explicit TProgramCopy(int userId) {
    std::string why;
    for (const std::filesystem::path& base :
         {std::filesystem::temp_directory_path(), std::filesystem::path("/tmp")}) {
      std::string pattern = (base / "morvane-cli-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) {
        why += "\n  " + pattern + ": " + SystemText(errno);
        continue;
      }
      directory_ = pattern;
      ::chmod(directory_.c_str(), 0755);
      const std::string refusal = CopyCommand(userId);
      if (refusal.empty()) return;
      why += "\n  " + refusal;
      Remove();
    }
    throw std::runtime_error("morvane-cli cannot be started as user " + std::to_string(userId) +
                             ": no directory for a copy that the user may reach:" + why);
  }
  ~TProgramCopy() { Remove(); }
  TProgramCopy(const TProgramCopy&) = delete;
  TProgramCopy& operator=(const TProgramCopy&) = delete;

  const std::vector<std::string>& Command() const { return command_; }

 private:
  // Copies what the command needs into the directory; why the user cannot
  // run the copy, or an empty text.
  std::string CopyCommand(int userId) {
    command_ = CommandFromEnvironment();
    if (command_.empty()) {
      command_.push_back(Copy(MORVANE_CLI_PATH, 0755));
      return WhyUserCannotAccess(userId, command_[0], X_OK);
    }
    if (std::string refusal = WhyUserCannotAccess(userId, command_[0], X_OK); !refusal.empty()) {
      return refusal;
    }
    for (std::size_t i = 1; i < command_.size(); ++i) {
      const std::filesystem::path file = command_[i];
      if (!std::filesystem::is_regular_file(file)) continue;
      std::filesystem::path module = file;
      module.replace_extension(".wasm");
      if (file.extension() == ".js" && std::filesystem::is_regular_file(module)) {
        Copy(module, 0644);
      }
      command_[i] = Copy(file, 0644);
      if (std::string refusal = WhyUserCannotAccess(userId, command_[i], R_OK); !refusal.empty()) {
        return refusal;
      }
    }
    return {};
  }

  std::string Copy(const std::filesystem::path& file, mode_t mode) const {
    const std::filesystem::path copy = directory_ / file.filename();
    std::filesystem::copy_file(file, copy);
    ::chmod(copy.c_str(), mode);
    return copy.string();
  }

  void Remove() {
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    directory_.clear();
  }

  std::filesystem::path directory_;
  std::vector<std::string> command_;
};

}  // namespace

std::string WhyUserCannotAccess(int userId, const std::string& fullName, int mode) {
  if (::geteuid() != 0) return "taking the place of user " + std::to_string(userId) + " needs root";
  // Each directory on the way must let the user search it, then the file
  // must allow the access itself.
  std::vector<std::string> steps;
  const std::filesystem::path path = std::filesystem::absolute(fullName);
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : path.parent_path()) {
    prefix /= part;
    steps.push_back(prefix.string());
  }
  steps.push_back(path.string());
  constexpr int kCannotTakeUser = 255;

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork: " + SystemText(errno));
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(userId)) != 0 ||
        ::setuid(static_cast<uid_t>(userId)) != 0) {
      ::_exit(kCannotTakeUser);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const int wanted = i + 1 < steps.size() ? X_OK : mode;
      if (::access(steps[i].c_str(), wanted) != 0) {
        ::_exit(static_cast<int>(std::min<std::size_t>(i + 1, kCannotTakeUser - 1)));
      }
    }
    ::_exit(0);
  }
  const std::optional<int> status =
      WaitForChild(child, 0, TClock::now() + std::chrono::seconds(30));
  if (!status) {
    KillAndReap(child);
    return "the check of " + fullName + " as user " + std::to_string(userId) + " did not end";
  }
  const int code = WIFEXITED(*status) ? WEXITSTATUS(*status) : kCannotTakeUser;
  const std::string user = "user " + std::to_string(userId);
  if (code == 0) return {};
  if (code == kCannotTakeUser) return "cannot take the place of " + user;
  const std::size_t step = static_cast<std::size_t>(code - 1);
  if (step + 1 < steps.size()) return user + " may not enter the directory " + steps[step];
  const char* what = mode == X_OK ? "run" : mode == W_OK ? "write" : "read";
  return user + " may not " + what + " " + fullName;
}

TCliRun RunMorvaneCli(const std::vector<std::string>& arguments, const TCliSetup& setup) {
  TCaptureFile out;
  TCaptureFile err;
  std::optional<TProgramCopy> copy;
  if (setup.userId >= 0) copy.emplace(setup.userId);
  const pid_t child = Spawn(copy ? copy->Command() : ProgramCommand(MORVANE_CLI_PATH), arguments,
                            setup, out.Descriptor(), err.Descriptor());
  return Collect(child, out, err, arguments);
}

struct TRunningCli::TCaptures {
  TCaptureFile out;
  TCaptureFile err;
};

TRunningCli::TRunningCli(const std::vector<std::string>& arguments, const TCliSetup& setup)
    : captures_(std::make_unique<TCaptures>()), arguments_(arguments) {
  child_ = Spawn(ProgramCommand(MORVANE_CLI_PATH), arguments, setup, captures_->out.Descriptor(),
                 captures_->err.Descriptor());
}

TRunningCli::~TRunningCli() {
  if (child_ > 0 && !endStatus_) KillAndReap(child_);
}

bool TRunningCli::Ended() {
  if (endStatus_) return true;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return false;
  endStatus_ = status;
  return true;
}

TRunningCli::TProgress TRunningCli::WaitForBytesWritten(std::int64_t bytes) {
  const TClock::time_point deadline = TClock::now() + kCliDeadline;
  auto pause = std::chrono::microseconds(100);
  // The child's end is looked for first: an ended child stays a zombie
  // until it is waited for, and a zombie's counts still read.
  while (!Ended()) {
    const std::int64_t written = BytesWritten();
    if (written >= bytes) return TProgress::kWritten;
    if (TClock::now() >= deadline) {
      throw std::runtime_error(CommandText(arguments_) + " wrote " + std::to_string(written) +
                               " bytes in " + std::to_string(kCliDeadline.count()) +
                               " s, not the " + std::to_string(bytes) + " awaited");
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  return TProgress::kEnded;
}

TRunningCli::TProgress TRunningCli::WaitForErrorText(const std::string& text) {
  const TClock::time_point deadline = TClock::now() + kCliDeadline;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    // Looked at once more after the end: the text may have come last.
    const bool ended = Ended();
    if (captures_->err.Contents().find(text) != std::string::npos) return TProgress::kWritten;
    if (ended) return TProgress::kEnded;
    if (TClock::now() >= deadline) {
      throw std::runtime_error(CommandText(arguments_) + " did not write \"" + text + "\" in " +
                               std::to_string(kCliDeadline.count()) + " s; its standard error:\n" +
                               captures_->err.Contents());
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
}

bool TRunningCli::Stop() {
  if (Ended()) return false;
  ::kill(child_, SIGSTOP);
  const std::optional<int> status = WaitForChild(child_, WUNTRACED, TClock::now() + kCliDeadline);
  if (!status) {
    throw std::runtime_error(CommandText(arguments_) + " did not stop within " +
                             std::to_string(kCliDeadline.count()) + " s of SIGSTOP");
  }
  if (WIFSTOPPED(*status)) return true;
  endStatus_ = *status;
  return false;
}

std::int64_t TRunningCli::BytesWritten() const {
  if (endStatus_) return -1;
  std::ifstream io("/proc/" + std::to_string(child_) + "/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

void TRunningCli::Signal(int signal) const {
  // An ended child's number may already be another process's.
  if (!endStatus_) ::kill(child_, signal);
}

TCliRun TRunningCli::Wait() {
  if (!endStatus_) {
    const std::optional<int> status = WaitForChild(child_, 0, TClock::now() + kCliDeadline);
    if (!status) {
      throw std::runtime_error(CommandText(arguments_) + " did not end within " +
                               std::to_string(kCliDeadline.count()) + " s; its standard error:\n" +
                               captures_->err.Contents());
    }
    endStatus_ = *status;
  }
  return RunOf(*endStatus_, captures_->out, captures_->err);
}

}  // namespace morvane::cli::testing
