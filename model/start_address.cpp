#include "model/start_address.h"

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

}  // namespace morvane
