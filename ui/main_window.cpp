#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <algorithm>

#include "platform/file_names.h"
#include "table/extract_row_command.h"
#include "table/source_commands.h"
#include "texts/catalog.h"
#include "ui/about_box.h"
#include "ui/drop_handling.h"
#include "ui/file_list_view.h"
#include "ui/help_guide.h"
#include "ui/hints.h"
#include "ui/placement.h"
#include "ui/qt_text.h"
#include "ui/source_grid.h"
#include "ui/source_table_model.h"
#include "ui/window_language.h"
#include "ui/window_progress_sink.h"

namespace morvane {
namespace {

constexpr char kProgramName[] = "Morvane";

}  // namespace

TMainWindow::TMainWindow(TUserInterface& ui, TWindowDialogs& dialogs, QSettings* settings,
                         QWidget* parent)
    : QMainWindow(parent), ui_(ui), dialogs_(dialogs), settings_(settings) {
  setObjectName(QStringLiteral("HddFdd"));
  setWindowTitle(QLatin1String(kProgramName));
  // The window's font is 13 pixels high. Qt's usual fonts run wider than the
  // one the layout was made for; a slightly narrower cut keeps the step labels
  // inside the window's width.
  QFont windowFont = font();
  windowFont.setPixelSize(13);
  windowFont.setStretch(QFont::SemiCondensed);
  setFont(windowFont);

  actions_ = CreateWindowActions(*this);
  menus_ = CreateWindowMenus(*this, actions_);
  gridModel_ = new TSourceTableModel(table_, this);
  gridModel_->SetContentsColumn(&contents_);
  controls_ = CreateWindowControls(*this, *gridModel_, actions_);
  progress_ =
      std::make_unique<TWindowProgressSink>(*controls_.progressBar, *controls_.writeStatusPanel);
  ConnectActions();
  ConnectControls();

  centralWidget()->installEventFilter(this);
  // Status panel 0 follows the pointer over every control, the disabled ones
  // included; Qt gives disabled widgets no mouse events of their own, but the
  // application's event filters still see them.
  qApp->installEventFilter(this);

  table_.SetObserver(this);
  SetUpTable();
  RestoreSettings();
}

TMainWindow::~TMainWindow() {
  qApp->removeEventFilter(this);
  table_.SetObserver(nullptr);
  // The grid and its model read the table, which goes before the children.
  delete controls_.sourceGrid;
  controls_.sourceGrid = nullptr;
  delete gridModel_;
}

void TMainWindow::ConnectActions() {
  const std::pair<QAction*, void (TMainWindow::*)()> commands[] = {
      {actions_.newImage, &TMainWindow::NewImage},
      {actions_.open, &TMainWindow::Open},
      {actions_.save, &TMainWindow::Save},
      {actions_.saveAs, &TMainWindow::Save},
      {actions_.exit, &TMainWindow::Exit},
      {actions_.writeCard, &TMainWindow::WriteCard},
      {actions_.about, &TMainWindow::ShowAbout},
      {actions_.guide, &TMainWindow::ShowGuide},
      {actions_.insert, &TMainWindow::ChooseSources},
      {actions_.remove, &TMainWindow::RemoveSource},
      {actions_.moveUp, &TMainWindow::MoveSourceUp},
      {actions_.moveDown, &TMainWindow::MoveSourceDown},
      {actions_.extract, &TMainWindow::ExtractFloppy},
      {actions_.newCard, &TMainWindow::NewCard},
      {actions_.newFloppy, &TMainWindow::NewFloppy},
      {actions_.putFiles, &TMainWindow::PutFilesByDialog},
      {actions_.saveFiles, &TMainWindow::SaveFiles},
      {actions_.removeFiles, &TMainWindow::RemoveFiles},
  };
  for (const auto& [action, command] : commands) {
    connect(action, &QAction::triggered, this, command);
  }
  for (QAction* language : {actions_.russian, actions_.english}) {
    connect(language, &QAction::triggered, this,
            [this, language] { SetLanguage(static_cast<TLanguage>(language->data().toInt())); });
  }

  connect(menus_.grid, &QMenu::aboutToShow, this, &TMainWindow::UpdateGridMenu);
  // Panel 0 shows the highlighted entry's hint while a menu is open and is
  // emptied when the last menu closes (not when one menu of the bar hands
  // over to the next).
  for (QMenu* menu : {menus_.file, menus_.edit, menus_.help, menus_.grid}) {
    connect(menu, &QMenu::aboutToHide, this, [this] {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!QApplication::activePopupWidget()) controls_.hintPanel->clear();
          },
          Qt::QueuedConnection);
    });
  }
}

