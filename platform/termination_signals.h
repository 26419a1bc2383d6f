#pragma once

// What the program does on SIGINT, SIGTERM and SIGHUP: it removes the
// temporary files of the outputs being written (TTemporaryFiles), writes one
// line to standard error that names the outputs left as they were and those
// of the same save already in place (in the words a front end gives through
// SetTerminationTexts), and ends
// by the same signal, so that the caller sees the usual status (130, 143,
// 129). A front end installs one of the two forms below once, at start.
//
// SIGXFSZ is ignored, so that a write over the file-size limit fails as a
// write (EFBIG) instead of ending the program without a word.

#include <csignal>
#include <string_view>

namespace morvane {

// Everything is done in the signal handler itself (the command-line tool).
// `program` starts the line ("morvane-cli: interrupted by SIGTERM ...").
void InstallTerminationCleanup(std::string_view program);

// For an event loop: the handler writes the signal's number as one byte to a
// pipe and does nothing else; the loop watches the returned descriptor and
// calls EndAfterSignal with the number it reads. Returns -1 when no pipe could
// be made (the handler then does everything itself, as above).
int InstallTerminationPipe(std::string_view program);

// Removes the temporary files, writes the line and ends the process by the
// signal. Async-signal-safe.
[[noreturn]] void EndAfterSignal(int signal) noexcept;

// Ends the process by the signal, with no clean-up and no line: for an
// operation that has already told how far it got. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal) noexcept;

// "SIGINT", "SIGTERM", "SIGHUP"; for any other its number ("10").
// Async-signal-safe.
const char* SignalName(int signal) noexcept;

// The patterns of the line EndAfterSignal writes, one whole line each, with
// numbered places: {1} the program, {2} the signal's name, then the outputs'
// names, each list joined by ", ".
struct TTerminationTexts {
  // No save was going on: {1} {2}.
  std::string_view interrupted;
  // Some outputs of the save were in place, none left: {3} those in place.
  std::string_view placed;
  // Some in place ({3}), others left as they were ({4}).
  std::string_view placedAndLeft;
  // None in place, some left as they were: {3} those left.
  std::string_view left;
};

// Copies the patterns for the handler (each up to kTerminationTextCapacity
// bytes; a longer one is cut at a character's start). A handler that runs
// meanwhile writes the line with the patterns before or after the call, never
// with half of them. Until it is called, the line holds only the names:
// "prog: SIGTERM", "prog: SIGTERM: placed", "prog: SIGTERM: placed; left",
// "prog: SIGTERM: ; left". A program name left empty drops the "{1}: " that
// begins a pattern.
inline constexpr int kTerminationTextCapacity = 512;
void SetTerminationTexts(const TTerminationTexts& texts);

// Holds the termination signals off while the scope lives: one that comes
// meanwhile waits, and takes effect when the scope ends. For a step that must
// not be cut in two, such as the rename that puts a new file in place: the
// line the clean-up writes then tells what is on the disk.
class THoldTerminationSignals {
 public:
  THoldTerminationSignals() noexcept;
  ~THoldTerminationSignals();
  THoldTerminationSignals(const THoldTerminationSignals&) = delete;
  THoldTerminationSignals& operator=(const THoldTerminationSignals&) = delete;

 private:
  sigset_t before_;
};

// A long operation that stops between its steps (a card being written) turns
// the termination signals into a request to stop while this scope lives: the
// handler records the signal and nothing else; the operation asks for it
// between steps, stops there and tells how far it got, and the front end then
// calls EndBySignal. The handlers installed before (the clean-up above)
// come back when the scope ends; a signal ignored at start stays ignored.
// A scope opened inside another changes nothing: the request goes on being
// recorded for the outer one, and the handlers come back when that ends.
class TStopOnSignals {
 public:
  TStopOnSignals();
  ~TStopOnSignals();
  TStopOnSignals(const TStopOnSignals&) = delete;
  TStopOnSignals& operator=(const TStopOnSignals&) = delete;

  // The signal that asked to stop since the scope began, or 0.
  static int Requested() noexcept;
};

}  // namespace morvane
