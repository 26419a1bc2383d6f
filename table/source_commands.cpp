#include "table/source_commands.h"

#include <cstddef>
#include <string>
#include <vector>

#include "commands/source_verdicts.h"
#include "model/source_checks.h"
#include "platform/file_names.h"
#include "table/command_texts.h"
#include "table/row_contents.h"
#include "texts/verdict_texts.h"

namespace morvane {
namespace {

// Filters of the open dialog, by the row the command acts on.
std::string MbrFilter() {
  return AllFilesFilter();
}
std::string BootFilter() {
  return "Boot (com, rom, fdd)|*.fdd;*.rom;*.com;*.r0m;*.c0m|" + AllFilesFilter();
}

constexpr TOpenDialogOptions kSingleFileOptions{.allowMultiSelect = false, .enableSizing = true};
constexpr TOpenDialogOptions kManyFilesOptions{.allowMultiSelect = true, .enableSizing = true};

// The files a choice takes: picked in the open dialog, or dropped on the
// grid. Both go through the same checks and questions; only the dialog's
// file name is emptied after a use of the dialog.
class TSourcePick {
 public:
  // Sets the dialog up and runs it, or takes the dropped files. True when
  // the first file exists; a cancel or a name without a file ends the
  // command silently.
  TSourcePick(TCommandContext& context, const std::vector<std::string>* dropped)
      : context_(context), dropped_(dropped) {}

  bool Run(const TOpenDialogOptions& options, const std::string& filter) {
    if (dropped_) {
      files_ = *dropped_;
      if (files_.empty()) return false;
      // Only the first file counts where the dialog takes one.
      if (!options.allowMultiSelect) files_.resize(1);
      return context_.ui.FileExists(files_.front());
    }
    TOpenDialogState& dialog = context_.openDialog;
    dialog.options = options;
    dialog.filter = filter;
    if (!context_.ui.RunOpenDialog(dialog)) return false;
    files_ = dialog.files.empty() ? std::vector<std::string>{dialog.fileName} : dialog.files;
    if (!options.allowMultiSelect) files_ = {dialog.fileName};
    return context_.ui.FileExists(dialog.fileName);
  }

  const std::string& First() const { return files_.front(); }
  const std::vector<std::string>& Files() const { return files_; }
  // The next run of the dialog starts with an empty file-name box.
  void Done() {
    if (!dropped_) context_.openDialog.fileName.clear();
  }

