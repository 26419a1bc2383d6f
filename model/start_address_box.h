#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_names.h"

namespace morvane {

// The state of the start-address box: an editable list with the items
// "0000h" and "0100h". The window mirrors it; the boot check presets it and
// the image writer reads its text.
struct TStartAddressBox {
  static constexpr std::array<const char*, 2> kItems{"0000h", "0100h"};
  static constexpr int kNoItem = -1;

  std::string text = "0100h";
  bool enabled = false;
  int itemIndex = 1;

  // Selecting an item makes its text the box's text.
  void SelectItem(int index) {
    itemIndex = index;
    text = kItems[static_cast<std::size_t>(index)];
  }
  // Text typed by the user; it selects the item it equals, if any.
  void SetTypedText(const std::string& typed) {
    text = typed;
    itemIndex = typed == kItems[0] ? 0 : typed == kItems[1] ? 1 : kNoItem;
  }
  bool operator==(const TStartAddressBox&) const = default;
};

// The start address whose high byte a boot record holds, as the box shows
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
