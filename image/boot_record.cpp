#include "image/boot_record.h"

#include <algorithm>
#include <span>
#include <vector>

#include "disk/boot_record_info.h"
#include "disk/boot_record_template.h"
#include "image/image_writer.h"
#include "image/save_command.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {
namespace {

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> ParseStartAddress(std::string_view text) {
  if (text.size() == 5 && (text.back() == 'h' || text.back() == 'H')) text.remove_suffix(1);
  // Every byte of a valid text is an ASCII character, so its length in bytes
  // is its length in characters.
  if (text.size() != 4 || text.substr(2) != "00") return std::nullopt;
  std::optional<std::uint8_t> high = HexDigit(text[0]);
  std::optional<std::uint8_t> low = HexDigit(text[1]);
  if (!high || !low) return std::nullopt;
  return static_cast<std::uint8_t>(*high * 16 + *low);
}

std::array<std::uint8_t, kBootRecordSize> MakeBootRecord(std::uint8_t startHighByte,
                                                         std::int64_t osFileSize) {
  std::array<std::uint8_t, kBootRecordSize> record{};
  std::copy(BootRecordTemplate.begin(), BootRecordTemplate.end(), record.begin());
  record[1] = startHighByte;
  record[3] = startHighByte;
  // The KiB the boot ROM reads: the record, the 96 zeros and the whole file.
  // The size alone, rounded up, would cut up to the last 128 bytes of a file
  // whose size is a multiple of 1024 or just below one. Only the low 8 bits
  // fit; the save refuses files large enough to need more.
  record[4] = LoaderKiB(osFileSize);
  record[21] = kBootRecordDsmLowByte;
  record[31] = BootRecordChecksum(std::span(record).first<31>());
  return record;
}

void WriteOsBootArea(OutputFile& image, ByteReader& osFile, std::int64_t size,
                     const std::string& startAddressText) {
  std::optional<std::uint8_t> startHighByte = ParseStartAddress(startAddressText);
  if (!startHighByte) throw SaveRefused(NoticeStartAddressInvalid(startAddressText));
  std::array<std::uint8_t, kBootRecordSize> record = MakeBootRecord(*startHighByte, size);
  image.Write(std::as_bytes(std::span(record)));
  image.Fill(std::byte{0x00}, kBootAreaHeaderSize - static_cast<std::int64_t>(record.size()));

  std::vector<std::byte> block(static_cast<std::size_t>(std::min(size, kCopyBlockSize)));
  CopyBytes(osFile, image, size, block);
  image.Fill(kFillByte, kMaxOsFileSize - size);
}

}  // namespace morvane
