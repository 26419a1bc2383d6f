/*
 * Runs two tables of byte strings through the encoding functions: the first checks the verdict of
 * IsValidUtf8, the second the exact bytes that Cp1251ToUtf8 returns. Inputs and results are
 * spelled as byte escapes, so they do not depend on the encoding of the source file. The second
 * table also passes each result to the validator, which ties the two functions together.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

TEST(TextEncodingTest, TellsWellFormedUtf8) {
  struct {
    const char* what;
    // A \x escape takes in every hex digit after it, so what follows one must be another escape or
    // a character such as '.' or 'z'.
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "disk01.fdd", true},
      {"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.fdd", true},  // Игры.fdd
      {"three bytes", "\xE2\x84\x96", true},                       // №
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"CP1251 letters", "\xC8\xE3\xF0\xFB.fdd", false},  // Игры in CP1251
      {"stray continuation", "a\x80z", false},
      {"truncated at the end", "\xD0", false},
      {"truncated inside", "\xE2\x84z", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"no lead of five bytes", "\xF8\x88\x80\x80\x80", false},
  };
  // The streamed name tells which case failed, as the loop goes on after a failure.
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(TextEncodingTest, DecodesCp1251) {
  struct {
    std::string cp1251;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"GAME.fdd\r\n", "GAME.fdd\r\n"},
      {"\xC8\xE3\xF0\xFB.fdd", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.fdd"},  // Игры
      {"\xC0\xDF\xE0\xFF", "\xD0\x90\xD0\xAF\xD0\xB0\xD1\x8F"},          // АЯая
      {"\xA8\xB8", "\xD0\x81\xD1\x91"},                                  // Ёё
      {"\xB9", "\xE2\x84\x96"},                                          // №
      {"\x88", "\xE2\x82\xAC"},                                          // €
      {"\xA0", "\xC2\xA0"},                                              // no-break space
      {"\x98", "\xEF\xBF\xBD"},                                          // undefined
  };
  for (const auto& c : cases) {
    const std::string decoded = Cp1251ToUtf8(c.cp1251);
    EXPECT_EQ(decoded, c.utf8);
    EXPECT_TRUE(IsValidUtf8(decoded));
  }
}

}  // namespace
}  // namespace morvane
