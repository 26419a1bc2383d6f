// Linked into a copy of morvane-cli for the tests alone: the rename that puts
// a file in place sends the program SIGINT as it begins, when its target is
// the name in MORVANE_TEST_SIGNAL_AT_RENAME, the moment a user's Ctrl+C can
// fall on at the end of a save. The rename itself then goes on as usual.

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
  const char* target = std::getenv("MORVANE_TEST_SIGNAL_AT_RENAME");
  if (target != nullptr && std::strcmp(target, to) == 0) ::kill(::getpid(), SIGINT);
  return real(from, to);
}
