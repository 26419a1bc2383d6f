#pragma once

#include <QMainWindow>
#include <memory>

#include "commands/user_interface.h"
#include "model/source_table.h"
#include "model/start_address_box.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace morvane {

class TAboutBox;
class TSourceGrid;
class TSourceTableModel;
class TWindowDialogs;
class TWindowProgressSink;

// The main window HddFdd. It owns the source table, the start-address box
// and the shared open dialog's state, shows them in its controls and runs the
// commands of its menus, tool bar, grid and shortcuts.
//
// While an image is written the writer lets the window handle its events, so
// that it repaints. Meanwhile nothing can change what is being written: the
// actions, the grid, the start-address box and the list options take no
// input, and a request to close the window is carried out only once the
// write has ended.
class THddFdd : public QMainWindow, private TSourceTableObserver {
  Q_OBJECT

 public:
  // The user interface answers the commands' questions and runs the open
  // dialog; the dialogs give the save dialog and the error box.
  THddFdd(TUserInterface& ui, TWindowDialogs& dialogs, QWidget* parent = nullptr);
  ~THddFdd() override;

  // The About box that HelpAbout1 shows; the window does not own it.
  void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

  const TSourceTable& Table() const { return table_; }
  const TStartAddressBox& StartAddress() const { return startAddress_; }
  const TOpenDialogState& OpenDialogState() const { return openDialog_; }
  // The grid's current row, the row the choose and remove commands act on.
  int CurrentRow() const;
  bool Writing() const { return writing_; }

 public slots:
  void FileNew1Execute();
  void FileOpen1Execute();
  // Save and Save As alike: every save asks for the image's name.
  void FileSave1Execute();
  void FileExit1Execute();
  void HelpAbout1Execute();
  void TabFNDblClick();
  void TabFNDelClick();
  void CBox1Click();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RowsChanged() override;
  void FlagsChanged() override;
  void FddCountTextChanged() override;

  void CreateActions();
  void CreateMenus();
  void CreateControls(QWidget* clientArea);
  void CreateStatusBar();
  void FormCreate();

  // Runs a command; a failure it raises ends it and is shown here, in the
  // window's one place for that.
  template <typename Command>
  void RunCommand(Command&& command);
  void ApplyStartAddress();
  void StartAddressTyped(const QString& text);
  // Keeps the input locked while an image is written; gives the focus back
  // afterwards.
  class TWriteScope;
  void LockInput(bool locked);
  void PlaceStretchingControls();
  void ShowHintUnderPointer(const QPoint& globalPos);

  TUserInterface& ui_;
  TWindowDialogs& dialogs_;
  TAboutBox* aboutBox_ = nullptr;

  TSourceTable table_;
  TStartAddressBox startAddress_;
  TOpenDialogState openDialog_;

  TSourceTableModel* model_ = nullptr;
  TSourceGrid* tabFN_ = nullptr;
  QToolBar* toolBar1_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QComboBox* cBoxAdr_ = nullptr;
  QCheckBox* cBox1_ = nullptr;
  QCheckBox* cBox2_ = nullptr;
  QProgressBar* prBar_ = nullptr;
  QLabel* statusPanels_[3] = {};
  QMenu* tabMenu_ = nullptr;

  QAction* fileNew1_ = nullptr;
  QAction* fileOpen1_ = nullptr;
  QAction* fileSave1_ = nullptr;
  QAction* fileSaveAs1_ = nullptr;
  QAction* fileExit1_ = nullptr;
  QAction* helpAbout1_ = nullptr;
  QAction* n2_ = nullptr;
  QAction* n3_ = nullptr;

  std::unique_ptr<TWindowProgressSink> progress_;
  bool writing_ = false;
  bool closeRequested_ = false;
  bool applyingStartAddress_ = false;
  bool placed_ = false;
};

}  // namespace morvane
