// The main window's commands on the files of a floppy row, which the file
// list below the grid shows: put, remove, save and drag out files, and a new
// floppy on the closing row. The row keeps its floppy as changed until a
// save writes it into the image.

#include "ui/main_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "table/command_texts.h"
#include "table/row_files_command.h"
#include "texts/catalog.h"
#include "ui/file_list_view.h"
#include "ui/qt_text.h"
#include "ui/source_grid.h"
#include "ui/source_table_model.h"
#include "ui/window_dialogs.h"
#include "ui/window_settings.h"

namespace morvane {

// Reads the current row once, so that the command and the refresh after it concern the same row.
void TMainWindow::PutFiles(const QStringList& files) {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row) || files.isEmpty()) return;
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(CoreFileName(file));
  RunCommand([this, row, &names] {
    if (PutFilesOnRow(table_, row, names, ui_)) ShowRowChanged(row, true);
  });
}

// The row is checked before the dialog opens, so that no files are picked for a row that cannot
// take them; PutFiles then reads the row again and repeats the checks.
void TMainWindow::PutFilesByDialog() {
  if (writing_ || !table_.IsFddRow(CurrentRow())) return;
  putDialog_.title = Tr("Files to the floppy");
  putDialog_.name = kFloppyFilesDialog;
  putDialog_.filter = AllFilesFilter();
  if (!ui_.RunOpenDialog(putDialog_)) return;
  QStringList files;
  for (const std::string& file : putDialog_.files) files << QtFileName(file);
  PutFiles(files);
}

void TMainWindow::RemoveFiles() {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row)) return;
  // A copy of the selection, which stays as it is should the list change while the command works.
  const std::vector<TCatalogFile> files = controls_.fileList->SelectedFiles();
  if (files.empty()) return;
  RunCommand([this, row, &files] {
    if (RemoveFilesFromRow(table_, row, files, ui_)) ShowRowChanged(row, false);
  });
}

void TMainWindow::SaveFiles() {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row)) return;
  const std::vector<TCatalogFile> files = controls_.fileList->SelectedFiles();
  if (files.empty()) return;
  const std::optional<std::string> folder = dialogs_.RunFolderDialog();
  if (!folder) return;
  RunCommand([this, row, &files, &folder] {
    // An empty result leaves the status bar without a success message.
    if (!SaveRowFiles(table_, row, files, *folder, ui_).empty()) {
      ShowDone(TrNoop("Files saved into the folder: {1}"), *folder);
    }
  });
}

// Gives the full names of the files written. RunCommand shows a failure instead of passing it on,
// so the caller gets an empty list when SaveRowFiles throws.
QStringList TMainWindow::WriteDraggedFiles(const std::vector<TCatalogFile>& files) {
  const int row = CurrentRow();
  QStringList written;
  if (writing_ || !table_.IsFddRow(row)) return written;
  // Made at the first drag and kept in a member: QTemporaryDir deletes its folder when it is
  // destroyed, and the files must outlive this call.
  if (!dragOut_) dragOut_ = std::make_unique<QTemporaryDir>();
  if (!dragOut_->isValid()) {
    dialogs_.ShowError(Fill(Tr("The temporary folder for the dragged files was NOT made: {1}"),
                            {CoreText(dragOut_->errorString())}));
    return written;
  }
  // Each drag writes into a numbered folder of its own, so a file dragged later does not overwrite
  // one of the same name from an earlier drag.
  const QString folder = dragOut_->filePath(QString::number(++dragCount_));
  if (!QDir().mkpath(folder)) return written;
  RunCommand([this, row, &files, &folder, &written] {
    for (const std::string& name :
         SaveRowFiles(table_, row, files, CoreFileName(folder), ui_, false)) {
      written << QtFileName(name);
    }
  });
  return written;
}

void TMainWindow::NewFloppy() {
  if (writing_) return;
  RunCommand([this] {
    if (AddNewFloppy(table_, ui_)) {
      // The new floppy took the old closing row and the closing row moved down by one: with
      // closing row 5 before, it is 6 now, and 6 - 1 selects the new floppy.
      controls_.sourceGrid->SetCurrentCell(table_.ClosingRow() - 1,
                                           TSourceTableModel::kFileNameColumn);
    }
  });
}

}  // namespace morvane
