#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/open_command.h"
#include "table/source_table.h"
#include "table/source_versions.h"
#include "table/start_address_box.h"
#include "table/user_interface.h"
#include "texts/catalog.h"
#include "ui/contents_column.h"
#include "ui/window_actions.h"
#include "ui/window_controls.h"
#include "ui/window_settings.h"

class QSettings;

namespace morvane {

class TAboutBox;
class TSourceTableModel;
class TWindowDialogs;
class TWindowProgressSink;

// The main window (object name "HddFdd"). It owns the source table, the
// start-address box and the shared open dialog's state, shows them in its
// controls and runs the commands of its menus, tool bar, grid and shortcuts.
// Every control and action keeps a fixed object name ("TabFN", "CBox1",
// "N2", ...) by which tests find it; the C++ names say what each one is.
//
// The window is made of its actions, menus and tool bar (window_actions.h),
// the controls of its client area and status bar (window_controls.h) and
// what it keeps between runs (window_settings.h). main_window.cpp connects
// them and shows the table's state in them; the slots that run commands are
// in main_window_commands.cpp, those of the file list in
// main_window_file_commands.cpp.
//
// While an image is written the writer lets the window handle its events, so
// that it repaints. Meanwhile nothing can change what is being written: the
// actions, the grid, the start-address box and the list options take no
// input, and a request to close the window is carried out only once the
// write has ended.
class TMainWindow : public QMainWindow, private TSourceTableObserver {
  Q_OBJECT

