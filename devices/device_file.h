#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/io_failure.h"

namespace morvane {

enum class TDeviceAccess {
  kRead,
  // Reading and writing. A block device is opened exclusively: the kernel
  // refuses it while it or one of its partitions is mounted or held
  // otherwise (EBUSY), and nobody can mount it while it is open here.
  kWriteExclusive,
};

// A block device or a regular file read and written at given offsets: a card
// that an image is written to in place (or an image of a card, as the tests
// use), and the image read beside it. Every failure throws TIoFailure, which
// names the step and the file; a user who may not open it gets "File access
// denied".
class TDeviceFile {
 public:
  TDeviceFile(const std::string& path, TDeviceAccess access);
  ~TDeviceFile();
  TDeviceFile(const TDeviceFile&) = delete;
  TDeviceFile& operator=(const TDeviceFile&) = delete;

  // The true size in bytes: the kernel's count for a block device (stat says
  // 0 there), the length of a regular file.
  std::int64_t Size() const;
  bool IsBlockDevice() const { return blockDevice_; }

  // Fills the block from the given offset; a read past the end fails with
  // "Read beyond end of file".
  void ReadAt(std::int64_t offset, std::span<std::byte> block);
  void WriteAt(std::int64_t offset, std::span<const std::byte> block);
  // Puts everything written on the medium.
  void Flush();
  // Drops what the system keeps in memory of the file, so that the next reads
  // come from the medium itself. Only clean pages go: call it after Flush.
  void ForgetCache();
  void Close();

 private:
  // The step of a read or write at an offset of this file.
  TIoStep Step(TIoStepKind kind, std::int64_t offset) const;

  std::string path_;
  int descriptor_;
  bool blockDevice_ = false;
};

}  // namespace morvane
