#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/io_failure.h"

namespace morvane {

class TByteReader;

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
class TOutputFile {
 public:
  explicit TOutputFile(const std::string& finalName,
                       TTemporaryFile preferred = TTemporaryFile::kUnnamed);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  void Write(std::span<const std::byte> block);
  // Writes count copies of one byte.
  void Fill(std::byte value, std::int64_t count);
  // Writes count zero bytes as a hole, which takes no room on the disk where
  // the file system allows.
  void WriteHole(std::int64_t count);
  // Puts what was written so far on the disk, so that an output saved with
  // another can be flushed before either is put in place.
  void Flush();
  // Flushes the temporary file, puts it in place of the final name and
  // flushes the directory.
  void Commit();

  std::int64_t BytesWritten() const { return written_; }
  // Whether the temporary file has a name while it is written.
  bool TemporaryIsNamed() const { return !temporaryName_.empty(); }

  // Makes the whole of the file `sourceName` the output's bytes, sharing its
  // blocks where the file system can (a reflink: XFS with reflink, btrfs), so
  // that a change of a few of them costs a few blocks, not a copy: true then,
  // with BytesWritten() the source's size, when that is `expectedSize`. False
  // where the file system cannot share blocks (ext4, tmpfs, another file
  // system than the output's) or the source is not of that size; nothing is
  // written then and the caller copies the bytes. Only before anything else
  // is written.
  bool CloneWhole(const std::string& sourceName, std::int64_t expectedSize);
  // After a CloneWhole: the next Write, Fill and WriteHole go over the clone
  // from `offset` on, and only the pages of the file (4096 bytes from a
  // multiple of 4096) whose new bytes differ from what the clone holds are
  // written, so that the blocks left alone stay shared with the source. The
  // clone's bytes are read from the source, which must not change meanwhile
  // (the caller holds its lock). Bytes past the clone's end are written as
  // they come. BytesWritten() stays the file's length.
  void OverwriteFrom(std::int64_t offset);
  // Makes the file `size` bytes long: a longer one is cut, a shorter one
  // made longer with a hole (zeros).
  void Resize(std::int64_t size);

 private:
  void CreateNamed();
  void WriteChanges(std::span<const std::byte> block);
  void WriteRun(std::int64_t offset, std::span<const std::byte> block);
  void KeepModeAndOwner();
  void Discard() noexcept;

  std::string finalName_;
  std::string target_;
  std::string directory_;
  std::string temporaryName_;  // empty for an unnamed temporary file
  int fd_;
  int registryEntry_ = -1;
  std::int64_t written_ = 0;
  // Whether everything written is on the disk (Flush), so that Commit need
  // not ask again.
  bool flushed_ = false;
  // The source of a CloneWhole, read for the bytes the clone holds.
  std::unique_ptr<TByteReader> clonedBytes_;
  std::int64_t cloneSize_ = 0;
  // Where the next write goes over the clone; none while writing at the end.
  std::optional<std::int64_t> overwriteAt_;
  // The clone's bytes being compared, not cleared when made: each is read
  // before it is looked at.
  std::unique_ptr<std::byte[]> cloneBlock_;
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
std::optional<TIoFailure> OutputProblem(const std::string& finalName);

// The name an output replaces: the name with its symbolic links followed.
std::string OutputTarget(const std::string& finalName);

// True when both names exist and are one file (the same device and inode),
// whatever their spelling.
bool SameFile(const std::string& first, const std::string& second);

}  // namespace morvane