 public:
  // The user interface answers the commands' questions and runs the open
  // dialog; the dialogs give the save dialog and the error box. With
  // settings the window comes back with the geometry and the list options
  // that it had when it was last closed, and keeps them there; without, it
  // remembers nothing.
  TMainWindow(TUserInterface& ui, TWindowDialogs& dialogs, QSettings* settings = nullptr,
              QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The About box that Help > About... shows; the window does not own it.
  void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

  const TSourceTable& Table() const { return table_; }
  const TStartAddressBox& StartAddress() const { return startAddress_; }
  const TOpenDialogState& OpenDialogState() const { return openDialog_; }
  // The grid's current row, the row the choose and remove commands act on.
  int CurrentRow() const;
  bool Writing() const { return writing_; }
  // What each row holds, as the "Содержимое" column and the file list show it.
  const TContentsColumn& Contents() const { return contents_; }
  // The versions of the files the rows read, as the window read them.
  const TSourceVersions& Versions() const { return versions_; }

 public slots:
  // File > New: clears the table, after a question when it was modified.
  void NewImage();
  // File > Open: the table becomes an existing image's areas (or the files
  // of a list file), after a question when it was modified.
  void Open();
  // File > Save and Save As alike: every save asks for the image's name.
  void Save();
  // File > Exit: closes the window, after a question when modified.
  void Exit();
  // File > "Записать на карту...": the card dialog, offering the image saved
  // or opened last.
  void WriteCard();
  void ShowAbout();
  // Help > "Справка" (F1): the short guide to the window, beside the window.
  void ShowGuide();
  // The files named on the command line: the first is opened as Open opens
  // the file its dialog picks; any further file is refused with a notice.
  void OpenFiles(const QStringList& files);
  // The choose command on the current row (double click, Insert, "Вставить").
  void ChooseSources();
  // The remove command on the current row (Delete, "Удалить").
  void RemoveSource();
  // Move up and Move down: the current FDD row changes places with its
  // neighbour and stays current.
  void MoveSourceUp();
  void MoveSourceDown();
  // The names-only option can be changed only while the list is written.
  void FollowSaveListOption();
  // Files dropped on grid row `row` (0 outside the rows): a single HDD image
  // may be opened, other files are chosen for the row as the choose command
  // chooses the dialog's files.
  void DropFiles(int row, const QStringList& files);
  // "Extract floppy...": the current row's slot written back as a floppy.
  void ExtractFloppy();
  // "Новая карта...": a new MBR area for the count and size the user gives,
  // put in the MBR row. It lives in a directory of the window's own until the
  // window closes, so that the row is kept with the table as a file's row is.
  void NewCard();
  // The files of the current FDD row, in the file list below the grid. The
  // row keeps its floppy as changed until a save writes it into the image;
  // no source file is written. Files of this computer dropped on the list or
  // picked by "Добавить файлы..." are put on the floppy; "Удалить файлы" and
  // Delete remove the selected files after a question; "Сохранить файлы..."
  // writes them into a folder the user picks.
  void PutFiles(const QStringList& files);
  void PutFilesByDialog();
  void RemoveFiles();
  void SaveFiles();
  // "Новая дискета" on the closing row: an empty floppy appended as the last
  // FDD row.
  void NewFloppy();
  // Help > "Русский" / "English": the window and its dialogs speak the
  // language from now on, and in the next run.
  void SetLanguage(TLanguage language);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RowsChanged() override;
  void FlagsChanged() override;
  void FddCountTextChanged() override;

  // Building the window (main_window.cpp): its actions and controls connected
  // to its slots, and the table's start state, shown with the tag column 60
  // pixels wide.
  void ConnectActions();
  void ConnectControls();
  void SetUpTable();

  // Running commands (main_window_commands.cpp and
  // main_window_file_commands.cpp). RunCommand runs one; a failure it raises
  // ends it and is shown there, in the window's one place for that.
  void RunCommand(const std::function<void()>& command);
  // Moves the FDD row `from` to the place `to` (kept among the FDD rows); the
  // moved row becomes the current row.
  void MoveFddRow(int from, int to);
  // Writes files dragged out of the file list into a folder of their own.
  QStringList WriteDraggedFiles(const std::vector<TCatalogFile>& files);

  // Showing the window's state (main_window.cpp).
  void ApplyStartAddress();
  void StartAddressTyped(const QString& text);
  // Keeps the input locked while an image is written; gives the focus back
  // afterwards.
  class TWriteScope;
  void LockInput(bool locked);
  // After Open or a dropped image: the next save offers the image's name;
  // the card dialog and the caption name it where the table holds it (not
  // a list some of whose files are missing). Nothing when no image was
  // opened.
  void ImageOpened(const std::optional<TOpenedImage>& opened);
  // Status panel 2 after Open: what was opened, an image or the list file
  // `picked` that names `imageName`.
  void ShowOpened(const std::string& picked, const std::string& imageName);
  // Status panel 2 after a command: what was done and to which file, a
  // catalog text whose "{1}" is the file.
  void ShowDone(const char* what, const std::string& fullName);
  // Status panel 2: a text that names no file.
  void ShowStatus(const std::string& text);
  // Status panel 2 after the files of FDD row `row` changed: the row holds
  // the change until a save, its source file is not written.
  void ShowRowChanged(int row, bool added);
  // Sets every text of the window in the current language.
  void Retranslate();
  // The caption names the image opened or saved last ("Morvane — card.hdd",
  // marked while the table has changes since); "Morvane" alone without one.
  void SetImageName(const std::string& imageName);
  void ShowCaption();
  // Move up and Move down only where the current row can move, Delete only
  // on an FDD row.
  void UpdateMoveActions();
  // The grid's popup menu offers what the current row allows.
  void UpdateGridMenu();
  // Reads what changed among the sources; the grid's column follows.
  void RefreshContents();
  // Status panel 2 tells of files the rows read that changed on disk since,
  // once for each change.
  void TellChangedSources();
  // The file list shows the current row's contents.
  void ShowCurrentRowFiles();
  // The file list's actions are on while it shows an FDD row's files.
  void UpdateFileActions();
  void ShowHintUnderPointer(const QPoint& globalPos);
  void RestoreSettings();
  void StoreListOptions();

  TUserInterface& ui_;
  TWindowDialogs& dialogs_;
  TWindowSettings settings_;
  TAboutBox* aboutBox_ = nullptr;

  TSourceTable table_;
  TStartAddressBox startAddress_;
  TOpenDialogState openDialog_;
  // What the rows hold, shown in the grid's last column and the file list.
  TContentsColumn contents_;
  // The version of every file the rows read, as read; the changes made on
  // disk since that the status bar has told.
  TSourceVersions versions_;
  std::vector<TVersionChange> toldChanges_;

  TWindowActions actions_;
  TWindowMenus menus_;
  TSourceTableModel* gridModel_ = nullptr;
  TWindowControls controls_;
  std::unique_ptr<TWindowProgressSink> progress_;
  QWidget* guide_ = nullptr;  // "HelpGuide", made when first shown

  // The MBR files "Новая карта..." makes.
  std::unique_ptr<QTemporaryDir> newCards_;
  // The open dialog of "Добавить файлы...", apart from the sources' one.
  TOpenDialogState putDialog_;
  // Files dragged out of the file list are written here first, each drag in
  // a folder of its own, and stay until the window closes: a file manager
  // may copy them after the drag has ended.
  std::unique_ptr<QTemporaryDir> dragOut_;
  int dragCount_ = 0;

  // The name the next save dialog offers: the image that Open opened.
  std::string saveOffer_;
  // The image the card dialog offers: the one saved or opened last.
  std::string cardImage_;
  // The image the caption names: the one opened or saved last, until New.
  std::string imageName_;
  bool writing_ = false;
  bool closeRequested_ = false;
  bool applyingStartAddress_ = false;
  bool placed_ = false;
};

}  // namespace morvane
