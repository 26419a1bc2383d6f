#pragma once

#include <array>
#include <string>

#include "model/source_checks.h"
#include "model/start_address.h"

namespace morvane {

// The state of the start-address box: an editable list with the items
// "0000h" and "0100h". The window mirrors it; the boot check presets it and
// the table's save parses its text into the image plan.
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
  // What a boot source's check says of the address: a boot area copied as
  // it is fixes the box at its record's address; an OS file enables it at
  // the item its extension gives.
  void Apply(const TStartAddressHint& hint) {
    if (hint.fixed) {
      SetTypedText(StartAddressText(hint.high));
      enabled = false;
    } else {
      enabled = true;
      SelectItem(hint.high == 0 ? 0 : 1);
    }
  }
  bool operator==(const TStartAddressBox&) const = default;
};

}  // namespace morvane
