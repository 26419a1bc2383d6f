#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/byte_blocks.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {

// Copies the source's next count bytes to the output, through the block.
void CopyBytes(TByteReader& source, TOutputFile& output, std::int64_t count,
               std::span<std::byte> block);
// Copies count bytes from the source's offset to the output, through the
// block; a source too short for them fails with a read past its end.
void CopyBytesAt(TByteReader& source, std::int64_t offset, TOutputFile& output, std::int64_t count,
                 std::span<std::byte> block);
// The same, writing the source's holes and the blocks of zeros as holes, so
// that a sparse file's copy stays sparse; the holes are not read where the
// system tells where they are.
void CopyBytesAtWithHoles(TByteReader& source, std::int64_t offset, TOutputFile& output,
                          std::int64_t count, std::span<std::byte> block);

}  // namespace morvane
