/*
 * Puts files on a floppy row, removes them and saves them to a folder, and adds new floppies to
 * the table. The file operations read the row's data area into memory, let the shared files
 * commands work on it and word the refusals for the user. Putting and removing then keep the
 * altered area with the row, and the next read takes that kept area before the source, so changes
 * build on one another. Saving writes files to the folder and leaves the row alone.
 */
#include "table/row_files_command.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "commands/disk_files_command.h"
#include "disk/cpm_name.h"
#include "disk/disk_layout.h"
#include "image/files/disk_target.h"
#include "platform/file_names.h"
#include "table/command_texts.h"
#include "table/source_commands.h"
#include "table/source_table.h"
#include "texts/disk_texts.h"

namespace morvane {
namespace {

// These three headings stay untranslated here and go through Tr where they are shown. OpenRowArea
// applies Tr to its heading itself, so it must be given the raw constant.
constexpr const char* kFilesNotPut = TrNoop("Files were NOT written to the floppy:");
constexpr const char* kFilesNotRemoved = TrNoop("Files were NOT removed from the floppy:");
constexpr const char* kFilesNotSaved = TrNoop("Files were NOT saved:");

// "A.COM", "B.TXT (user 3)"
std::string NamedFile(const TCatalogFile& file) {
  return file.user == 0 ? file.FileName()
                        : Fill(Tr("{1} (user {2})"), {file.FileName(), file.user});
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string Lines(const std::string& first, const std::vector<std::string>& lines) {
  std::string text = first;
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

// Keeps the changed area with the row; a floppy made in the window keeps its
// own system area.
void KeepChange(TSourceTable& table, int row, const TFileArea& area) {
  // Each change makes a new object that replaces the row's earlier one whole; the earlier object
  // is not altered, so another holder of it still sees the old bytes.
  auto floppy = std::make_shared<TChangedFloppy>();
  floppy->dataArea = area.Bytes();
  // The system area must be copied over by hand, because `area` covers the data area only. Without
  // this a floppy made in the window would lose its system area with the first file put on it. A
  // row changed for the first time has nothing to copy.
  if (const TFloppyChange& earlier = table.Row(row).Changed) {
    floppy->systemArea = earlier->systemArea;
  }
  table.SetRowChange(row, std::move(floppy));
}

// The name of a new floppy row, numbered from 1: "New floppy 1.fdd".
std::string NewFloppyName(int number) {
  return Fill(Tr("New floppy {1}.fdd"), {number});
}

// The questions of the files commands, worded for the row; the existence of
// a file is the user interface's to tell.
class TRowFilesInterface : public TDiskFilesInterface {
 public:
  // Holds the user interface by reference, so it must not outlive it; the functions below make one
  // for each call.
  TRowFilesInterface(TUserInterface& ui, std::string rowTag)
      : ui_(ui), rowTag_(std::move(rowTag)) {}
  bool ConfirmReplace(const std::vector<std::string>& storedNames) override {
    return ui_.Ask(Tr(kFilesCaption),
                   Fill(Tr("The floppy already has {1}. Replace?"), {Joined(storedNames)}));
  }
  bool ConfirmOverwrite(const std::vector<std::string>& outputs) override {
    return ui_.Ask(Tr(kFilesCaption),
                   Fill(Tr("Files already there: {1}. Replace?"), {Joined(outputs)}));
  }
  bool ConfirmRemove(const std::vector<TCatalogFile>& files) override {
    std::vector<std::string> names;
    for (const TCatalogFile& file : files) names.push_back(NamedFile(file));
    return ui_.Ask(Tr(kFilesCaption),
                   Fill(Tr("Remove from the floppy {1}: {2}?"), {rowTag_, Joined(names)}));
  }
  bool Exists(const std::string& fullName) override { return ui_.FileExists(fullName); }

 private:
  TUserInterface& ui_;
  std::string rowTag_;
};

// A file of this computer is named by its base name, as the user picked it.
std::string RussianFileRefusal(const TFileRefusal& refusal) {
  const std::string fileName = ExtractFileName(refusal.fileName);
  switch (refusal.kind) {
    case TFileRefusalKind::kHostFile:
      switch (refusal.host.problem) {
        case THostFileProblem::kBadName:
          return fileName + ": " + CpmNameProblemText(refusal.host.nameProblem, TWording::kBrief);
        case THostFileProblem::kSecondName:
          return Fill(Tr("{1}: a second file named {2}"), {fileName, refusal.host.storedName});
        case THostFileProblem::kTooLarge:
          return Fill(Tr("{1}: {2} bytes, more than the floppy holds"),
                      {fileName, refusal.host.size});
        // A host file refused without a stated problem still gets its line, the bare file name, so
        // the list stays as long as the refusals.
        case THostFileProblem::kNone:
          break;
      }
      return fileName;
    case TFileRefusalKind::kArea:
      return fileName + ": " + AreaRefusalText(refusal.area, TWording::kBrief);
    case TFileRefusalKind::kSameOutput:
      // The two files may differ only in their user, and NamedFile tells them apart: "A.COM"
      // against "A.COM (user 3)".
      return Fill(Tr("{1} and {2} would get one name {3}"),
                  {NamedFile(refusal.file), NamedFile(refusal.other), refusal.output});
    // Leaves the switch for the return below it, which gives the function a result for this kind
    // and for a value outside the enumeration.
    case TFileRefusalKind::kOutputExists:
      break;
  }
  return Fill(Tr("{1}: the file already exists"), {refusal.output});
}

std::vector<std::string> RussianFileRefusals(const std::vector<TFileRefusal>& refusals) {
  std::vector<std::string> lines;
  for (const TFileRefusal& refusal : refusals) lines.push_back(RussianFileRefusal(refusal));
  return lines;
}

// The row's data area, or nothing after a notice under `heading` saying why.
std::optional<TFileArea> OpenRowArea(const TSourceTable& table, int row, const char* heading,
                                     TUserInterface& ui) {
  // Only a problem told in words becomes a notice. A TIoFailure passes through to the caller of
  // the command, before anything was kept with the row.
  TRowArea read = ReadRowArea(table, row);
  if (!read.area) ui.Notify(Lines(Tr(heading), {read.problem}));
  return std::move(read.area);
}

}  // namespace

TRowArea ReadRowArea(const TSourceTable& table, int row) {
  if (!table.IsFddRow(row)) return {std::nullopt, Tr("the row is not a floppy")};
  const TSourceRow& source = table.Row(row);
  // The kept change comes before the source: reading the source here would lose the files put or
  // removed since the last save.
  if (source.Changed) {
    if (source.Changed->dataArea.size() < kDirectorySize) {
      return {std::nullopt, Tr("the floppy is too short for a directory")};
    }
    return {TFileArea(source.Changed->dataArea), {}};
  }
  // A row that came from an image is read by image and slot number; other rows are read from their
  // own file, as slot 0.
  const TDiskTarget target = source.Origin.kind == TOriginKind::kImageSlot
                                 ? TDiskTarget{source.Origin.image, source.Origin.slot, false}
                                 : TDiskTarget{source.FullName(), 0, false};
  TDiskOpening opening = ReadDiskArea(target);
  if (!opening.area) {
    return {std::nullopt, Fill(Tr("{1}: the file is shorter than the floppy's directory"),
                               {source.SourceFile()})};
  }
  return {std::move(opening.area), {}};
}

// Works in one or two passes over an area held in memory. Take three files, one of them with a bad
// name: the first pass changes nothing and refuses that one, the user is asked about the other 2,
// and on Yes the second pass puts them.
bool PutFilesOnRow(TSourceTable& table, int row, const std::vector<std::string>& files,
                   TUserInterface& ui) {
  if (files.empty()) return false;
  std::optional<TFileArea> area = OpenRowArea(table, row, kFilesNotPut, ui);
  if (!area) return false;
  TRowFilesInterface questions(ui, table.Row(row).Tag);
  TPutResult result = PutFiles(*area, files, {}, questions);
  // The offer is made only where refusals alone stopped the first pass. After a No to the replace
  // question `declined` is set, and the user is not asked a second time.
  if (!result.changed && !result.declined && !result.refusals.empty()) {
    // The files refused are named; the rest may go on their own.
    std::set<std::string> refused;
    // Files are matched by the full string the caller passed in, not by the base name that the
    // lines show; two files of one base name in different folders stay apart.
    for (const TFileRefusal& refusal : result.refusals) refused.insert(refusal.fileName);
    std::vector<std::string> rest;
    for (const std::string& file : files) {
      if (!refused.contains(file)) rest.push_back(file);
    }
    const std::vector<std::string> lines = RussianFileRefusals(result.refusals);
    if (rest.empty()) {
      ui.Notify(Lines(Tr(kFilesNotPut), lines));
      return false;
    }
    if (!ui.Ask(Tr(kFilesCaption), Lines(Tr(kFilesNotPut), lines) + "\n\n" +
                                       Fill(Tr("Write the other files ({1})?"), {rest.size()}))) {
      return false;
    }
    // Nothing was put: the area is as it was read.
    result = PutFiles(*area, rest, {}, questions);
  }
  // There is no third pass, so what is still refused ends in a notice. After a second pass
  // `result` holds only its own refusals, and those already shown in the question are not
  // repeated.
  if (!result.refusals.empty())
    ui.Notify(Lines(Tr(kFilesNotPut), RussianFileRefusals(result.refusals)));
  if (!result.changed) return false;
  // The one place where putting touches the table: each earlier return drops the local area and
  // leaves the row as it was.
  KeepChange(table, row, *area);
  return true;
}

bool RemoveFilesFromRow(TSourceTable& table, int row, const std::vector<TCatalogFile>& files,
                        TUserInterface& ui) {
  if (files.empty()) return false;
  std::optional<TFileArea> area = OpenRowArea(table, row, kFilesNotRemoved, ui);
  if (!area) return false;
  TRowFilesInterface questions(ui, table.Row(row).Tag);
  const TRemoveResult result = RemoveFiles(*area, files, questions);
  if (result.refusal) {
    ui.Notify(Lines(Tr(kFilesNotRemoved), {AreaRefusalText(*result.refusal, TWording::kBrief)}));
  }
  // `removed` alone decides whether the edited area is kept; a refusal only adds the notice above.
  if (!result.removed) return false;
  KeepChange(table, row, *area);
  return true;
}

std::vector<std::string> SaveRowFiles(const TSourceTable& table, int row,
                                      const std::vector<TCatalogFile>& files,
                                      const std::string& directory, TUserInterface& ui,
                                      bool askBeforeReplacing) {
  if (files.empty()) return {};
  const std::optional<TFileArea> area = OpenRowArea(table, row, kFilesNotSaved, ui);
  if (!area) return {};
  TRowFilesInterface questions(ui, table.Row(row).Tag);
  const TTakenName taken = askBeforeReplacing ? TTakenName::kAsk : TTakenName::kReplace;
  // Files of several users that would take one name: each user's go into a
  // folder of their own (u1, u2, ...), user 0's into the folder itself, after
  // a question where the folder is the user's.
  const std::vector<std::string> shared = SharedHostNames(files);
  // The order of the tests decides who is asked: without a clash nobody is, and with
  // askBeforeReplacing false a clash leads to the folders per user at once.
  const bool perUser =
      !shared.empty() &&
      (!askBeforeReplacing ||
       ui.Ask(Tr(kFilesCaption),
              Fill(Tr("Files of different users would get one name: {1}. Save the files of user N "
                      "into the folder uN (u1, u2, ...), the files of user 0 into the chosen "
                      "folder?"),
                   {Joined(shared)})));
  // With A.TXT of user 0 and of user 3 and a Yes, there are two groups, `directory` and its u3.
  // After a No, or without a clash, there is one group with all files, and GetFiles judges any
  // clash in it.
  const std::vector<TFolderFiles> groups =
      perUser ? FoldersPerUser(files, directory) : std::vector<TFolderFiles>{{directory, files}};
  std::vector<std::string> written;
  std::vector<TFileRefusal> refusals;
  for (const auto& [folder, groupFiles] : groups) {
    // Only the folders per user are made here; one that is already there is no error, so a second
    // save can use it again. The chosen directory must exist beforehand.
    if (folder != directory) std::filesystem::create_directories(folder);
    const TGetResult result = GetFiles(*area, groupFiles, folder, taken, questions);
    // Refusals are gathered over all the groups for a single notice, and a refusal in one folder
    // does not keep the next group from being saved.
    refusals.insert(refusals.end(), result.refusals.begin(), result.refusals.end());
    for (const TGotFile& got : result.got) written.push_back(got.output);
  }
  if (!refusals.empty()) ui.Notify(Lines(Tr(kFilesNotSaved), RussianFileRefusals(refusals)));
  return written;
}

bool AddNewFloppy(TSourceTable& table, TUserInterface& ui) {
  if (table.FddCount() >= kMaxFddCount) {
    ui.Notify(Tr(kTooManyFddNotice));
    return false;
  }
  // As when floppies are chosen: Yes to this question cancels.
  if (const std::optional<std::string> question = FddReachQuestion(table, table.FddCount() + 1);
      question && ui.Ask(Tr(kWarningCaption), *question)) {
    return false;
  }
  std::set<std::string> names;
  for (int row = kFirstFddRow; row < table.ClosingRow(); ++row)
    names.insert(table.Row(row).FileName);
  // Takes the first free number, not the one after the highest: with "New floppy 1.fdd" and "New
  // floppy 3.fdd" in the table the new row gets 2. The loop ends because the set of names is
  // finite.
  int number = 1;
  while (names.contains(NewFloppyName(number))) {
    ++number;
  }
  table.AppendNewFloppy(NewFloppyName(number),
                        std::make_shared<TChangedFloppy>(NewFloppy(82, std::nullopt)));
  return true;
}

}  // namespace morvane
