#pragma once

// File names as МикроДос stores them: a name of 1 to 8 characters and a type
// of 0 to 3, upper case, padded with blanks in the entry. A user types them
// on the computer's keyboard, so only what it can type is taken: the Latin
// letters (lower case is stored upper case), the digits and ! # $ % & ' ( )
// + - @ ^. The rest of the printable characters separate the command line's
// words or are wildcards there (blank . , : ; < = > ? * [ ] _ |), and the
// codes from 60h on are Cyrillic letters on the computer.
// A pattern is a file name with the wildcards * (any characters) and ? (any
// one character); "*.*" also matches a name without a type.

#include <cstddef>
#include <optional>
#include <string>

namespace morvane {

struct TCatalogFile;

struct TCpmName {
  std::string name;  // 1 to 8 characters
  std::string type;  // 0 to 3 characters

  // "NAME.EXT", no dot when the type is empty.
  std::string FileName() const;
  bool operator==(const TCpmName&) const = default;
};

// Why a name given cannot be stored, with what it names; each front end
// words it.
enum class TCpmNameProblemKind {
  kNone,
  kNoName,              // nothing before the dot
  kTwoDots,             // more than one dot
  kNameTooLong,         // `length` characters before the dot, more than 8
  kTypeTooLong,         // `length` characters after it, more than 3
  kForbiddenCharacter,  // `character`, printable, which a name cannot hold
  kUntypeable,          // a control character, or one beyond 7Eh (Cyrillic)
};

struct TCpmNameProblem {
  TCpmNameProblemKind kind = TCpmNameProblemKind::kNone;
  std::string fileName = {};  // as given
  std::size_t length = 0;
  char character = 0;
  bool operator==(const TCpmNameProblem&) const = default;
};

// The name as stored, or why it cannot be one (kNone when it can).
struct TCpmNameCheck {
  std::optional<TCpmName> name;
  TCpmNameProblem problem;
};

TCpmNameCheck ParseCpmName(const std::string& fileName);

// Whether the file's name, as stored, matches the pattern: a wildcard matches
// any character of it ("*" and "?" too, which a foreign disk may hold); a
// lower-case letter of the pattern matches that letter in either case, an
// upper-case one only itself, since a stored lower-case letter is another
// character on the computer ("low.COM" matches low.COM and LOW.COM,
// "LOW.COM" only LOW.COM).
bool MatchesPattern(const TCatalogFile& file, const std::string& pattern);

}  // namespace morvane
