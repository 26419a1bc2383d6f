#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace morvane {

// A file opened for reading from its first byte on. Every failure throws
// IoFailure; a read that would go past the end of the file throws code 100.
class ByteReader {
 public:
  // Opens an existing file. A directory is refused as access denied.
  explicit ByteReader(const std::string& fullName);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The file's length in bytes, taken from the open file.
  std::int64_t Size() const;
  // Fills the whole span with the file's next bytes.
  void ReadExact(std::span<std::byte> block);
  // Reads and drops the next count bytes (fails like ReadExact).
  void Skip(std::int64_t count);
  void Close();

 private:
  std::intptr_t handle_;
};

// The output of a save. The bytes go to a new temporary file in the directory
// of the final name; Commit renames it over the final name once it is
// complete. A file that already bears the final name stays untouched until
// then, and the temporary file is removed when the object goes without a
// Commit, so a failed save leaves no trace.
class OutputFile {
 public:
  explicit OutputFile(const std::string& finalName);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::byte> block);
  // Writes count copies of one byte.
  void Fill(std::byte value, std::int64_t count);
  // Closes the temporary file and puts it in place of the final name.
  void Commit();

 private:
  void Discard() noexcept;

  std::string finalName_;
  std::string temporaryName_;
  std::intptr_t handle_;
};

// The block size in which the program moves bytes.
inline constexpr std::int64_t kCopyBlockSize = std::int64_t{1} << 20;

// Copies the source's next count bytes to the output, through the block.
void CopyBytes(ByteReader& source, OutputFile& output, std::int64_t count,
               std::span<std::byte> block);

// True when a file (not a directory) exists under the name.
bool FileExists(const std::string& fullName);

}  // namespace morvane