void TMainWindow::ConnectControls() {
  TSourceGrid* grid = controls_.sourceGrid;
  connect(grid, &TSourceGrid::DoubleClicked, this, &TMainWindow::ChooseSources);
  connect(grid, &TSourceGrid::RowDropped, this, [this](int from, int onto) {
    // Dropped on the closing row, the image goes to the end of the list.
    MoveFddRow(from, std::min(onto, table_.ClosingRow() - 1));
  });
  connect(grid, &TSourceGrid::PopupRequested, this,
          [this](const QPoint& globalPos) { menus_.grid->popup(globalPos); });
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TMainWindow::ShowCurrentRowFiles);
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TMainWindow::UpdateMoveActions);
  // Files dropped from outside on the grid.
  auto* drops = new TFileDrops(*grid, *this);
  connect(drops, &TFileDrops::FilesDropped, this, &TMainWindow::DropFiles);

  connect(controls_.startAddressCombo, &QComboBox::editTextChanged, this,
          &TMainWindow::StartAddressTyped);
  connect(controls_.saveListBox, &QCheckBox::toggled, this, &TMainWindow::FollowSaveListOption);
  connect(controls_.saveListBox, &QCheckBox::toggled, this, &TMainWindow::StoreListOptions);
  connect(controls_.namesOnlyBox, &QCheckBox::toggled, this, &TMainWindow::StoreListOptions);

  TFileListView* fileList = controls_.fileList;
  connect(fileList, &TFileListView::FilesDropped, this, &TMainWindow::PutFiles);
  connect(fileList, &TFileListView::RemoveRequested, this, &TMainWindow::RemoveFiles);
  connect(fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMainWindow::UpdateFileActions);
  fileList->SetDragOut(
      [this](const std::vector<TCatalogFile>& files) { return WriteDraggedFiles(files); });
  UpdateFileActions();
}

void TMainWindow::SetUpTable() {
  table_.InitTable();
  controls_.sourceGrid->setColumnWidth(TSourceTableModel::kTagColumn, 60);
  controls_.FitContentsColumn();
  ApplyStartAddress();
}

int TMainWindow::CurrentRow() const {
  return controls_.sourceGrid->CurrentRow();
}

void TMainWindow::FollowSaveListOption() {
  controls_.namesOnlyBox->setEnabled(controls_.saveListBox->isChecked() && !writing_);
}

void TMainWindow::RowsChanged() {
  TSourceGrid* grid = controls_.sourceGrid;
  int row = grid->CurrentRow();
  int column = grid->CurrentColumn();
  if (row < kMbrRow || column < TSourceTableModel::kFileNameColumn) {
    row = kMbrRow;
    column = TSourceTableModel::kFileNameColumn;
  }
  versions_.Follow(table_);
  // What the status bar told of the last command is old now; a save tells
  // its own outcome.
  if (!writing_) ShowStatus({});
  contents_.Refresh(table_, startAddress_.text);
  gridModel_->Reload();
  controls_.FitContentsColumn();
  grid->setRowHeight(kMbrRow, 25);
  // The current row stays where it was; when the table shrank below it, the
  // closing row becomes current.
  grid->SetCurrentCell(std::min(row, table_.RowCount() - 1), column);
  ShowCurrentRowFiles();
  UpdateMoveActions();
}

void TMainWindow::FlagsChanged() {
  controls_.ShowSteps(table_.MbrReady(), table_.BootReady(), table_.FddReady());
  setWindowModified(!imageName_.empty() && table_.Modified());
}

void TMainWindow::FddCountTextChanged() {
  controls_.fddCountPanel->setText(QtText(table_.FddCountText()));
}

void TMainWindow::ApplyStartAddress() {
  QComboBox* combo = controls_.startAddressCombo;
  applyingStartAddress_ = true;
  combo->setCurrentIndex(startAddress_.itemIndex);
  combo->setEditText(QtText(startAddress_.text));
  combo->setEnabled(startAddress_.enabled && !writing_);
  applyingStartAddress_ = false;
  RefreshContents();
}

void TMainWindow::StartAddressTyped(const QString& text) {
  if (applyingStartAddress_) return;
  startAddress_.SetTypedText(CoreText(text));
  // An OS boot file's load address follows the box.
  RefreshContents();
}

