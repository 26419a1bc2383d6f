#include "platform/temporary_files.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Under Node the program runs in a worker thread while the main thread waits
// for the termination signals, and that thread cannot read this memory: each
// change of an entry is told to the loader's script (web/node_prelude.js),
// which keeps a copy where the main thread reads it.
EM_JS(void, MorvaneTemporaryFileChanged,
      (int entry, int state, const char* finalName, const char* temporaryName), {
        if (Module['onTemporaryFileChanged']) {
          Module['onTemporaryFileChanged'](entry, state, UTF8ToString(finalName),
                                           UTF8ToString(temporaryName));
        }
      });
#else
namespace {
void MorvaneTemporaryFileChanged(int, int, const char*, const char*) noexcept {}
}  // namespace
#endif

namespace morvane {
namespace {

constexpr int kNameCapacity = 4096;

// An entry is free, being changed by the program, live (read by the handler)
// or in place (its name read by the handler, no temporary file). The names are
// written only while the entry is being changed.
enum TEntryState : int { kFree = 0, kChanging = 1, kLive = 2, kInPlace = 3 };

struct TEntry {
  std::atomic<int> state{kFree};
  char finalName[kNameCapacity];
  char temporaryName[kNameCapacity];
};

TEntry entries[TTemporaryFiles::kCapacity];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");

// Tells the entry's new state where the clean-up runs outside the program.
void Publish(int entry) noexcept {
  const TEntry& e = entries[entry];
  MorvaneTemporaryFileChanged(entry, e.state.load(), e.finalName, e.temporaryName);
}

bool CopyName(char* to, const char* from) noexcept {
  const std::size_t length = std::strlen(from);
  if (length >= kNameCapacity) return false;
  std::memcpy(to, from, length + 1);
  return true;
}

}  // namespace

int TTemporaryFiles::Register(const char* finalName) noexcept {
  for (int i = 0; i < kCapacity; ++i) {
    int expected = kFree;
    if (!entries[i].state.compare_exchange_strong(expected, kChanging)) continue;
    if (!CopyName(entries[i].finalName, finalName)) {
      entries[i].state.store(kFree);
      return -1;
    }
    entries[i].temporaryName[0] = '\0';
    entries[i].state.store(kLive, std::memory_order_release);
    Publish(i);
    return i;
  }
  return -1;
}

void TTemporaryFiles::SetTemporaryName(int entry, const char* temporaryName) noexcept {
  if (entry < 0 || entry >= kCapacity) return;
  TEntry& e = entries[entry];
  e.state.store(kChanging);
  if (!CopyName(e.temporaryName, temporaryName)) e.temporaryName[0] = '\0';
  e.state.store(kLive, std::memory_order_release);
  Publish(entry);
}

void TTemporaryFiles::SetInPlace(int entry) noexcept {
  if (entry < 0 || entry >= kCapacity) return;
  TEntry& e = entries[entry];
  e.state.store(kChanging);
  e.temporaryName[0] = '\0';
  e.state.store(kInPlace, std::memory_order_release);
  Publish(entry);
}

void TTemporaryFiles::Unregister(int entry) noexcept {
  if (entry < 0 || entry >= kCapacity) return;
  entries[entry].state.store(kFree);
  Publish(entry);
}

void TTemporaryFiles::RemoveAll() noexcept {
  for (TEntry& e : entries) {
    if (e.state.load(std::memory_order_acquire) != kLive) continue;
    if (e.temporaryName[0] != '\0') ::unlink(e.temporaryName);
  }
}

namespace {

int NamesInState(int state, char* text, int capacity) noexcept {
  int length = 0;
  auto append = [&](const char* part) {
    for (; *part != '\0' && length < capacity; ++part) text[length++] = *part;
  };
  for (TEntry& e : entries) {
    if (e.state.load(std::memory_order_acquire) != state) continue;
    if (length > 0) append(", ");
    append(e.finalName);
  }
  return length;
}

}  // namespace

int TTemporaryFiles::FinalNames(char* text, int capacity) noexcept {
  return NamesInState(kLive, text, capacity);
}

int TTemporaryFiles::InPlaceNames(char* text, int capacity) noexcept {
  return NamesInState(kInPlace, text, capacity);
}

}  // namespace morvane
