#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/byte_reader.h"

namespace morvane {

// A file read structure by structure, each from its own offset, so that a
// look inside a large image reads a few KiB per part rather than the whole
// file. It counts the bytes it has read. Failures throw TIoFailure; a
// structure that reaches past the end of the file is code 100.
class TDiskReader {
 public:
  explicit TDiskReader(const std::string& fullName);

  // The file's length in bytes, taken when it was opened.
  std::int64_t Size() const { return size_; }
  void ReadAt(std::int64_t offset, std::span<std::byte> block);
  template <std::size_t N>
  std::array<std::uint8_t, N> Read(std::int64_t offset) {
    std::array<std::uint8_t, N> bytes{};
    ReadAt(offset, std::as_writable_bytes(std::span(bytes)));
    return bytes;
  }
  // A hint that the bytes will be read soon (TByteReader::WillRead).
  void WillRead(std::int64_t offset, std::int64_t count) const { file_.WillRead(offset, count); }
  // The bytes read so far.
  std::int64_t BytesRead() const { return bytesRead_; }
  void Close() { file_.Close(); }

 private:
  TByteReader file_;
  std::int64_t size_;
  std::int64_t bytesRead_ = 0;
};

}  // namespace morvane
