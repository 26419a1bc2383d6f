#pragma once

// What the program does on SIGINT, SIGTERM and SIGHUP: it removes the
// temporary files of the outputs being written (TemporaryFiles), writes one
// line to standard error that names the outputs left as they were, and ends
// by the same signal, so that the caller sees the usual status (130, 143,
// 129). A front end installs one of the two forms below once, at start.
//
// SIGXFSZ is ignored, so that a write over the file-size limit fails as a
// write (EFBIG) instead of ending the program without a word.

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

// The line EndAfterSignal writes, without its line end, for the tests.
std::string_view TerminationLine(int signal, char* buffer, int capacity) noexcept;

}  // namespace morvane
