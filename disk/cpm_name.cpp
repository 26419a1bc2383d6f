/*
 * Checks a typed file name against what a directory entry can store, and matches stored names
 * against wildcard patterns. Parsing folds the text to upper case, splits it at its first dot and
 * judges the name before the type, so the first fault found is the one reported. Matching never
 * folds the stored name, only the pattern's letters.
 */
#include "disk/cpm_name.h"

#include <cstddef>
#include <string_view>

#include "disk/directory.h"
#include "disk/directory_entry.h"

namespace morvane {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Why the part cannot be stored, or kNone.
TCpmNameProblem PartProblem(const std::string& part, TCpmNameProblemKind tooLong,
                            std::size_t longest) {
  // The length goes first, so a part both too long and misspelt is reported for its length.
  if (part.size() > longest) return {.kind = tooLong, .length = part.size()};
  for (char c : part) {
    if (IsTypeableInName(c)) continue;
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F) return {.kind = TCpmNameProblemKind::kUntypeable};
    return {.kind = TCpmNameProblemKind::kForbiddenCharacter, .character = c};
  }
  return {};
}

// A pattern's character against a stored one: ? matches any, a lower-case
// letter either case, any other character itself.
bool Matches(char pattern, char stored) {
  return pattern == '?' || pattern == stored || Upper(pattern) == stored;
}

// Glob matching of a whole text: * any characters, ? any one. A "*" in the
// text is a character like any other, matched by a wildcard.
bool Glob(std::string_view pattern, std::string_view text) {
  // On a mismatch only the latest star takes one character more: "*AB" on "AAB" fails at the
  // second A, resume moves to 1 and the rest matches.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    // Tested before Matches, or a "*" in the text would use up the wildcard as a plain character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && Matches(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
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
  // Without a dot, substr(0, npos) takes the whole text; "A." gives an empty type and passes.
  TCpmName name{upper.substr(0, dot), dot == std::string::npos ? "" : upper.substr(dot + 1)};
  TCpmNameProblem problem;
  if (name.name.empty()) {
    problem.kind = TCpmNameProblemKind::kNoName;
  } else if (dot != std::string::npos && name.type.find('.') != std::string::npos) {
    problem.kind = TCpmNameProblemKind::kTwoDots;
  } else {
    problem = PartProblem(name.name, TCpmNameProblemKind::kNameTooLong, kNameLength);
    if (problem.kind == TCpmNameProblemKind::kNone) {
      problem = PartProblem(name.type, TCpmNameProblemKind::kTypeTooLong, kTypeLength);
    }
  }
  if (problem.kind == TCpmNameProblemKind::kNone) return {name, {}};
  problem.fileName = fileName;
  return {std::nullopt, problem};
}

bool MatchesPattern(const TCatalogFile& file, const std::string& pattern) {
  if (Glob(pattern, file.FileName())) return true;
  // "LOW.*" fails on a stored LOW, which has no dot, so ".*" is dropped and "LOW" is matched with
  // the name alone.
  return file.type.empty() && pattern.ends_with(".*") &&
         Glob(std::string_view(pattern).substr(0, pattern.size() - 2), file.name);
}

}  // namespace morvane
