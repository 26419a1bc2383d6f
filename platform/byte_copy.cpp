/*
 * Copies a given number of bytes from a reader to an output through the caller's block, either
 * from the reader's current position or from an offset that advances with each part.
 */
#include "platform/byte_copy.h"

namespace morvane {

void CopyBytes(TByteReader& source, TOutputFile& output, std::int64_t count,
               std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadExact(part);
    output.Write(part);
  });
}

void CopyBytesAt(TByteReader& source, std::int64_t offset, TOutputFile& output, std::int64_t count,
                 std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadAt(offset, part);
    output.Write(part);
    offset += static_cast<std::int64_t>(part.size());
  });
}

}  // namespace morvane
