/*
 * Turns the disk layer's report values into English lines: each report carries a kind, and a
 * switch over it picks the sentence and the fields that fill it. DirectoryProblemText puts the
 * entry's number and name before what ProblemWords says, and AreaRefusalText hands a bad name on
 * to CpmNameProblemText, which shows it through ShownName. Nothing is computed or kept between
 * calls, so whoever reports a problem must have filled the fields that its kind reads. The texts
 * come back without a line end.
 */
#include "cli/disk_texts.h"

#include "cli/catalog_texts.h"
#include "disk/disk_layout.h"
#include "platform/file_names.h"

namespace morvane::cli {
namespace {

// Takes 64 bits so that the int fields and the byte counts of a report go through one function.
std::string Number(std::int64_t value) {
  return std::to_string(value);
}

// The h marks the number as hexadecimal, like the fixed 1Fh in the EX text: 32 is shown as 20h.
std::string Hex2(int value) {
  return IntToHex(static_cast<unsigned>(value), 2) + "h";
}

std::string UserAndName(int user, const std::string& fileName) {
  return "user " + Number(user) + " " + fileName;
}

// What is wrong with the entry, after its name.
std::string ProblemWords(const TDirectoryProblem& p) {
  // Made before the switch because four kinds begin with it; the others leave it unused.
  const std::string block = "block " + Number(p.block);
  switch (p.kind) {
    case TDirectoryProblemKind::kNoFile:
      return "is no file: its user byte is " + Hex2(p.byte);
    case TDirectoryProblemKind::kControlFirst:
      return "the name begins with a control character";
    case TDirectoryProblemKind::kTooManyRecords:
      return Number(p.records) + " records in one extent";
    case TDirectoryProblemKind::kExBitsAbove:
      return "EX byte " + Hex2(p.byte) + " is above 1Fh";
    case TDirectoryProblemKind::kExtentPastMedium:
      return "extent " + Number(p.extent) + " begins past the " + Number(p.bytes) +
             " bytes that the medium holds for files";
    case TDirectoryProblemKind::kBlockBeyondDsm:
      return block + " lies beyond DSM (" + Number(kMaxBlockNumber) + ")";
    case TDirectoryProblemKind::kBlockBeyondMedium:
      return block + " lies beyond the " + Number(p.mediumBlocks) + " blocks of the medium";
    case TDirectoryProblemKind::kDirectoryBlock:
      return block + " is the directory's";
    case TDirectoryProblemKind::kBlockClaimedTwice:
      return block + " is claimed by entry " + Number(p.otherEntry) + " too";
    case TDirectoryProblemKind::kSizeBeyondBlocks:
      return Number(p.bytes) + " bytes exceed the " + Number(p.blockBytes) +
             " bytes its blocks hold";
    case TDirectoryProblemKind::kShortExtent:
      // Only a file's last extent may hold fewer than 128 records: with 100 in extent 0 and an
      // extent 1 after it, extent 0 is the one named.
      return "extent " + Number(p.extent) + " holds " + Number(p.records) +
             " records, fewer than 128, and is not the file's last: the computer reads no further";
    case TDirectoryProblemKind::kMissingExtent:
      return "extent " + Number(p.extent) + " is missing: the computer reads " + Number(p.bytes) +
             " bytes of the file and no more";
    case TDirectoryProblemKind::kSecondEntryForExtent:
      return "a second entry for extent " + Number(p.extent) +
             ", which the computer reads from entry " + Number(p.otherEntry);
    case TDirectoryProblemKind::kControlCharacters:
      return "control characters in the name";
    case TDirectoryProblemKind::kBlankName:
      return "a blank name";
    case TDirectoryProblemKind::kLowerCase:
      return "lower-case letters in the name, which the computer shows as Cyrillic";
    case TDirectoryProblemKind::kUntypeable:
      // The std::string comes first because a literal plus a char would move the pointer instead
      // of joining text.
      return std::string("the name holds ") + static_cast<char>(p.byte) +
             ", which МикроДос cannot take in a name";
  }
  // Reached only by a kind without a case above, which gets an empty text.
  return {};
}

}  // namespace

// Works byte by byte and changes only the codes below 20h and 7Fh, so UTF-8 letters, whose bytes
// are all 80h or more, come through whole.
std::string ShownName(const std::string& name) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : name) {
    // Where char is signed, a byte such as D0h is negative and would count as a control character;
    // the unsigned code prevents that.
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (code < 0x20 || code == 0x7F) {
      // The high half comes first: 1Bh splits into 1 and 11 and is shown as \x1B.
      shown += std::string("\\x") + kDigits[code >> 4] + kDigits[code & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

// For kNone the result is empty, without even the quoted name, so a caller looks at the kind
// before it prints a line.
std::string CpmNameProblemText(const TCpmNameProblem& problem) {
  // A host file's name may hold control characters: they are shown escaped.
  const std::string quoted = "\"" + ShownName(problem.fileName) + "\": ";
  switch (problem.kind) {
    case TCpmNameProblemKind::kNone:
      break;
    case TCpmNameProblemKind::kNoName:
      return quoted + "a file name needs a name before its type";
    case TCpmNameProblemKind::kTwoDots:
      return quoted + "a file name has one dot at most";
    case TCpmNameProblemKind::kNameTooLong:
      return quoted + "its name has " + Number(static_cast<std::int64_t>(problem.length)) +
             " characters, more than 8";
    case TCpmNameProblemKind::kTypeTooLong:
      return quoted + "its type has " + Number(static_cast<std::int64_t>(problem.length)) +
             " characters, more than 3";
    case TCpmNameProblemKind::kForbiddenCharacter:
      // The character may itself be a control character, so it is escaped like the name. The
      // parentheses make a string of one character; braces would make one of two.
      return quoted + "it holds the character " + ShownName(std::string(1, problem.character)) +
             ", which МикроДос cannot take in a name";
    case TCpmNameProblemKind::kUntypeable:
      return quoted + "it holds characters МикроДос cannot type";
  }
  return {};
}

// kDiskFull compares the need with what is free now, kTooLarge with all that the medium holds for
// files, so in the second case removing files cannot help.
std::string AreaRefusalText(const TAreaRefusal& r) {
  switch (r.kind) {
    case TAreaRefusalKind::kBadName:
      return CpmNameProblemText(r.nameProblem);
    case TAreaRefusalKind::kBadUser:
      return "user " + Number(r.user) + ": a user is 0 to 15";
    case TAreaRefusalKind::kDirectoryNotGood:
      return "the directory is " + HealthText(r.health) + ": nothing is changed in it";
    case TAreaRefusalKind::kExists:
      return UserAndName(r.user, r.fileName) + " is there already (replacing it was not asked)";
    case TAreaRefusalKind::kDirectoryFull:
      return "the directory is full: " + Number(r.freeEntries) + " of its " +
             Number(kDirectoryEntries) + " entries free, " + r.fileName + " needs " +
             Number(r.neededEntries);
    case TAreaRefusalKind::kDiskFull:
      return "the disk is full: " + Number(r.freeKiB) + " KiB free, " + r.fileName + " needs " +
             Number(r.neededKiB) + " KiB";
    case TAreaRefusalKind::kTooLarge:
      return r.fileName + " needs " + Number(r.neededKiB) + " KiB, more than the " +
             Number(r.mediumKiB) + " KiB this disk of " + Number(r.mediumBlocks) +
             " blocks holds for files";
    case TAreaRefusalKind::kNoSuchFile:
      return UserAndName(r.user, r.fileName) + " is not there";
  }
  return {};
}

std::string DirectoryProblemText(const TDirectoryProblem& problem) {
  const std::string entry = "entry " + Number(problem.entry) + " ";
  // The name is left out for an entry that is no file, and the words follow its number at once:
  // "entry 5 is no file: its user byte is 21h".
  if (problem.kind == TDirectoryProblemKind::kNoFile) return entry + ProblemWords(problem);
  return entry + problem.fileName + ": " + ProblemWords(problem);
}

}  // namespace morvane::cli