 private:
  TCommandContext& context_;
  const std::vector<std::string>* dropped_;
  std::vector<std::string> files_;
};

// The verdict on a file carried out: a question asked, a refusal shown,
// each naming the file.
bool Accepts(TCommandContext& context, const std::string& fullName, const TSourceVerdict& verdict) {
  if (verdict.kind == TVerdictKind::kAccept) return true;
  const std::string text =
      VerdictOnFileText(ExtractFileName(fullName, context.table.NameRules()), verdict.reason);
  if (verdict.kind == TVerdictKind::kAsk) return context.ui.Ask(Tr(kWarningCaption), text);
  context.ui.Notify(text);
  return false;
}

void ChooseMbrSource(TCommandContext& context, TSourcePick& pick) {
  if (!pick.Run(kSingleFileOptions, MbrFilter())) return;
  const std::string fullName = pick.First();
  if (Accepts(context, fullName, VerdictOn(Test_MBR(fullName)))) {
    context.table.SetMbrSource(fullName);
  }
  pick.Done();
}

void ChooseBootSource(TCommandContext& context, TSourcePick& pick) {
  if (!pick.Run(kSingleFileOptions, BootFilter())) return;
  const std::string fullName = pick.First();
  // A refused or declined candidate leaves the boot row and the
  // start-address box as they were: the box follows only the source taken.
  const TBootJudgement judgement = Test_Boot(fullName);
  if (Accepts(context, fullName, VerdictOn(judgement.check))) {
    context.table.SetBootSource(fullName);
    if (judgement.startAddress) {
      context.startAddress.Apply(*judgement.startAddress);
    } else {
      // An OS file whose name tells no address: the user gives it.
      context.startAddress.enabled = true;
    }
  }
  pick.Done();
}

// Fills the open rows at..at + files.size() - 1, one per picked file. When a
// check fails, the rows not yet filled are refused as well and every refused
// row goes before the failure is passed on, so that no row with an empty
// name or a "del" tag is left for the image or the list file.
void FillFddRows(TCommandContext& context, int at, const std::vector<std::string>& files) {
  TSourceTable& table = context.table;
  std::size_t next = 0;
  bool anyRefused = false;
  try {
    for (; next < files.size(); ++next) {
      const int row = at + static_cast<int>(next);
      if (Accepts(context, files[next], VerdictOn(Test_FDD(files[next])))) {
        table.SetFddRow(row, files[next]);
      } else {
        table.MarkRefused(row);
        anyRefused = true;
      }
    }
  } catch (...) {
    // Whatever ends the choice early (the I/O failure of a vanished file, as
    // a rule) must not leave the table with open rows.
    for (; next < files.size(); ++next) table.MarkRefused(at + static_cast<int>(next));
    table.RemoveRefused();
    table.ShowFddStatus();
    table.SetModified(true);
    throw;
  }
  if (anyRefused) table.RemoveRefused();
}

void ChooseFddImages(TCommandContext& context, int currentRow, TSourcePick& pick) {
  if (!pick.Run(kManyFilesOptions, FddImageFilter())) return;
  TSourceTable& table = context.table;
  // The first picked file exists: from here on the FDD step counts as done,
  // whatever the limits and the checks decide.
  table.SetFddReady(true);

  const std::vector<std::string>& files = pick.Files();
  const int total = table.FddCount() + static_cast<int>(files.size());
  if (const std::optional<std::string> question = FddReachQuestion(table, total);
      question && context.ui.Ask(Tr(kWarningCaption), *question)) {
    pick.Done();
    return;
  }
  if (total > kMaxFddCount) {
    context.ui.Notify(Tr(kTooManyFddNotice));
    pick.Done();
    return;
  }

  // An FDD row always has a file name and the closing row never has: before
  // an FDD row the new images are inserted, at the closing row appended.
  const int at = table.Row(currentRow).FileName.empty() ? table.ClosingRow() : currentRow;
  table.OpenFddRows(at, static_cast<int>(files.size()));
  FillFddRows(context, at, files);
  table.ShowFddStatus();
  table.SetModified(true);
  pick.Done();
}

bool IsTableRow(const TSourceTable& table, int row) {
  return row > kHeaderRow && row < table.RowCount();
}

void ChooseOnRow(TCommandContext& context, int row, TSourcePick& pick) {
  if (!IsTableRow(context.table, row)) return;
  if (row == kMbrRow) {
    ChooseMbrSource(context, pick);
  } else if (row == kBootRow) {
    ChooseBootSource(context, pick);
  } else {
    ChooseFddImages(context, row, pick);
  }
}

}  // namespace

std::optional<std::string> FddReachQuestion(const TSourceTable& table, int total) {
  const std::optional<int> count = MbrDisketteCount(table);
  if (!count) {
    if (total > kMicroDosFddLimit) return Tr(kManyFddQuestion);
    return std::nullopt;
  }
  if (total <= *count) return std::nullopt;
  return ManyFddQuestion(*count, total);
}

void ChooseSources(TCommandContext& context, int currentRow) {
  TSourcePick pick(context, nullptr);
  ChooseOnRow(context, currentRow, pick);
}

void ChooseDroppedSources(TCommandContext& context, int row,
                          const std::vector<std::string>& files) {
  TSourcePick pick(context, &files);
  ChooseOnRow(context, row, pick);
}

void RemoveSource(TCommandContext& context, int currentRow) {
  TSourceTable& table = context.table;
  if (!IsTableRow(table, currentRow)) return;
  if (!table.IsFddRow(currentRow)) {
    context.ui.Notify(Tr(kCannotRemoveNotice));
    return;
  }
  const std::string question = RemoveQuestion(table.Row(currentRow).FileName);
  if (!context.ui.Ask(Tr(kRemoveCaption), question)) return;
  table.DeleteFddRow(currentRow);
  table.ShowFddStatus();
  if (table.FddCount() == 0) table.SetFddReady(false);
  table.SetModified(true);
}

}  // namespace morvane
