/*
 * Carries out put, get, remove and format on a floppy or on one slot of an image. A command that
 * changes a disk takes the lock, reads the area into memory, changes it there, saves it and only
 * then prints what was done; get takes no lock, as it leaves the disk alone. Refusals are thrown
 * as TRefusal, gathered first where several can occur, and before anything is saved to the disk.
 * The aftermath is set just before a write and cleared after it, so that a failure in between says
 * what became of the output.
 */
#include "cli/file_commands.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/lock_wait.h"
#include "commands/disk_files_command.h"
#include "commands/host_files.h"
#include "disk/disk_layout.h"
#include "disk/file_area.h"
#include "image/files/disk_target.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"

namespace morvane::cli {
namespace {

TDiskTarget Target(const std::string& name) {
  TDiskTargetParse parse = ParseDiskTarget(name);
  if (!parse.target) throw TRefusal({DiskProblemText(parse.problem)});
  // A boot area is a valid target, since --system of format accepts one. It holds no files, so
  // put, get and remove refuse it here.
  if (parse.target->bootArea) {
    TDiskProblem problem;
    problem.kind = TDiskProblemKind::kBootArea;
    problem.name = name;
    throw TRefusal({DiskProblemText(problem)});
  }
  return *parse.target;
}

TDiskOpening Open(const TDiskTarget& target) {
  TDiskOpening opening = ReadDiskArea(target);
  // Once this is passed the area is set, and the callers use it without asking again.
  if (!opening.area) throw TRefusal({DiskProblemText(opening.problem)});
  return opening;
}

std::string KiB(std::int64_t bytes) {
  // Rounds up, so that a file of 1 byte shows as 1 KiB: (1 + 1023) / 1024 = 1. 1024 bytes give 1,
  // 1025 give 2, and an empty file gives 0.
  return Fill(Tr("{1} KiB"), {(bytes + 1023) / 1024});
}

std::string UserAndName(const TCatalogFile& file) {
  return Fill(Tr("user {1} {2}"), {file.user, file.FileName()});
}

// "game.fdd: 3 files, 24 KiB used, 752 KiB free"
std::string Summary(const TDiskTarget& target, const TDirectory& directory) {
  // The figures are those of the directory passed in, so after a change the caller has to read the
  // directory from the area again. The count also picks between the singular and the plural text.
  const auto files = static_cast<std::int64_t>(directory.files.size());
  return Fill(TrN("{1}: {2} file, {3} KiB used, {4} KiB free",
                  "{1}: {2} files, {3} KiB used, {4} KiB free", files),
              {target.Name(), files, directory.UsedKiB(), directory.FreeKiB()}) +
         "\n";
}

// Call it with the lock held since before the disk was read; otherwise a change made by another
// process in between would be overwritten.
void SaveChanged(const TDiskTarget& target, const TDiskOpening& opening,
                 TFailureAftermath& aftermath) {
  // The order matters: if the save throws, these words are still set and go with the failure;
  // after a good save they would be wrong, so they are cleared.
  aftermath.Set(Fill(Tr("{1} is left as it was"), {target.file}));
  SaveDiskArea(target, *opening.area, opening.fileSize);
  aftermath.Clear();
}

// The command line asks nothing: --replace says what is done with a name
// taken already, and the files written are kept for the failure's words.
class TCliFilesInterface : public TDiskFilesInterface {
 public:
  explicit TCliFilesInterface(TFailureAftermath& aftermath) : aftermath_(aftermath) {}
  // Answers no, because what happens to a taken name was settled by Taken before the call.
  bool ConfirmReplace(const std::vector<std::string>&) override { return false; }
  bool ConfirmOverwrite(const std::vector<std::string>&) override { return false; }
  // Naming the files on the command line is the consent to remove them.
  bool ConfirmRemove(const std::vector<TCatalogFile>&) override { return true; }
  void Writing(const std::string& output) override {
    // Each new output replaces the words for the one before, so a failure names the file at which
    // the writing stopped.
    aftermath_.Set(Fill(Tr("{1} is left as it was; the files before it are written"), {output}));
  }

