#pragma once

// A test's child process that runs a function and talks with the test one
// byte at a time through two pipes: the child says when it has reached a point
// (holds a lock, waits for one), and waits for the test's word before its next
// step. So a test orders the steps of several processes by their words, never
// by time.

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "testing/child_wait.h"

namespace morvane::testing {

class TForkedChild {
 public:
  // The child's side of the talk.
  class TLine {
   public:
    TLine(int hear, int tell) : hear_(hear), tell_(tell) {}
    void Tell(char word) const {
      while (::write(tell_, &word, 1) < 0 && errno == EINTR) {
      }
    }
    // The test's next word; '\0' when the test has closed its end.
    char Hear() const {
      char word = '\0';
      ssize_t got;
      while ((got = ::read(hear_, &word, 1)) < 0 && errno == EINTR) {
      }
      return got == 1 ? word : '\0';
    }

   private:
    int hear_;
    int tell_;
  };

  // The exit status of a child whose body threw.
  static constexpr int kBodyThrew = 99;

  // Runs body in a new process; what it returns is the child's exit status.
  // The child ends with _exit, so nothing of the test's process (its
  // temporary directories, its output buffers) is undone or written twice.
  explicit TForkedChild(const std::function<int(const TLine&)>& body) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    if (::pipe(fromChild) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      int status = kBodyThrew;
      try {
        status = body(TLine(toChild[0], fromChild[1]));
      } catch (...) {
      }
      ::_exit(status);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    tell_ = toChild[1];
    hear_ = fromChild[0];
    if (pid_ < 0) {
      Close();
      throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
  }
  // A child still running is killed and reaped.
  ~TForkedChild() {
    Close();
    if (pid_ > 0 && !ended_) KillAndReap(pid_);
  }
  TForkedChild(const TForkedChild&) = delete;
  TForkedChild& operator=(const TForkedChild&) = delete;

  pid_t Pid() const { return pid_; }

  // A child that has ended does not hear it (and the test goes on to fail on
  // what it expected of it, instead of dying of SIGPIPE).
  void Tell(char word) const {
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &before);
    while (::write(tell_, &word, 1) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGPIPE, &before, nullptr);
  }

  // The child's next word; throws std::runtime_error when the child ends
  // without one or says nothing within the limit.
  char Hear(std::chrono::seconds limit = kChildDeadline) const {
    if (!Said(limit)) {
      throw std::runtime_error("the child " + std::to_string(pid_) + " said nothing within " +
                               std::to_string(limit.count()) + " s");
    }
    char word = '\0';
    ssize_t got;
    while ((got = ::read(hear_, &word, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) {
      throw std::runtime_error("the child " + std::to_string(pid_) + " ended without a word");
    }
    return word;
  }

  // Whether the child has said something not heard yet (or ended), looking
  // once without waiting.
  bool HasSaid() const { return Said(std::chrono::seconds(0)); }

  void Signal(int signal) const { ::kill(pid_, signal); }

  // The child's wait status once it ends (WaitForChildEnd).
  int End(const std::string& what) {
    ended_ = true;  // reaped either way: a child that does not end is killed
    return WaitForChildEnd(pid_, what);
  }

 private:
  bool Said(std::chrono::seconds limit) const {
    pollfd watched{hear_, POLLIN, 0};
    const auto deadline = TClock::now() + limit;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
      const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      if (ready > 0) return true;
      if (ready == 0) return false;
      if (errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
  }

  void Close() {
    if (tell_ >= 0) ::close(tell_);
    if (hear_ >= 0) ::close(hear_);
    tell_ = hear_ = -1;
  }

  pid_t pid_ = -1;
  int tell_ = -1;
  int hear_ = -1;
  bool ended_ = false;
};

}  // namespace morvane::testing
