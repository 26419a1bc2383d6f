#pragma once

// Waiting for a test's child process with a deadline: a child that hangs is
// killed and the test fails with a message that says what it waited for,
// instead of running into the test driver's time-out (which kills the whole
// test program and leaves its temporary files behind).

#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace morvane::testing {

using TClock = std::chrono::steady_clock;

// How long a child that does a test's small piece of work may take, also on a
// loaded machine.
inline constexpr std::chrono::seconds kChildDeadline{60};

// Waits until the child changes state as `options` asks (0: it ends;
// WUNTRACED: it ends or stops), at most until the deadline; the wait status,
// or nothing when the deadline came first. Polls in growing pauses, so that a
// quick child is seen at once and a slow one costs little.
inline std::optional<int> WaitForChild(pid_t child, int options, TClock::time_point deadline) {
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(child, &status, options | WNOHANG);
    if (got == child) return status;
    if (got < 0 && errno != EINTR) {
      throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (TClock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

// Kills a child that missed its deadline and takes its status, so that it
// leaves no zombie; a child stuck in the kernel is given up after a while.
inline void KillAndReap(pid_t child) {
  ::kill(child, SIGKILL);
  WaitForChild(child, 0, TClock::now() + std::chrono::seconds(10));
}

// The wait status of the child's end within `limit`; when it does not end in
// time, kills it and throws std::runtime_error that names `what`.
inline int WaitForChildEnd(pid_t child, const std::string& what,
                           std::chrono::seconds limit = kChildDeadline) {
  if (const std::optional<int> status = WaitForChild(child, 0, TClock::now() + limit)) {
    return *status;
  }
  KillAndReap(child);
  throw std::runtime_error(what + " did not end within " + std::to_string(limit.count()) +
                           " s and was killed");
}

}  // namespace morvane::testing
