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

std::array<std::uint8_t, kBootAreaHeaderSize> OsBootAreaHeader(std::int64_t size,
                                                               std::uint8_t startAddress) {
  const std::array<std::uint8_t, kBootRecordSize> record = MakeBootRecord(startAddress, size);
  std::array<std::uint8_t, kBootAreaHeaderSize> header{};
  std::copy(record.begin(), record.end(), header.begin());
  return header;
}

void WriteOsBootArea(TOutputFile& image, TByteReader& osFile, std::int64_t size,
                     std::uint8_t startAddress) {
  const std::array<std::uint8_t, kBootAreaHeaderSize> header = OsBootAreaHeader(size, startAddress);
  image.Write(std::as_bytes(std::span(header)));

  std::vector<std::byte> block(static_cast<std::size_t>(std::min(size, kCopyBlockSize)));
  CopyBytes(osFile, image, size, block);
  image.Fill(kFillByte, kMaxOsFileSize - size);
}

}  // namespace morvane
