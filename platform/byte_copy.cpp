#include "platform/byte_copy.h"

namespace morvane {

void CopyBytes(ByteReader& source, OutputFile& output, std::int64_t count,
               std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadExact(part);
    output.Write(part);
  });
}

void CopyBytesAt(ByteReader& source, std::int64_t offset, OutputFile& output, std::int64_t count,
                 std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadAt(offset, part);
    output.Write(part);
    offset += static_cast<std::int64_t>(part.size());
  });
}

}  // namespace morvane