void TMainWindow::LockInput(bool locked) {
  writing_ = locked;
  for (QAction* action :
       {actions_.newImage, actions_.open, actions_.save, actions_.saveAs, actions_.writeCard,
        actions_.exit, actions_.about, actions_.insert, actions_.remove}) {
    action->setEnabled(!locked);
  }
  UpdateMoveActions();
  controls_.sourceGrid->setEnabled(!locked);
  controls_.fileList->setEnabled(!locked);
  actions_.extract->setEnabled(!locked);
  UpdateFileActions();
  controls_.saveListBox->setEnabled(!locked);
  FollowSaveListOption();
  controls_.startAddressCombo->setEnabled(startAddress_.enabled && !locked);
}

void TMainWindow::ImageOpened(const std::optional<TOpenedImage>& opened) {
  if (!opened) return;
  // The rows read the files as they are now.
  versions_.Remember(table_);
  toldChanges_.clear();
  saveOffer_ = opened->name;
  if (!opened->whole) {
    SetImageName({});
    return;
  }
  cardImage_ = opened->name;
  SetImageName(opened->name);
}

void TMainWindow::ShowOpened(const std::string& picked, const std::string& imageName) {
  // A list file names its image; the image itself is its own name.
  const bool image = picked == imageName || picked.empty();
  const std::string file = picked.empty() ? imageName : picked;
  ShowDone(image ? TrNoop("Image opened: {1}") : TrNoop("List opened: {1}"), file);
}

void TMainWindow::ShowDone(const char* what, const std::string& fullName) {
  // The panel is narrow: the file's name, and its full name in the tooltip.
  const std::string text = Tr(what);
  controls_.writeStatusPanel->setText(
      QtFileName(Fill(text, {ExtractFileName(fullName, table_.NameRules())})));
  controls_.writeStatusPanel->setToolTip(QtFileName(Fill(text, {fullName})));
}

void TMainWindow::ShowRowChanged(int row, bool added) {
  const TSourceRow& source = table_.Row(row);
  ShowStatus(Fill(added ? Tr("Floppy {1} changed: files added; into the image on saving")
                        : Tr("Floppy {1} changed: files removed; into the image on saving"),
                  {source.Tag}));
  controls_.writeStatusPanel->setToolTip(QtText(Fill(
      added ? Tr("Floppy {1} changed in the table: files added. The file {2} is NOT changed; the "
                 "changes go into the image when it is saved.")
            : Tr("Floppy {1} changed in the table: files removed. The file {2} is NOT changed; the "
                 "changes go into the image when it is saved."),
      {source.Tag, source.FullName()})));
}

void TMainWindow::ShowStatus(const std::string& text) {
  controls_.writeStatusPanel->setText(QtText(text));
  controls_.writeStatusPanel->setToolTip({});
}

void TMainWindow::SetImageName(const std::string& imageName) {
  imageName_ = imageName;
  ShowCaption();
}

void TMainWindow::ShowCaption() {
  if (imageName_.empty()) {
    setWindowTitle(QLatin1String(kProgramName));
    setWindowModified(false);
    return;
  }
  // "[*]" is where Qt shows the modified mark.
  setWindowTitle(QLatin1String(kProgramName) + QStringLiteral(" — ") +
                 QtFileName(ExtractFileName(imageName_, table_.NameRules())) +
                 QStringLiteral("[*]"));
  setWindowModified(table_.Modified());
}

void TMainWindow::UpdateMoveActions() {
  const int row = CurrentRow();
  // Only an FDD row can be removed.
  actions_.remove->setEnabled(!writing_ && table_.IsFddRow(row));
  actions_.moveUp->setEnabled(!writing_ && table_.IsFddRow(row) && table_.IsFddRow(row - 1));
  actions_.moveDown->setEnabled(!writing_ && table_.IsFddRow(row) && table_.IsFddRow(row + 1));
}

void TMainWindow::UpdateGridMenu() {
  // An FDD row that comes from an image's slot, or that was changed, can be
  // extracted; a new card is made from the MBR row, a new floppy from the
  // closing row.
  actions_.extract->setEnabled(!writing_ && CanExtractFloppy(table_, CurrentRow()));
  actions_.newCard->setVisible(CurrentRow() == kMbrRow);
  actions_.newCard->setEnabled(!writing_);
  actions_.newFloppy->setVisible(CurrentRow() == table_.ClosingRow());
  actions_.newFloppy->setEnabled(!writing_);
  UpdateMoveActions();
}

void TMainWindow::RefreshContents() {
  contents_.Refresh(table_, startAddress_.text);
  gridModel_->ContentsChanged();
  controls_.FitContentsColumn();
  ShowCurrentRowFiles();
}

