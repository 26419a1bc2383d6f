#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// A count with its noun in the Russian form the number asks for: "1 файл",
// "3 файла", "12 файлов", "21 файл". The last two digits choose it: 11 to 14
// take the many form, otherwise a last digit of 1 the one form and 2 to 4
// the few form.
inline std::string RussianCount(std::int64_t count, const char* one, const char* few,
                                const char* many) {
  const std::int64_t lastTwo = (count < 0 ? -count : count) % 100;
  const std::int64_t last = lastTwo % 10;
  const char* noun = many;
  if (lastTwo < 11 || lastTwo > 14) {
    if (last == 1) {
      noun = one;
    } else if (last >= 2 && last <= 4) {
      noun = few;
    }
  }
  return std::to_string(count) + " " + noun;
}

}  // namespace morvane
