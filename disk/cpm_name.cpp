/*
 * Checks a typed file name against what a directory entry can store, and matches catalog files
 * against wildcard patterns. Both raise the typed letters a to z to upper case first, since the
 * comparisons after that are exact. Parsing reports only the first problem it meets, in the name
 * before the type; matching does not check the pattern, and one that fits nothing just gives
 * false.
 */
#include "disk/cpm_name.h"

#include <cstddef>
#include <string_view>
#include <tuple>

#include "disk/directory.h"

namespace morvane {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kTypeLength = 3;
constexpr std::string_view kSigns = "!#$%&'()+-@^";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Typeable(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSigns.find(c) != kSigns.npos;
}

// Why the part cannot be stored, or empty.
std::string PartProblem(const std::string& part, const char* what, std::size_t longest) {
  if (part.size() > longest) {
    return std::string("its ") + what + " has " + std::to_string(part.size()) +
           " characters, more than " + std::to_string(longest);
  }
  for (char c : part) {
    if (Typeable(c)) continue;
    const auto code = static_cast<unsigned char>(c);
    // A byte outside the printable ASCII range is not echoed in the message, since alone it may be
    // a control code or only part of a character.
    if (code < 0x20 || code >= 0x7F) return "it holds characters МикроДос cannot type";
    return std::string("it holds the character ") + c + ", which МикроДос cannot take in a name";
  }
  return {};
}

// Glob matching of a whole text: * any characters, ? any one.
bool Glob(std::string_view pattern, std::string_view text) {
  // star is the place of the last * met, and resume is where the text after its share begins. On a
  // mismatch the star takes one character more and matching restarts there: "A*B" on "ABCB" first
  // ends at the inner B, then goes back until the star holds "BC".
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so what is left of the pattern may only be stars: "A*" matches "A", "A?"
  // does not.
  return p == pattern.size();
}

}  // namespace

std::string TCpmName::FileName() const {
  return type.empty() ? name : name + "." + type;
}

TCpmNameCheck ParseCpmName(const std::string& fileName) {
  std::string upper;
  for (char c : fileName) upper += Upper(c);
  const std::size_t dot = upper.find('.');
  // Without a dot, substr(0, npos) takes the whole text as the name. "NAME." gives an empty type
  // and so equals "NAME".
  TCpmName name{upper.substr(0, dot), dot == std::string::npos ? "" : upper.substr(dot + 1)};
  const std::string quoted = "\"" + fileName + "\"";
  if (name.name.empty())
    return {std::nullopt, quoted + ": a file name needs a name before its type"};
  // Tested before the parts, so that "A.B.C" is refused for its dots and not for a character in
  // its type.
  if (dot != std::string::npos && name.type.find('.') != std::string::npos) {
    return {std::nullopt, quoted + ": a file name has one dot at most"};
  }
  for (const auto& [part, what, longest] :
       {std::tuple(&name.name, "name", kNameLength), std::tuple(&name.type, "type", kTypeLength)}) {
    if (std::string problem = PartProblem(*part, what, longest); !problem.empty()) {
      return {std::nullopt, quoted + ": " + problem};
    }
  }
  return {name, {}};
}

bool MatchesPattern(const TCatalogFile& file, const std::string& pattern) {
  std::string upper;
  for (char c : pattern) upper += Upper(c);
  if (Glob(upper, file.FileName())) return true;
  // A name without a type has no dot for "*.*" to match, so the ".*" is dropped and the rest tried
  // on the bare name: "RE*.*" takes README.
  return file.type.empty() && upper.ends_with(".*") &&
         Glob(std::string_view(upper).substr(0, upper.size() - 2), file.name);
}

}  // namespace morvane