void TMainWindow::TellChangedSources() {
  const std::vector<TVersionChange> changes = versions_.Changes();
  if (changes.empty() || changes == toldChanges_) return;
  toldChanges_ = changes;
  ShowStatus(ChangedSourcesStatus(changes));
  std::string tip;
  for (const TVersionChange& change : changes) {
    tip += (tip.empty() ? "" : "\n") + change.file + ": " + change.what;
  }
  controls_.writeStatusPanel->setToolTip(QtText(tip));
}

void TMainWindow::ShowCurrentRowFiles() {
  controls_.fileList->ShowContents(contents_.Contents(CurrentRow()),
                                   contents_.Summary(CurrentRow()));
  UpdateFileActions();
}

void TMainWindow::UpdateFileActions() {
  const bool files = !writing_ && table_.IsFddRow(CurrentRow()) && controls_.fileList->ShowsFiles();
  const bool selected = files && !controls_.fileList->SelectedFiles().empty();
  actions_.putFiles->setEnabled(files);
  actions_.saveFiles->setEnabled(selected);
  actions_.removeFiles->setEnabled(selected);
}

void TMainWindow::ShowHintUnderPointer(const QPoint& globalPos) {
  QWidget* widget = childAt(mapFromGlobal(globalPos));
  // The menu bar shows the hints of its highlighted entries itself.
  if (widget && (widget == menuBar() || menuBar()->isAncestorOf(widget))) return;
  QString hint;
  for (; widget && widget != this; widget = widget->parentWidget()) {
    if (const std::optional<QString> full = FullHint(*widget)) {
      hint = LongHint(*full);
      break;
    }
  }
  controls_.hintPanel->setText(hint);
}

void TMainWindow::RestoreSettings() {
  const QByteArray geometry = settings_.Geometry();
  // A window put back where it was is not centred again.
  if (!geometry.isEmpty() && restoreGeometry(geometry)) placed_ = true;
  // Both are read before either is shown: showing one stores both.
  const TKeptListOptions options = settings_.ListOptions();
  controls_.saveListBox->setChecked(options.saveList);
  controls_.namesOnlyBox->setChecked(options.namesOnly);
}

void TMainWindow::StoreListOptions() {
  settings_.StoreListOptions({.saveList = controls_.saveListBox->isChecked(),
                              .namesOnly = controls_.namesOnlyBox->isChecked()});
}

bool TMainWindow::event(QEvent* event) {
  // Status tips of menu entries and tool buttons go to panel 0, never over
  // the status bar's panels.
  if (event->type() == QEvent::StatusTip) {
    controls_.hintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // The sources may have changed while another program had the focus.
  if (event->type() == QEvent::WindowActivate && !writing_) {
    RefreshContents();
    TellChangedSources();
  }
  return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    ShowHintUnderPointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  } else if (event->type() == QEvent::Resize && watched == centralWidget()) {
    controls_.Place(centralWidget()->size());
  } else if (event->type() == QEvent::Resize && controls_.sourceGrid &&
             watched == controls_.sourceGrid->viewport()) {
    // Also when a scroll bar comes or goes.
    controls_.FitContentsColumn();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::ShowAbout() {
  if (writing_ || !aboutBox_) return;
  aboutBox_->exec();
}

void TMainWindow::SetLanguage(TLanguage language) {
  if (writing_) return;
  UseWindowLanguage(language);
  settings_.StoreLanguage(language);
  Retranslate();
}

void TMainWindow::Retranslate() {
  RetranslateWindowActions(actions_);
  RetranslateWindowMenus(menus_);
  RetranslateToolBar(*controls_.toolBar, actions_);
  controls_.Retranslate();
  if (aboutBox_) aboutBox_->Retranslate();
  // The guide is made again in the new language when next shown; an open
  // one is shown again at once.
  if (guide_) {
    const bool shown = guide_->isVisible();
    guide_->deleteLater();
    guide_ = nullptr;
    if (shown) ShowGuide();
  }
  // The grid's header, the contents column and the file list, the FDD count;
  // what the status bar told of the last command was told in the other
  // language.
  contents_.Refresh(table_, startAddress_.text);
  gridModel_->Reload();
  controls_.FitContentsColumn();
  ShowCurrentRowFiles();
  FddCountTextChanged();
  ShowStatus({});
  controls_.hintPanel->clear();
}

void TMainWindow::ShowGuide() {
  if (!guide_) guide_ = new THelpGuide(this);
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}

void TMainWindow::showEvent(QShowEvent* event) {
  CentreOnFirstShow(*this, *event, placed_, TCentreOn::kDesktop);
  QMainWindow::showEvent(event);
}

}  // namespace morvane
