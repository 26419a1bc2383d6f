#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/io_failure.h"

namespace morvane {

// A run of a file's bytes.
struct TByteRange {
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

// A file opened for reading from its first byte on: a regular file or a block
// device (an MBR read straight from a card). A directory, FIFO, socket or
// character device is refused when it is opened, without waiting on it. Every
// failure throws TIoFailure naming the file and the step; a read that would go
// past the end of the file throws code 100.
class TByteReader {
 public:
  explicit TByteReader(const std::string& fullName);
  ~TByteReader();
  TByteReader(const TByteReader&) = delete;
  TByteReader& operator=(const TByteReader&) = delete;

  // The file's length in bytes, taken from the open file; a block device's
  // is its capacity.
  std::int64_t Size() const;
  // Fills the whole span with the file's next bytes.
  void ReadExact(std::span<std::byte> block);
  // Reads the file's next bytes into the span, as many as it holds, and
  // returns their count: fewer than the span only at the file's end, which
  // need not be where its size says (a file of /proc).
  std::size_t ReadSome(std::span<std::byte> block);
  // Reads and drops the next count bytes (fails like ReadExact).
  void Skip(std::int64_t count);
  // Fills the whole span with the file's bytes from the offset on, so that a
  // reader of a few structures in a large file reads only those. Where the
  // next ReadExact continues afterwards is left open: use one way or the
  // other on a file.
  void ReadAt(std::int64_t offset, std::span<std::byte> block);
  // The first offset from `offset` on where the file may hold data other
  // than zeros: past a hole of a sparse file, the file's size when only a
  // hole follows, `offset` itself where the system does not tell. For use
  // with ReadAt.
  std::int64_t DataFrom(std::int64_t offset);
  // Tells the system that these bytes will be read soon, so that it reads
  // them while the caller goes on: reads of many small ranges far apart then
  // wait for the disk about once, not once each. A hint: nothing fails, and
  // nothing happens where the system takes no hints.
  void WillRead(std::int64_t offset, std::int64_t count) const;
  void Close();
  const std::string& FullName() const { return fullName_; }

 private:
  std::string fullName_;
  int fd_;
};

// The same for ranges of a file that is opened later to be read: opened here
// for the hint alone. A file that cannot be opened is left to its reader,
// which says why.
void WillRead(const std::string& fullName, std::span<const TByteRange> ranges);

// Opens the file, takes its size and closes it again.
std::int64_t FileSize(const std::string& fullName);

// True when a file (not a directory) exists under the name.
bool FileExists(const std::string& fullName);

}  // namespace morvane
