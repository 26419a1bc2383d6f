/*
 * Turns the disk layer's records of what went wrong into finished, translated lines. Each function
 * that takes such a record switches on its kind, reads the fields that kind uses, picks a phrase
 * through Tr or TrN and puts the values into its numbered places with Fill. A refused change of
 * files goes through AreaRefusalText to a brief or a full helper, and both hand a bad name on to
 * CpmNameProblemText, which escapes the name with ShownName. Nothing is kept between calls, so
 * their order does not matter.
 */
#include "texts/disk_texts.h"

#include <cstdint>

#include "disk/disk_layout.h"
#include "disk/field_texts.h"
#include "platform/file_names.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"

namespace morvane {
namespace {

// The brief wording names neither the file nor the user, so fileName and user are not read here; a
// line that needs them takes FullAreaRefusal. A new kind needs a case in both helpers, or its text
// comes out empty.
std::string BriefAreaRefusal(const TAreaRefusal& r) {
  switch (r.kind) {
    case TAreaRefusalKind::kBadName:
      return CpmNameProblemText(r.nameProblem, TWording::kBrief);
    case TAreaRefusalKind::kBadUser:
      return Tr("the user number is not 0 to 15");
    // One sentence covers both bad verdicts, so r.health is not looked at; the full wording tells
    // them apart.
    case TAreaRefusalKind::kDirectoryNotGood:
      return Fill(Tr("the floppy's directory is damaged or not a {1} directory, nothing is "
                     "changed in it"),
                  {kMicroDosName});
    case TAreaRefusalKind::kExists:
      return Tr("the floppy already has such a file");
    case TAreaRefusalKind::kDirectoryFull:
      return Tr("the floppy's directory has no free entries");
    // Compared with what is free now: with 10 KiB free and 12 needed, deleting files could help.
    // kTooLarge below gives the capacity of the floppy instead, which no deletion changes.
    case TAreaRefusalKind::kDiskFull:
      return Fill(Tr("the floppy has {1} KiB free, {2} KiB are needed"), {r.freeKiB, r.neededKiB});
    case TAreaRefusalKind::kTooLarge:
      return Fill(
          Tr("the file is larger than the floppy: {1} KiB needed, the floppy holds {2} KiB"),
          {r.neededKiB, r.mediumKiB});
    case TAreaRefusalKind::kNoSuchFile:
      return Tr("the floppy has no such file");
  }
  return {};
}

// Reads more of the record than the brief helper does: the user, the file's name, the entry counts
// and the medium's blocks must be filled in for the kinds that print them.
std::string FullAreaRefusal(const TAreaRefusal& r) {
  switch (r.kind) {
    case TAreaRefusalKind::kBadName:
      return CpmNameProblemText(r.nameProblem, TWording::kFull);
    case TAreaRefusalKind::kBadUser:
      return Fill(Tr("user {1}: a user is 0 to 15"), {r.user});
    case TAreaRefusalKind::kDirectoryNotGood:
      // HealthText's words land in the middle of this sentence, so they have to read well after
      // "the directory is": "the directory is damaged: nothing is changed in it".
      return Fill(Tr("the directory is {1}: nothing is changed in it"), {HealthText(r.health)});
    case TAreaRefusalKind::kExists:
      return Fill(Tr("user {1} {2} is there already (replacing it was not asked)"),
                  {r.user, r.fileName});
    case TAreaRefusalKind::kDirectoryFull:
      // The values go by position, {1} being the first in the list. With 2 entries free and 3
      // needed, {1} is 2, {3} the file's name and {4} is 3; reordering the list without the phrase
      // would swap the numbers.
      return Fill(Tr("the directory is full: {1} of its {2} entries free, {3} needs {4}"),
                  {r.freeEntries, kDirectoryEntries, r.fileName, r.neededEntries});
    case TAreaRefusalKind::kDiskFull:
      return Fill(Tr("the disk is full: {1} KiB free, {2} needs {3} KiB"),
                  {r.freeKiB, r.fileName, r.neededKiB});
    case TAreaRefusalKind::kTooLarge:
      return Fill(Tr("{1} needs {2} KiB, more than the {3} KiB this disk of {4} blocks holds for "
                     "files"),
                  {r.fileName, r.neededKiB, r.mediumKiB, r.mediumBlocks});
    case TAreaRefusalKind::kNoSuchFile:
      return Fill(Tr("user {1} {2} is not there"), {r.user, r.fileName});
  }
  return {};
}

}  // namespace

// Works byte by byte. Bytes from 80h up pass unchanged, which keeps UTF-8 names such as Cyrillic
// ones readable.
std::string ShownName(const std::string& name) {
  std::string shown;
  for (char c : name) {
    // Plain char may be signed: a byte such as D0h would then be negative, fall below 0x20 and be
    // escaped as a control character. The cast keeps it at 208.
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (code < 0x20 || code == 0x7F) {
      // Catches the control characters without a short form above, and DEL, which lies apart from
      // the others: 7Fh becomes \x7F.
      shown += "\\x" + IntToHex(code, 2);
    } else {
      shown += c;
    }
  }
  return shown;
}

// The brief wording states the general rule and does not look at the problem at all, so it gives
// the rule even for kNone. The full wording depends on the kind and is empty for kNone; callers
// should have a real problem in hand.
std::string CpmNameProblemText(const TCpmNameProblem& problem, TWording wording) {
  if (wording == TWording::kBrief) {
    return Fill(Tr("the name does not suit {1}: up to 8 characters, a dot and up to 3 characters "
                   "of Latin letters, digits and ! # $ % & ' ( ) + - @ ^"),
                {kMicroDosName});
  }
  // A host file's name may hold control characters: they are shown escaped.
  const std::string name = ShownName(problem.fileName);
  // The length is used twice for the too-long kinds: TrN chooses the singular or plural phrase by
  // it, and Fill prints it. It counts the part before the dot for kNameTooLong and the part after
  // it for kTypeTooLong.
  const auto length = static_cast<std::int64_t>(problem.length);
  switch (problem.kind) {
    case TCpmNameProblemKind::kNone:
      break;
    case TCpmNameProblemKind::kNoName:
      return Fill(Tr("\"{1}\": a file name needs a name before its type"), {name});
    case TCpmNameProblemKind::kTwoDots:
      return Fill(Tr("\"{1}\": a file name has one dot at most"), {name});
    case TCpmNameProblemKind::kNameTooLong:
      return Fill(TrN("\"{1}\": its name has {2} character, more than 8",
                      "\"{1}\": its name has {2} characters, more than 8", length),
                  {name, length});
    case TCpmNameProblemKind::kTypeTooLong:
      return Fill(TrN("\"{1}\": its type has {2} character, more than 3",
                      "\"{1}\": its type has {2} characters, more than 3", length),
                  {name, length});
    case TCpmNameProblemKind::kForbiddenCharacter:
      // The single character is escaped as well as the name, since the forbidden one may itself be
      // a line break or another control character.
      return Fill(Tr("\"{1}\": it holds the character {2}, which {3} cannot take in a name"),
                  {name, ShownName(std::string(1, problem.character)), kMicroDosName});
    case TCpmNameProblemKind::kUntypeable:
      return Fill(Tr("\"{1}\": it holds characters {2} cannot type"), {name, kMicroDosName});
  }
  return {};
}

std::string AreaRefusalText(const TAreaRefusal& refusal, TWording wording) {
  return wording == TWording::kBrief ? BriefAreaRefusal(refusal) : FullAreaRefusal(refusal);
}

// The meaning of some fields changes with the kind. p.byte is the user byte, the EX byte or a
// character of the name; p.bytes is the medium's room for files, the file's size or the length
// that can be read; p.otherEntry is a rival for a block or the entry preferred for an extent.
std::string DirectoryProblemText(const TDirectoryProblem& p) {
  const int e = p.entry;
  const std::string& name = p.fileName;
  switch (p.kind) {
    case TDirectoryProblemKind::kNoFile:
      // The only kind worded without a name: an entry that is no file has none to show.
      return Fill(Tr("entry {1} is no file: its user byte is {2}"),
                  {e, Hex2(static_cast<unsigned>(p.byte))});
    case TDirectoryProblemKind::kControlFirst:
      return Fill(Tr("entry {1} {2}: the name begins with a control character"), {e, name});
    case TDirectoryProblemKind::kTooManyRecords:
      return Fill(TrN("entry {1} {2}: {3} record in one extent",
                      "entry {1} {2}: {3} records in one extent", p.records),
                  {e, name, p.records});
    case TDirectoryProblemKind::kExBitsAbove:
      return Fill(Tr("entry {1} {2}: EX byte {3} is above 1Fh"),
                  {e, name, Hex2(static_cast<unsigned>(p.byte))});
    case TDirectoryProblemKind::kExtentPastMedium:
      return Fill(Tr("entry {1} {2}: extent {3} begins past the {4} bytes that the medium holds "
                     "for files"),
                  {e, name, p.extent, p.bytes});
    case TDirectoryProblemKind::kBlockBeyondDsm:
      // The limit here is the constant highest block number of the disk format, whatever the size
      // of the medium. The next kind compares with the blocks this medium really has.
      return Fill(Tr("entry {1} {2}: block {3} lies beyond DSM ({4})"),
                  {e, name, p.block, kMaxBlockNumber});
    case TDirectoryProblemKind::kBlockBeyondMedium:
      // CP/M counts blocks from 0, so on a medium of 320 blocks the last is 319 and block 320 is
      // already beyond. The plural follows mediumBlocks, not the block's number.
      return Fill(
          TrN("entry {1} {2}: block {3} lies beyond the {4} block of the medium",
              "entry {1} {2}: block {3} lies beyond the {4} blocks of the medium", p.mediumBlocks),
          {e, name, p.block, p.mediumBlocks});
    case TDirectoryProblemKind::kDirectoryBlock:
      return Fill(Tr("entry {1} {2}: block {3} is the directory's"), {e, name, p.block});
    case TDirectoryProblemKind::kBlockClaimedTwice:
      return Fill(Tr("entry {1} {2}: block {3} is claimed by entry {4} too"),
                  {e, name, p.block, p.otherEntry});
    case TDirectoryProblemKind::kSizeBeyondBlocks:
      return Fill(Tr("entry {1} {2}: {3} bytes exceed the {4} bytes its blocks hold"),
                  {e, name, p.bytes, p.blockBytes});
    case TDirectoryProblemKind::kShortExtent:
      // A CP/M record is 128 bytes and a full extent 128 records, or 16 KiB. If extent 0 holds 100
      // records, reading ends at byte 12800 even when an entry for extent 1 exists.
      return Fill(Tr("entry {1} {2}: extent {3} holds {4} records, fewer than 128, and is not the "
                     "file's last: the computer reads no further"),
                  {e, name, p.extent, p.records});
    case TDirectoryProblemKind::kMissingExtent:
      return Fill(TrN("entry {1} {2}: extent {3} is missing: the computer reads {4} byte of the "
                      "file and no more",
                      "entry {1} {2}: extent {3} is missing: the computer reads {4} bytes of the "
                      "file and no more",
                      p.bytes),
                  {e, name, p.extent, p.bytes});
    case TDirectoryProblemKind::kSecondEntryForExtent:
      // Here otherEntry is the one whose data the computer uses, so the entry named first is the
      // one passed over.
      return Fill(Tr("entry {1} {2}: a second entry for extent {3}, which the computer reads from "
                     "entry {4}"),
                  {e, name, p.extent, p.otherEntry});
    case TDirectoryProblemKind::kControlCharacters:
      return Fill(Tr("entry {1} {2}: control characters in the name"), {e, name});
    case TDirectoryProblemKind::kBlankName:
      return Fill(Tr("entry {1} {2}: a blank name"), {e, name});
    case TDirectoryProblemKind::kLowerCase:
      return Fill(Tr("entry {1} {2}: lower-case letters in the name, which the computer shows as "
                     "Cyrillic"),
                  {e, name});
    case TDirectoryProblemKind::kUntypeable:
      // The byte goes in as a one-character string, because the reader needs to see the character
      // and not its code.
      return Fill(Tr("entry {1} {2}: the name holds {3}, which {4} cannot take in a name"),
                  {e, name, std::string(1, static_cast<char>(p.byte)), kMicroDosName});
  }
  return {};
}

// problem.name is the disk's name as a whole, such as "card.hdd@7", and problem.file the file it
// refers to. Each phrase takes the one it speaks of, so the two are not interchangeable.
std::string DiskProblemText(const TDiskProblem& problem) {
  const std::string& name = problem.name;
  switch (problem.kind) {
    case TDiskProblemKind::kBadArea:
      return Fill(Tr("{1}: after @ comes a slot (3), a range of slots (1-40), mbr or boot"),
                  {name});
    case TDiskProblemKind::kSlotOutOfRange:
      return Fill(Tr("{1}: a slot is 1 to 255"), {name});
    case TDiskProblemKind::kImageIsDirectory:
      return Fill(Tr("{1}: {2} is a directory, not a hard-disk image"), {name, problem.file});
    case TDiskProblemKind::kRangeOfSlots:
      return Fill(Tr("{1}: name one slot, not a range"), {name});
    case TDiskProblemKind::kMbrArea:
      return Fill(Tr("{1}: an MBR area holds no files"), {name});
    case TDiskProblemKind::kBootArea:
      return Fill(Tr("{1}: a boot area holds no files"), {name});
    case TDiskProblemKind::kImageNeedsSlot:
      // With 40 slots and the name card.hdd this offers "card.hdd@1 to card.hdd@40", {1} being
      // used three times. A count of 0 would give the senseless range @1 to @0, so the form with
      // @N is used then.
      if (problem.slotCount > 0) {
        return Fill(Tr("{1} is an image: name one of its slots, {1}@1 to {1}@{2}"),
                    {name, problem.slotCount});
      }
      return Fill(Tr("{1}: an image; name one of its slots as {1}@N"), {name});
    case TDiskProblemKind::kNoSuchSlot:
      return NoSuchSlotText(problem.file, problem.slotCount, problem.slot);
    case TDiskProblemKind::kTooShort:
      return Fill(
          TrN("{1}: {2} byte, too short for a floppy's system area and directory",
              "{1}: {2} bytes, too short for a floppy's system area and directory", problem.size),
          {problem.file, problem.size});
    case TDiskProblemKind::kSlotHasNoSystemArea:
      return Fill(Tr("{1}: a slot has no system area; take a floppy or {2}@boot"),
                  {name, problem.file});
    case TDiskProblemKind::kTooShortForSystemArea:
      return Fill(
          TrN("{1}: {2} byte, too short to hold a system area of 40960 bytes",
              "{1}: {2} bytes, too short to hold a system area of 40960 bytes", problem.size),
          {name, problem.size});
    // Without a problem the bare name is returned, not an empty string as in the other functions
    // here.
    case TDiskProblemKind::kNone:
      break;
  }
  return name;
}

// The plural follows the number of slots the image holds, not the slot asked for.
// ExtractRefusalText uses this line too, so a change of wording shows in both places.
std::string NoSuchSlotText(const std::string& image, int slots, int slot) {
  return Fill(
      TrN("{1}: holds {2} FDD slot, no slot {3}", "{1}: holds {2} FDD slots, no slot {3}", slots),
      {image, slots, slot});
}

}  // namespace morvane
