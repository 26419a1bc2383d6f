#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/io_failure.h"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace morvane {

// A file opened for reading from its first byte on: a regular file or a block
// device (an MBR read straight from a card). A directory, FIFO, socket or
// character device is refused when it is opened, without waiting on it. Every
// failure throws IoFailure naming the file and the step; a read that would go
// past the end of the file throws code 100.
class ByteReader {
 public:
  explicit ByteReader(const std::string& fullName);
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // The file's length in bytes, taken from the open file; a block device's
  // is its capacity.
  std::int64_t Size() const;
  // Fills the whole span with the file's next bytes.
  void ReadExact(std::span<std::byte> block);
  // Reads and drops the next count bytes (fails like ReadExact).
  void Skip(std::int64_t count);
  // Fills the whole span with the file's bytes from the offset on, so that a
  // reader of a few structures in a large file reads only those. Where the
  // next ReadExact continues afterwards is left open: use one way or the
  // other on a file.
  void ReadAt(std::int64_t offset, std::span<std::byte> block);
  void Close();
  const std::string& FullName() const { return fullName_; }

 private:
  std::string fullName_;
  std::intptr_t handle_;
};

// How the temporary file of an output is made. An unnamed one (Linux
// O_TMPFILE) has no name until Commit, so that nothing is left behind even
// when the program is killed; a named one is the fallback where the file
// system lacks unnamed files.
enum class TTemporaryFile { kUnnamed, kNamed };

// The output of a save. The bytes go to a new temporary file in the directory
// of the final name; Commit flushes it to the disk and renames it over the
// final name. A file that already bears the final name stays untouched until
// then, and the temporary file is removed when the object goes without a
// Commit, so a failed save leaves no trace.
//
// Only a regular file is replaced, or a new name taken; a symbolic link is
// followed and its target replaced, the link staying. The replaced file's
// permission bits are kept, and its owner and group where the program may
// set them.
class OutputFile {
 public:
  explicit OutputFile(const std::string& finalName,
                      TTemporaryFile preferred = TTemporaryFile::kUnnamed);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const std::byte> block);
  // Writes count copies of one byte.
  void Fill(std::byte value, std::int64_t count);
  // Flushes the temporary file, puts it in place of the final name and
  // flushes the directory.
  void Commit();

  std::int64_t BytesWritten() const { return written_; }
  // Whether the temporary file has a name while it is written.
  bool TemporaryIsNamed() const { return !temporaryName_.empty(); }

 private:
  void CreateNamed();
  void KeepModeAndOwner();
  void Discard() noexcept;

  std::string finalName_;
  std::string target_;
  std::string directory_;
  std::string temporaryName_;  // empty for an unnamed temporary file
  std::intptr_t handle_;
  int registryEntry_ = -1;
  std::int64_t written_ = 0;
  bool targetExisted_ = false;
  std::uint32_t targetMode_ = 0;
  std::uint32_t targetOwner_ = 0;
  std::uint32_t targetGroup_ = 0;
};

// Why an output cannot be written under the name, as the failure that
// creating it would throw: an empty or over-long name, a name that holds a
// directory, device, FIFO or socket, an earlier file the user may not write,
// a directory that is missing or may not be written. Nothing when the name
// can be used. Nothing is created.
std::optional<IoFailure> OutputProblem(const std::string& finalName);

// The name an output replaces: the name with its symbolic links followed.
std::string OutputTarget(const std::string& finalName);

// True when both names exist and are one file (the same device and inode),
// whatever their spelling.
bool SameFile(const std::string& first, const std::string& second);

// The block size in which the program moves bytes.
inline constexpr std::int64_t kCopyBlockSize = std::int64_t{1} << 20;

// Copies the source's next count bytes to the output, through the block.
void CopyBytes(ByteReader& source, OutputFile& output, std::int64_t count,
               std::span<std::byte> block);
// Copies count bytes from the source's offset to the output, through the
// block; a source too short for them fails with a read past its end.
void CopyBytesAt(ByteReader& source, std::int64_t offset, OutputFile& output, std::int64_t count,
                 std::span<std::byte> block);

// Opens the file, takes its size and closes it again.
std::int64_t FileSize(const std::string& fullName);

#ifndef _WIN32
// What a file of this mode is, for messages: "a regular file", "a directory",
// "a block device", "a character device", "a FIFO", "a socket".
std::string FileKindText(mode_t mode);
#endif

// True when a file (not a directory) exists under the name.
bool FileExists(const std::string& fullName);

}  // namespace morvane
