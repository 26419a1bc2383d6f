#include "image/writing/boot_area.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "disk/boot_record.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {

void WriteOsBootArea(TOutputFile& image, TByteReader& osFile, std::int64_t size,
                     std::uint8_t startAddress) {
  std::array<std::uint8_t, kBootRecordSize> record = MakeBootRecord(startAddress, size);
  image.Write(std::as_bytes(std::span(record)));
  image.Fill(std::byte{0x00}, kBootAreaHeaderSize - static_cast<std::int64_t>(record.size()));

  std::vector<std::byte> block(static_cast<std::size_t>(std::min(size, kCopyBlockSize)));
  CopyBytes(osFile, image, size, block);
  image.Fill(kFillByte, kMaxOsFileSize - size);
}

}  // namespace morvane
