#pragma once

#include <string>
#include <string_view>

namespace morvane {

// The characters that end a directory in a full file name. On POSIX only
// "/" does: a backslash or a colon is an ordinary character of a Linux file
// name. On Windows "\", "/" and the drive colon do.
struct TNameRules {
  std::string_view separators;
};

inline constexpr TNameRules kPosixNameRules{"/"};
inline constexpr TNameRules kWindowsNameRules{"\\/:"};

// The rules of the platform the program runs on.
const TNameRules& NativeNameRules();

// The part after the last separator (the whole name when there is none).
std::string ExtractFileName(std::string_view fullName, const TNameRules& rules = NativeNameRules());
// The part up to and including the last separator (empty when there is none).
std::string ExtractFileDir(std::string_view fullName, const TNameRules& rules = NativeNameRules());
// The part from the last dot that no separator follows, the dot included
// (empty when there is none).
std::string ExtractFileExt(std::string_view fullName, const TNameRules& rules = NativeNameRules());
// Replaces the extension, or appends the new one when there is none.
std::string ChangeFileExt(std::string_view fullName, std::string_view extension,
                          const TNameRules& rules = NativeNameRules());

// Upper-cases the letters a to z; extensions are compared in this form.
std::string UpperCase(std::string_view text);

// Number texts: decimal digits, and upper-case hexadecimal filled with zeros
// to at least the given count of digits.
std::string IntToStr(long long value);
std::string IntToHex(unsigned long long value, int digits);

}  // namespace morvane
