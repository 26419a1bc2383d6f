/*
 * Splits full file names by the separators of a rule set and formats numbers as text. The name
 * functions work on the text alone and never look at the disk; NameStart and ExtensionStart find
 * the cuts for them, so directory and file name joined give back the full name.
 */
#include "platform/file_names.h"

#include <algorithm>

namespace morvane {
namespace {

// Position just after the last separator, 0 when there is none.
std::size_t NameStart(std::string_view fullName, const TNameRules& rules) {
  std::size_t last = fullName.find_last_of(rules.separators);
  return last == std::string_view::npos ? 0 : last + 1;
}

// Position of the extension's dot, npos when the file name has none.
std::size_t ExtensionStart(std::string_view fullName, const TNameRules& rules) {
  std::size_t dot = fullName.find_last_of('.');
  // A dot before the file name belongs to a directory: in "a.b/c" the dot is at 1 and the name
  // starts at 4. A leading dot does count, so ".profile" is all extension.
  if (dot == std::string_view::npos || dot < NameStart(fullName, rules))
    return std::string_view::npos;
  return dot;
}

}  // namespace

const TNameRules& NativeNameRules() {
  return kPosixNameRules;
}

std::string ExtractFileName(std::string_view fullName, const TNameRules& rules) {
  return std::string(fullName.substr(NameStart(fullName, rules)));
}

std::string ExtractFileDir(std::string_view fullName, const TNameRules& rules) {
  return std::string(fullName.substr(0, NameStart(fullName, rules)));
}

std::string ExtractFileExt(std::string_view fullName, const TNameRules& rules) {
  std::size_t dot = ExtensionStart(fullName, rules);
  return dot == std::string_view::npos ? std::string() : std::string(fullName.substr(dot));
}

std::string ChangeFileExt(std::string_view fullName, std::string_view extension,
                          const TNameRules& rules) {
  // With no extension the position is npos and substr keeps the whole name. The new extension must
  // bring its own dot.
  std::string_view stem = fullName.substr(0, ExtensionStart(fullName, rules));
  return std::string(stem) + std::string(extension);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return result;
}

std::string IntToStr(long long value) {
  return std::to_string(value);
}

std::string IntToHex(unsigned long long value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The lowest digit comes first and each later one goes in front; 500 gives "4", "F4", "1F4", and
  // with 8 digits "000001F4". The loop runs at least once, so that 0 yields "0".
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace morvane
