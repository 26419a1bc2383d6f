#pragma once

// What every fuzz target shares: a check that stops the run on a broken
// promise of a reader, so that libFuzzer keeps the input that broke it, and a
// scratch folder of the process's own for the readers that take a file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

// A broken invariant is a finding like a crash: the message names it and the
// trap makes libFuzzer save the input.
#define MORVANE_FUZZ_CHECK(condition)                                                        \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: broken invariant: %s\n", __FILE__, __LINE__, #condition); \
      __builtin_trap();                                                                      \
    }                                                                                        \
  } while (false)

namespace morvane::fuzz {

// A folder under the system's temporary folder, made on first use and
// removed with its content when the process ends normally.
class TScratchDir {
 public:
  static const std::filesystem::path& Path() {
    static TScratchDir dir;
    return dir.path_;
  }
  // The full name of a file in the folder.
  static std::string Name(std::string_view fileName) { return (Path() / fileName).string(); }

 private:
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("morvane fuzz: cannot make a scratch folder");
      std::abort();
    }
    path_ = pattern;
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path path_;
};

// Writes the bytes as the whole file, then makes the file `size` bytes long
// (a hole after the bytes when it grows, so large images cost no writing).
inline void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      std::uintmax_t size) {
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(std::min<std::uintmax_t>(bytes.size(), size)));
    MORVANE_FUZZ_CHECK(out.good());
  }
  std::filesystem::resize_file(name, size);
}

inline void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
  WriteFile(name, bytes, bytes.size());
}

// Writes the bytes over those of the file at the offset.
inline void WriteAt(const std::string& name, std::uint64_t offset,
                    std::span<const std::uint8_t> bytes) {
  std::fstream out(name, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  MORVANE_FUZZ_CHECK(out.good());
}

// Takes bytes from the front of the input, zeros once it is used up.
class TInput {
 public:
  TInput(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }
  std::span<const std::uint8_t> Rest() const { return rest_; }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace morvane::fuzz
