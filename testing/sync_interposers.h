#pragma once

// fsync and rename replaced, for the test program that includes this header,
// by versions that record each call and forward it to the system's, so that a
// test can check the order in which a save reaches the disk and make a flush
// fail. Include it in one source file of a program of its own: the
// replacements hold for every test of that program.
//
// While `recording` is set each call adds a line to `calls`: "fsync <kind>",
// the kind being what `kindOf` says of the file descriptor ("directory" or
// "file" unless a test says otherwise), and "rename". An fsync of the kind
// `failFlushOf` fails with `failFlushWith`, recording or not. A rename sends
// the process `signalAtRename` as it begins, when it is not 0: the moment a
// user's Ctrl+C can fall on.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace morvane::testing {

struct TSyncCalls {
  bool recording = false;
  std::vector<std::string> calls;
  std::function<std::string(int fd)> kindOf = [](int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return std::string("?");
    return std::string(S_ISDIR(status.st_mode) ? "directory" : "file");
  };
  std::string failFlushOf;  // empty: no flush fails
  int failFlushWith = EIO;
  int signalAtRename = 0;

  // Back to recording nothing and failing nothing.
  void Reset() { *this = TSyncCalls(); }
};

inline TSyncCalls syncCalls;

template <typename Function>
Function RealFunction(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace morvane::testing

extern "C" int fsync(int fd) {
  using morvane::testing::syncCalls;
  static auto real = morvane::testing::RealFunction<int (*)(int)>("fsync");
  const std::string kind = syncCalls.kindOf(fd);
  if (syncCalls.recording) syncCalls.calls.push_back("fsync " + kind);
  if (!syncCalls.failFlushOf.empty() && kind == syncCalls.failFlushOf) {
    errno = syncCalls.failFlushWith;
    return -1;
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  using morvane::testing::syncCalls;
  static auto real = morvane::testing::RealFunction<int (*)(const char*, const char*)>("rename");
  if (syncCalls.recording) syncCalls.calls.push_back("rename");
  if (syncCalls.signalAtRename != 0) ::kill(::getpid(), syncCalls.signalAtRename);
  return real(from, to);
}
