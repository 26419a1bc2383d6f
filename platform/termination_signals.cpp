#include "platform/termination_signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/temporary_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace morvane {
namespace {

char programName[64] = "";
int pipeWriteEnd = -1;

void SetProgramName(std::string_view program) {
  const std::size_t length = std::min(program.size(), sizeof programName - 1);
  std::memcpy(programName, program.data(), length);
  programName[length] = '\0';
}

void CleanupHandler(int signal) {
  EndAfterSignal(signal);
}

void PipeHandler(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal for the loop to act on.
  [[maybe_unused]] ssize_t written = ::write(pipeWriteEnd, &number, 1);
  errno = savedErrno;
}

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

using THandlers = std::array<struct sigaction, std::size(kTerminationSignals)>;
using TReplaced = std::array<bool, std::size(kTerminationSignals)>;

volatile std::sig_atomic_t stopRequest = 0;
// The scopes alive: only the outermost installs and restores the handlers, so
// that a wait inside a long operation (a lock taken during a card write)
// keeps the operation's request and gives back the handlers from before it.
int stopScopes = 0;
THandlers handlersBeforeStop{};
TReplaced stopHandlerInstalled{};

void RecordStopRequest(int signal) {
  stopRequest = signal;
}

// Installs the handler on each termination signal, the others blocked while
// it runs (one clean-up at a time) and reads and writes on the way going on
// after it. A signal ignored at the time (nohup, a background job) stays
// ignored. Returns which were replaced; `found` gets what was there.
TReplaced InstallOnTerminationSignals(void (*handler)(int), THandlers& found) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : kTerminationSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  TReplaced replaced{};
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    if (::sigaction(kTerminationSignals[i], nullptr, &found[i]) != 0) continue;
    if (found[i].sa_handler == SIG_IGN) continue;
    replaced[i] = ::sigaction(kTerminationSignals[i], &action, nullptr) == 0;
  }
  return replaced;
}

void Install(void (*handler)(int)) {
  THandlers found{};
  InstallOnTerminationSignals(handler, found);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

const char* SignalName(int signal) noexcept {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
      return "SIGHUP";
#endif
    default:
      return "a signal";
  }
}

namespace {

// The line EndAfterSignal writes, without its line end.
std::string_view TerminationLine(int signal, char* buffer, int capacity) noexcept {
  int length = 0;
  auto append = [&](const char* part) {
    for (; *part != '\0' && length < capacity; ++part) buffer[length++] = *part;
  };
  if (programName[0] != '\0') {
    append(programName);
    append(": ");
  }
  append("interrupted by ");
  append(SignalName(signal));
  char left[1024];
  const int leftLength = TTemporaryFiles::FinalNames(left, static_cast<int>(sizeof left) - 1);
  left[leftLength] = '\0';
  char placed[1024];
  const int placedLength =
      TTemporaryFiles::InPlaceNames(placed, static_cast<int>(sizeof placed) - 1);
  placed[placedLength] = '\0';
  if (placedLength > 0) {
    append("; the save was stopped after these files were put in place: ");
    append(placed);
    if (leftLength > 0) {
      append("; these were left as they were: ");
      append(left);
    }
  } else if (leftLength > 0) {
    append("; the save was stopped and these files were left as they were: ");
    append(left);
  }
  return {buffer, static_cast<std::size_t>(length)};
}

}  // namespace

void EndAfterSignal(int signal) noexcept {
  TTemporaryFiles::RemoveAll();
  char buffer[2048];
  std::string_view line = TerminationLine(signal, buffer, static_cast<int>(sizeof buffer) - 1);
  buffer[line.size()] = '\n';
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, buffer, line.size() + 1);
  EndBySignal(signal);
}

void EndBySignal(int signal) noexcept {
  // The default action ends the process by the signal once the handler (if
  // any) returns and the signal is unblocked.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::raise(signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + signal);  // reached only if the signal could not end the process
}

void InstallTerminationCleanup(std::string_view program) {
  SetProgramName(program);
  Install(CleanupHandler);
}

int InstallTerminationPipe(std::string_view program) {
  SetProgramName(program);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    Install(CleanupHandler);
    return -1;
  }
  pipeWriteEnd = ends[1];
  Install(PipeHandler);
  return ends[0];
}

THoldTerminationSignals::THoldTerminationSignals() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kTerminationSignals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

THoldTerminationSignals::~THoldTerminationSignals() {
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

TStopOnSignals::TStopOnSignals() {
  if (stopScopes++ > 0) return;
  stopRequest = 0;
  stopHandlerInstalled = InstallOnTerminationSignals(RecordStopRequest, handlersBeforeStop);
}

TStopOnSignals::~TStopOnSignals() {
  if (--stopScopes > 0) return;
  for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
    if (stopHandlerInstalled[i]) {
      ::sigaction(kTerminationSignals[i], &handlersBeforeStop[i], nullptr);
    }
  }
}

int TStopOnSignals::Requested() noexcept {
  return stopRequest;
}

}  // namespace morvane
