#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace morvane {

// The block size in which the program moves bytes.
inline constexpr std::int64_t kCopyBlockSize = std::int64_t{1} << 20;

// Calls step with consecutive parts of the block that together come to count
// bytes: a move of any length through one buffer.
template <typename Step>
void ForEachPart(std::int64_t count, std::span<std::byte> block, Step step) {
  while (count > 0) {
    auto part = static_cast<std::size_t>(std::min(count, static_cast<std::int64_t>(block.size())));
    step(block.first(part));
    count -= static_cast<std::int64_t>(part);
  }
}

}  // namespace morvane
