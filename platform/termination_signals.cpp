#include "platform/termination_signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/temporary_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Under Node the main thread, not the program's, writes the line (see
// web/node_prelude.js): it is told the patterns each time they change.
EM_JS(void, MorvaneTerminationTextsChanged,
      (const char* interrupted, const char* placed, const char* placedAndLeft, const char* left), {
        if (Module['onTerminationTextsChanged']) {
          Module['onTerminationTextsChanged'](UTF8ToString(interrupted), UTF8ToString(placed),
                                              UTF8ToString(placedAndLeft), UTF8ToString(left));
        }
      });
#else
namespace {
void MorvaneTerminationTextsChanged(const char*, const char*, const char*, const char*) noexcept {}
}  // namespace
#endif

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

namespace {

// The numbers that name a signal without a name of its own, "0" to "127".
struct TNumberNames {
  char names[128][4];
};

constexpr TNumberNames MakeNumberNames() {
  TNumberNames table{};
  for (int number = 0; number < 128; ++number) {
    int length = 0;
    if (number >= 100) table.names[number][length++] = static_cast<char>('0' + number / 100);
    if (number >= 10) table.names[number][length++] = static_cast<char>('0' + number / 10 % 10);
    table.names[number][length++] = static_cast<char>('0' + number % 10);
    table.names[number][length] = '\0';
  }
  return table;
}

constexpr TNumberNames kNumberNames = MakeNumberNames();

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
      return signal >= 0 && signal < 128 ? kNumberNames.names[signal] : "?";
  }
}

namespace {

enum TLineForm { kInterrupted, kPlaced, kPlacedAndLeft, kLeft, kLineForms };

// Without a front end's words the line holds only the names.
constexpr const char* kNamesOnly[kLineForms] = {"{1}: {2}", "{1}: {2}: {3}", "{1}: {2}: {3}; {4}",
                                                "{1}: {2}: ; {3}"};

// Two copies of the patterns: SetTerminationTexts writes the one the handler
// does not read, then makes it the current one. Its own thread holds the
// signals off meanwhile.
struct TTextSlot {
  char patterns[kLineForms][kTerminationTextCapacity + 1];
};

TTextSlot textSlots[2];
std::atomic<int> currentTextSlot{-1};  // -1 until the texts are set

void CopyPattern(std::string_view pattern, char* slot) {
  std::size_t length = std::min<std::size_t>(pattern.size(), kTerminationTextCapacity);
  if (length < pattern.size()) {
    // Cut before a UTF-8 character's continuation bytes, not among them.
    while (length > 0 && (static_cast<unsigned char>(pattern[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(slot, pattern.data(), length);
  slot[length] = '\0';
}

const char* Pattern(TLineForm form) noexcept {
  const int slot = currentTextSlot.load(std::memory_order_acquire);
  return slot < 0 ? kNamesOnly[form] : textSlots[slot].patterns[form];
}

// Writes into a fixed buffer, allocating nothing: safe in a signal handler.
class TLineWriter {
 public:
  TLineWriter(char* buffer, int capacity) noexcept : buffer_(buffer), capacity_(capacity) {}

  void Append(const char* text) noexcept {
    for (; *text != '\0' && length_ < capacity_; ++text) buffer_[length_++] = *text;
  }

  // The pattern with "{1}" to "{9}" replaced by the values; a place with no
  // value stays as it is. An empty program name takes with it the "{1}: "
  // that begins the pattern.
  void Fill(const char* pattern, const char* const* values, int count) noexcept {
    if (pattern[0] == '{' && pattern[1] == '1' && pattern[2] == '}' && count > 0 &&
        values[0][0] == '\0') {
      pattern += 3;
      while (*pattern == ':' || *pattern == ' ') ++pattern;
    }
    for (; *pattern != '\0' && length_ < capacity_; ++pattern) {
      if (pattern[0] == '{' && pattern[1] >= '1' && pattern[1] <= '9' && pattern[2] == '}' &&
          pattern[1] - '1' < count) {
        Append(values[pattern[1] - '1']);
        pattern += 2;
        continue;
      }
      buffer_[length_++] = *pattern;
    }
  }

  int Length() const noexcept { return length_; }

 private:
  char* buffer_;
  int capacity_;
  int length_ = 0;
};

// The line EndAfterSignal writes, without its line end.
std::string_view TerminationLine(int signal, char* buffer, int capacity) noexcept {
  char left[1024];
  const int leftLength = TTemporaryFiles::FinalNames(left, static_cast<int>(sizeof left) - 1);
  left[leftLength] = '\0';
  char placed[1024];
  const int placedLength =
      TTemporaryFiles::InPlaceNames(placed, static_cast<int>(sizeof placed) - 1);
  placed[placedLength] = '\0';
  TLineWriter line(buffer, capacity);
  if (placedLength > 0 && leftLength > 0) {
    const char* values[] = {programName, SignalName(signal), placed, left};
    line.Fill(Pattern(kPlacedAndLeft), values, 4);
  } else if (placedLength > 0) {
    const char* values[] = {programName, SignalName(signal), placed};
    line.Fill(Pattern(kPlaced), values, 3);
  } else if (leftLength > 0) {
    const char* values[] = {programName, SignalName(signal), left};
    line.Fill(Pattern(kLeft), values, 3);
  } else {
    const char* values[] = {programName, SignalName(signal)};
    line.Fill(Pattern(kInterrupted), values, 2);
  }
  return {buffer, static_cast<std::size_t>(line.Length())};
}

}  // namespace

void SetTerminationTexts(const TTerminationTexts& texts) {
  THoldTerminationSignals hold;
  const int next = currentTextSlot.load(std::memory_order_relaxed) == 0 ? 1 : 0;
  TTextSlot& slot = textSlots[next];
  CopyPattern(texts.interrupted, slot.patterns[kInterrupted]);
  CopyPattern(texts.placed, slot.patterns[kPlaced]);
  CopyPattern(texts.placedAndLeft, slot.patterns[kPlacedAndLeft]);
  CopyPattern(texts.left, slot.patterns[kLeft]);
  currentTextSlot.store(next, std::memory_order_release);
  MorvaneTerminationTextsChanged(slot.patterns[kInterrupted], slot.patterns[kPlaced],
                                 slot.patterns[kPlacedAndLeft], slot.patterns[kLeft]);
}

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
