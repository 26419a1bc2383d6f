#pragma once

// The start address of an operating system booted from the card: the boot
// record holds its high byte (disk/boot_record.h), the user writes it as four
// hexadecimal digits, the last two "00", with or without a closing "h".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_names.h"

namespace morvane {

// The start address whose high byte a boot record holds, as the window shows
// it: two upper-case hexadecimal digits and "00h" (0xC3 gives "C300h").
inline std::string StartAddressText(std::uint8_t highByte) {
  return IntToHex(highByte, 2) + "00h";
}

// The start-address high byte from the start-address text: two hexadecimal
// digits, then "00", with or without a closing "h" or "H" ("0100h" gives 0x01,
// "C300" 0xC3, "e000h" 0xE0). Any other text, an empty one or "100h"
// included, is not a start address and gives nothing.
std::optional<std::uint8_t> ParseStartAddress(std::string_view text);

}  // namespace morvane