 private:
  TFailureAftermath& aftermath_;
};

TTakenName Taken(bool replace) {
  // Without --replace a taken name is a refusal, so put and get have their answer before they
  // start.
  return replace ? TTakenName::kReplace : TTakenName::kRefuse;
}

std::string FileRefusalText(const TFileRefusal& refusal) {
  // Escaped once here for the texts below. CpmNameProblemText and the two outputs get their own
  // values from the refusal instead.
  const std::string fileName = ShownName(refusal.fileName);
  switch (refusal.kind) {
    case TFileRefusalKind::kHostFile:
      switch (refusal.host.problem) {
        case THostFileProblem::kBadName:
          return CpmNameProblemText(refusal.host.nameProblem, TWording::kFull);
        case THostFileProblem::kSecondName:
          return Fill(Tr("{1}: a second file named {2}"), {fileName, refusal.host.storedName});
        case THostFileProblem::kTooLarge:
          return Fill(TrN("{1}: {2} byte, more than a disk holds",
                          "{1}: {2} bytes, more than a disk holds", refusal.host.size),
                      {fileName, refusal.host.size});
        case THostFileProblem::kNone:
          break;
      }
      // A host file without a problem has no sentence of its own, so only its name is returned.
      return fileName;
    case TFileRefusalKind::kArea:
      return Fill("{1}: {2}", {fileName, AreaRefusalText(refusal.area, TWording::kFull)});
    case TFileRefusalKind::kSameOutput:
      return Fill(Tr("{1} and {2} would both be written to {3}"),
                  {UserAndName(refusal.file), UserAndName(refusal.other), refusal.output});
    case TFileRefusalKind::kOutputExists:
      // The sentence for this kind follows the switch. RunGet and RunFormat use the same words for
      // an existing output, so change them together.
      break;
  }
  return Fill(Tr("{1} exists (--replace replaces it)"), {refusal.output});
}

std::vector<std::string> RefusalTexts(const std::vector<TFileRefusal>& refusals) {
  std::vector<std::string> texts;
  for (const TFileRefusal& refusal : refusals) texts.push_back(FileRefusalText(refusal));
  return texts;
}

}  // namespace

int RunPut(const TPutOptions& options, TFailureAftermath& aftermath, std::ostream& out,
           std::ostream& err) {
  // The name is parsed before the lock is taken, because the lock needs the file without its slot.
  const TDiskTarget target = Target(options.target);
  // From the read of the floppy to the rename of the changed one.
  const TFileLock lock = LockForChange(target.file, options.noWait, err);
  TDiskOpening opening = Open(target);
  TCliFilesInterface ui(aftermath);
  // Changes only the area in memory; the file on the disk stays as it is until SaveChanged.
  const TPutResult result = PutFiles(*opening.area, options.files,
                                     {.user = options.user,
                                      .readOnly = options.readOnly,
                                      .system = options.system,
                                      .taken = Taken(options.replace)},
                                     ui);
  // Throwing here skips the save, so the disk keeps its old contents. The closing line comes after
  // the single reasons and says that nothing was stored.
  if (!result.changed) {
    std::vector<std::string> reasons = RefusalTexts(result.refusals);
    reasons.push_back(Fill(Tr("nothing was put into {1}"), {target.Name()}));
    throw TRefusal(reasons);
  }
  SaveChanged(target, opening, aftermath);
  // Printed after the save, so that no line reports a file that did not reach the disk.
  for (const TPutFile& file : result.put) {
    out << Fill(Tr("put {1} (user {2}, {3})"), {file.storedName, options.user, KiB(file.size)})
        << '\n';
  }
  // Reads the directory anew, so the counts include the files just put.
  out << Summary(target, opening.area->Directory());
  return kExitSuccess;
}

int RunGet(const TGetOptions& options, TFailureAftermath& aftermath, std::ostream& out) {
  const TDiskTarget target = Target(options.target);
  const TDiskOpening opening = Open(target);
  const TDirectory directory = opening.area->Directory();
  // Without a pattern every file is meant.
  const std::vector<std::string> patterns =
      options.patterns.empty() ? std::vector<std::string>{"*"} : options.patterns;
  std::vector<std::string> reasons;
  for (const std::string& pattern : patterns) {
    // Each pattern is tried alone: with *.COM and a mistyped *.TXX, the second is named even
    // though the first finds files. options.user may be unset, and then the files of all users
    // count.
    if (MatchingFiles(directory, {pattern}, options.user).empty()) {
      reasons.push_back(options.user
                            ? Fill(Tr("{1}: no file matches {2} of user {3}"),
                                   {target.Name(), pattern, *options.user})
                            : Fill(Tr("{1}: no file matches {2}"), {target.Name(), pattern}));
    }
  }
  if (!reasons.empty()) throw TRefusal(reasons);
  TCliFilesInterface ui(aftermath);
  const std::vector<TCatalogFile> files = MatchingFiles(directory, patterns, options.user);
  // Files of several users that would take one name: each user's go into a
  // folder of its own (u1, u2, ...), user 0's into the folder given, and the
  // lines below say where each went.
  const std::vector<TFolderFiles> groups =
      SharedHostNames(files).empty() ? std::vector<TFolderFiles>{{options.outputDirectory, files}}
                                     : FoldersPerUser(files, options.outputDirectory);
  // Every refusal is found before the first file is written.
  for (const TFolderFiles& group : groups) {
    for (const TCatalogFile& file : group.files) {
      const std::string output =
          (std::filesystem::path(group.folder) / HostFileName(file)).string();
      // GetFiles sees one group at a time. Without this pass over all groups, user 0's files could
      // be written before a taken name in u1 is found.
      if (!options.replace && ui.Exists(output)) {
        reasons.push_back(Fill(Tr("{1} exists (--replace replaces it)"), {output}));
      }
    }
  }
  if (!reasons.empty()) throw TRefusal(reasons);
  std::vector<TGotFile> got;
  for (const TFolderFiles& group : groups) {
    // Only the folders added for single users are made here, with their parents; one that exists
    // already is no error.
    if (group.folder != options.outputDirectory) std::filesystem::create_directories(group.folder);
    const TGetResult result =
        GetFiles(*opening.area, group.files, group.folder, Taken(options.replace), ui);
    for (const std::string& text : RefusalTexts(result.refusals)) reasons.push_back(text);
    // Stops before the next group is started. Files of earlier groups stay written.
    if (!reasons.empty()) throw TRefusal(reasons);
    got.insert(got.end(), result.got.begin(), result.got.end());
  }
  // Writing has left words about the last output, which no longer apply once all groups are done.
  aftermath.Clear();
  for (const TGotFile& file : got) {
    out << Fill(Tr("got {1} ({2}) as {3}"), {UserAndName(file.file), KiB(file.size), file.output})
        << '\n';
  }
  // The directory read at the start still holds, as get changes nothing on the disk.
  out << Summary(target, directory);
  return kExitSuccess;
}

int RunRemove(const TRemoveOptions& options, TFailureAftermath& aftermath, std::ostream& out,
              std::ostream& err) {
  const TDiskTarget target = Target(options.target);
  // Held until the function returns, so the files matched below are still those on the disk when
  // the changed area is saved.
  const TFileLock lock = LockForChange(target.file, options.noWait, err);
  TDiskOpening opening = Open(target);
  const TDirectory directory = opening.area->Directory();
  std::vector<std::string> reasons;
  for (const std::string& pattern : options.patterns) {
    // One pattern without a match refuses the whole command: with A.COM there and B.COM not, A.COM
    // stays too.
    if (MatchingFiles(directory, {pattern}, options.user).empty()) {
      reasons.push_back(
          Fill(Tr("{1}: no file matches {2} of user {3}"), {target.Name(), pattern, options.user}));
    }
  }
  if (!reasons.empty()) throw TRefusal(reasons);
  // Taken from the directory as it was before the removal, so the names and sizes are still at
  // hand for the lines printed at the end.
  const std::vector<TCatalogFile> files = MatchingFiles(directory, options.patterns, options.user);
  TCliFilesInterface ui(aftermath);
  const TRemoveResult result = RemoveFiles(*opening.area, files, ui);
  // The area may be discarded here without harm to the disk, since nothing has been saved yet.
  if (result.refusal) {
    throw TRefusal(
        {Fill("{1}: {2}", {target.Name(), AreaRefusalText(*result.refusal, TWording::kFull)})});
  }
  SaveChanged(target, opening, aftermath);
  for (const TCatalogFile& file : files) {
    out << Fill(Tr("removed {1} ({2})"), {UserAndName(file), KiB(file.size)}) << '\n';
  }
  out << Summary(target, opening.area->Directory());
  return kExitSuccess;
}

namespace {

// A slot is formatted in its place: an empty directory and E5h over its
// 803840 bytes, the rest of the image kept. It holds files, or may, so it is
// formatted only with --replace, as an existing floppy is replaced.
int FormatSlot(const TFormatOptions& options, const TDiskTarget& slot, TFailureAftermath& aftermath,
               std::ostream& out, std::ostream& err) {
  // Both options describe a whole floppy. They are refused before the lock is taken and the image
  // read, as the answer does not depend on either.
  if (options.system) {
    throw TRefusal(
        {Fill(Tr("{1}: a slot has no system area; --system is for a floppy"), {slot.Name()})});
  }
  if (options.cylindersGiven) {
    throw TRefusal(
        {Fill(Tr("{1}: a slot is 803840 bytes; --cylinders is for a floppy"), {slot.Name()})});
  }
  // From the read of the image to the rename of the changed one.
  const TFileLock lock = LockForChange(slot.file, options.noWait, err);
  const TDiskOpening opening = Open(slot);
  // Counted before the slot is emptied: both the refusal and the closing line tell how many files
  // were there.
  const auto files = static_cast<std::int64_t>(opening.area->Directory().files.size());
  // An empty slot is refused as well, with a count of 0, so formatting a slot takes --replace in
  // every case.
  if (!options.replace) {
    throw TRefusal({Fill(TrN("{1} exists and holds {2} file (--replace formats that slot; the "
                             "rest of {3} stays as it is)",
                             "{1} exists and holds {2} files (--replace formats that slot; the "
                             "rest of {3} stays as it is)",
                             files),
                         {slot.Name(), files, slot.file})});
  }
  const TFileArea empty = TFileArea::Formatted(kSlotSize);
  // The new area is paired with the size of the image as it was read, and the empty braces stand
  // for no problem. Until this call the slot is untouched.
  SaveChanged(slot, {empty, {}, opening.fileSize}, aftermath);
  out << Fill(TrN("formatted {1} (slot {2} of {3}, {4} file there before)",
                  "formatted {1} (slot {2} of {3}, {4} files there before)", files),
              {slot.Name(), slot.slot, slot.file, files})
      << '\n'
      << Summary(slot, empty.Directory());
  return kExitSuccess;
}

}  // namespace

int RunFormat(const TFormatOptions& options, TFailureAftermath& aftermath, std::ostream& out,
              std::ostream& err) {
  // The output is read as every disk's name is: a slot is formatted in its
  // place. An image is never replaced by a floppy, --replace or not: a slot
  // left out of the name would cost the whole image, and a warning would come
  // after it is gone.
  const TDiskTargetParse output = ParseDiskTarget(options.output);
  if (!output.target) {
    // This one problem gets its own texts below, because the usual one only asks for a slot and
    // would not say that an image is never replaced.
    if (output.problem.kind != TDiskProblemKind::kImageNeedsSlot) {
      throw TRefusal({DiskProblemText(output.problem)});
    }
    const int slots = output.problem.slotCount;
    // With no slot count there is no range to offer, so the only advice is to remove the image.
    // With 2 slots the other text offers @1 to @2.
    if (slots == 0) {
      throw TRefusal({Fill(Tr("{1} is named as an image: format does not replace an image with a "
                              "floppy, --replace neither; remove the image first"),
                           {options.output})});
    }
    throw TRefusal({Fill(TrN("{1} is an image of {2} slot: format does not replace an image with "
                             "a floppy, --replace neither; format one of its slots, {3} to {4}, "
                             "or remove the image first",
                             "{1} is an image of {2} slots: format does not replace an image with "
                             "a floppy, --replace neither; format one of its slots, {3} to {4}, "
                             "or remove the image first",
                             slots),
                         {options.output, slots, options.output + "@1",
                          options.output + "@" + std::to_string(slots)})});
  }
  if (output.target->bootArea) {
    throw TRefusal({Fill(Tr("{1}: a boot area holds no files to format"), {options.output})});
  }
  // Branches off before the lock and the system area: FormatSlot takes its own lock and refuses
  // --system.
  if (output.target->IsSlot()) return FormatSlot(options, *output.target, aftermath, out, err);
  // Stays unset without --system, and the floppy is then written and reported as having no system.
  std::optional<std::vector<std::uint8_t>> systemArea;
  if (options.system) {
    // Parsed here and not through Target, which would refuse a boot area, a valid source in this
    // place.
    TDiskTargetParse parse = ParseDiskTarget(*options.system);
    if (!parse.target) throw TRefusal({DiskProblemText(parse.problem)});
    // Otherwise the new floppy would replace the file it takes its system from.
    if (SameFile(options.output, parse.target->file)) {
      throw TRefusal({Fill(Tr("{1}: names the source of the system area"), {options.output})});
    }
    // Read into memory before the output is touched, so a source that is too short costs nothing.
    TSystemArea read = ReadSystemArea(*parse.target);
    if (!read.bytes) throw TRefusal({DiskProblemText(read.problem)});
    systemArea = std::move(read.bytes);
  }
  // An existing floppy is replaced only after a change that another process
  // makes in it is done.
  const TFileLock lock = LockForChange(options.output, options.noWait, err);
  // Asked under the lock, so that the answer still holds against another process that takes the
  // same lock when the floppy is written.
  if (FileExists(options.output) && !options.replace) {
    throw TRefusal({Fill(Tr("{1} exists (--replace replaces it)"), {options.output})});
  }
  // Thrown before the aftermath is set, as nothing has been written yet.
  if (std::optional<TIoFailure> problem = OutputProblem(options.output)) throw *problem;
  // Whether a floppy was there must be asked before the write, since afterwards the file exists in
  // either case.
  aftermath.Set(OutputAftermathText(options.output, FileExists(options.output)));
  WriteNewFloppy(options.output, options.cylinders, systemArea);
  aftermath.Clear();
  // The new file is read back as a whole floppy, with slot 0 and no boot area, so the summary
  // shows what was really written. If it cannot be read, Open throws and no success is printed.
  const TDiskOpening opening = Open({options.output, 0, false});
  out << (systemArea ? Fill(Tr("formatted {1} ({2} cylinders, system area from {3})"),
                            {options.output, options.cylinders, *options.system})
                     : Fill(Tr("formatted {1} ({2} cylinders, no system)"),
                            {options.output, options.cylinders}))
      << '\n'
      << Summary({options.output, 0, false}, opening.area->Directory());
  const std::string note = MicroDosBlocksNote(opening.area->Directory().capacityBlocks);
  // An empty note means there is nothing to add, and the line is left out.
  if (!note.empty()) out << Fill(Tr("note: {1}"), {note}) << '\n';
  return kExitSuccess;
}

}  // namespace morvane::cli
