/*
 * Moves bytes from a reader to an output through a buffer the caller lends, so a copy of any
 * length needs no more memory than that buffer. The buffer must hold at least one byte, or the
 * loops would not advance. The sequential copy goes on from the reader's position, while the other
 * two keep their own offset.
 */
#include "platform/byte_copy.h"

#include <algorithm>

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

namespace {

// The unit of a file system's holes on the common systems.
constexpr std::size_t kPageSize = 4096;

// The last page of a part may be shorter than kPageSize; only the bytes it has are tested.
bool IsZeroPage(std::span<const std::byte> part, std::size_t first) {
  const std::span<const std::byte> page =
      part.subspan(first, std::min(kPageSize, part.size() - first));
  return std::all_of(page.begin(), page.end(), [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

void CopyBytesAtWithHoles(TByteReader& source, std::int64_t offset, TOutputFile& output,
                          std::int64_t count, std::span<std::byte> block) {
  const std::int64_t end = offset + std::max<std::int64_t>(count, 0);
  while (offset < end) {
    // Clipped because a hole may run past the range. At the end of a source that is too short
    // DataFrom returns the offset itself, so ReadAt below fails and no hole is made up.
    const std::int64_t data = std::min(source.DataFrom(offset), end);
    if (data > offset) {
      output.WriteHole(data - offset);
      offset = data;
      continue;
    }
    const std::span<std::byte> part = block.first(
        static_cast<std::size_t>(std::min<std::int64_t>(end - offset, std::ssize(block))));
    source.ReadAt(offset, part);
    // The part goes out in runs of pages of data and pages of zeros.
    for (std::size_t first = 0; first < part.size();) {
      const bool zeros = IsZeroPage(part, first);
      std::size_t last = first;
      while (last < part.size() && IsZeroPage(part, last) == zeros) last += kPageSize;
      // Whole page steps can pass the end: 10000 bytes of data take last to 12288, cut back here
      // to 10000.
      last = std::min(last, part.size());
      const std::span<std::byte> run = part.subspan(first, last - first);
      if (zeros) {
        output.WriteHole(std::ssize(run));
      } else {
        output.Write(run);
      }
      first = last;
    }
    offset += std::ssize(part);
  }
}

}  // namespace morvane
