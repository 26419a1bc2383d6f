#include "model/start_address.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(StartAddressTest, ParseStartAddress) {
  const struct {
    const char* text;
    std::optional<std::uint8_t> high;
  } cases[] = {
      {"0100h", 0x01},
      {"0000h", 0x00},
      {"C300h", 0xC3},
      {"C300", 0xC3},
      {"e000h", 0xE0},
      {"FF00H", 0xFF},
      {"9900", 0x99},
      {"ab00h", 0xAB},
      // Anything else is no start address: fewer than five characters without
      // the "h", digits after the second that are not "00", other letters.
      {"100h", std::nullopt},
      {"0100", 0x01},
      {"", std::nullopt},
      {"0h", std::nullopt},
      {"12345", std::nullopt},
      {"0100hh", std::nullopt},
      {"01000", std::nullopt},
      {"0101h", std::nullopt},
      {"C3", std::nullopt},
      {"G100h", std::nullopt},
      {"0G00h", std::nullopt},
      {" 0100h", std::nullopt},
      {"0100x", std::nullopt},
      {"Ц100h", std::nullopt},
      {"01ЁЁ", std::nullopt},
      {"01Ё", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStartAddress(c.text), c.high) << c.text;
}

}  // namespace
}  // namespace morvane
