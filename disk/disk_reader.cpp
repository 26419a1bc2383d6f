/*
 * Opens a file, fixes its size, then reads blocks by offset, counting only completed reads.
 */
#include "disk/disk_reader.h"

namespace morvane {

TDiskReader::TDiskReader(const std::string& fullName) : file_(fullName), size_(file_.Size()) {}

void TDiskReader::ReadAt(std::int64_t offset, std::span<std::byte> block) {
  file_.ReadAt(offset, block);
  bytesRead_ += static_cast<std::int64_t>(block.size());
}

}  // namespace morvane
