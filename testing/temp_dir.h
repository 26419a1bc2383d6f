#pragma once

// A fresh temporary directory for one test, removed with everything in it
// when the test ends, and helpers to make and read the test's own fixtures.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::testing {

class TTempDir {
 public:
  TTempDir() {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("morvane-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  // Whatever the test left, read-only directories at any depth included.
  ~TTempDir() {
    std::error_code ignored;
    OpenUp(path_);
    std::filesystem::remove_all(path_, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The full name of a file in the directory, with the platform's separator.
  std::string Name(const std::string& fileName) const { return (path_ / fileName).string(); }
  // The directory's full name, ending with the separator.
  std::string DirectoryName() const { return (path_ / "").string(); }

  // Names of everything in the directory, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  // Lets the owner list and empty the directory and those below it (links
  // are not followed), so that removing them cannot fail on a test that
  // locked one.
  static void OpenUp(const std::filesystem::path& directory) {
    std::error_code ignored;
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (std::filesystem::directory_iterator entry(directory, ignored), end; entry != end;
         entry.increment(ignored)) {
      if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) OpenUp(entry->path());
    }
  }

  std::filesystem::path path_;
};

// Bytes whose value depends on their offset and on a seed, so that a byte
// taken from the wrong place or the wrong file shows.
inline std::vector<std::uint8_t> PatternBytes(std::int64_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + seed * 31) & 0xFF);
  }
  return bytes;
}

inline void WriteBytes(const std::string& fullName, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(fullName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A text file as the list files are written: every line ends with CR LF.
inline void WriteTextFile(const std::string& fullName, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteBytes(fullName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& fullName) {
  std::ifstream file(fullName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file of the given size whose content does not matter (sparse where the
// file system allows), for checks that look at the size alone.
inline void MakeSizedFile(const std::string& fullName, std::int64_t size) {
  std::ofstream(fullName, std::ios::binary | std::ios::trunc).close();
  std::filesystem::resize_file(fullName, static_cast<std::uintmax_t>(size));
}

// Writes the bytes at the offset of an existing file, which may grow.
inline void WriteBytesAt(const std::string& fullName, std::int64_t offset,
                         const std::vector<std::uint8_t>& bytes) {
  std::fstream file(fullName, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("writing " + fullName + " at " + std::to_string(offset));
}

// The `count` bytes of the file from the offset on.
inline std::vector<std::uint8_t> ReadBytesAt(const std::string& fullName, std::int64_t offset,
                                             std::int64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  std::ifstream file(fullName, std::ios::binary);
  file.seekg(offset);
  file.read(reinterpret_cast<char*>(bytes.data()), count);
  if (file.gcount() != count) {
    throw std::runtime_error("reading " + fullName + " at " + std::to_string(offset));
  }
  return bytes;
}

// The bytes the file system gives the file on the disk (less than its size
// for a sparse file); -1 when the file cannot be looked at.
inline std::int64_t AllocatedBytes(const std::string& fullName) {
  struct stat status {};
  if (::stat(fullName.c_str(), &status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_blocks) * 512;
}

}  // namespace morvane::testing
