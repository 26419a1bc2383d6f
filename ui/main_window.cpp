#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "commands/command_texts.h"
#include "commands/drop_command.h"
#include "commands/extract_floppy_command.h"
#include "commands/open_command.h"
#include "commands/row_files_command.h"
#include "commands/save_command.h"
#include "commands/save_warnings.h"
#include "commands/source_commands.h"
#include "disk/mbr_area.h"
#include "image/writing/image_writer.h"
#include "image/writing/mbr_file.h"
#include "platform/file_names.h"
#include "platform/io_failure.h"
#include "ui/about_box.h"
#ifdef MORVANE_CARD_WRITING
#include "ui/card_write_dialog.h"
#endif
#include "commands/russian_warning_texts.h"
#include "ui/drop_handling.h"
#include "ui/file_list_view.h"
#include "ui/help_guide.h"
#include "ui/hints.h"
#include "ui/placement.h"
#include "ui/qt_text.h"
#include "ui/source_grid.h"
#include "ui/source_table_model.h"
#include "ui/window_actions.h"
#include "ui/window_dialogs.h"
#include "ui/window_progress_sink.h"

namespace morvane {
namespace {

// The area below the menu bar: tool bar, controls, progress bar and status
// bar, laid out in pixels.
constexpr int kClientWidth = 730;
constexpr int kClientHeight = 476;
// The smallest outer size, 730 x 512, less the frame that the outer size at
// start (746 x 534) adds to the client area.
constexpr int kMinClientWidth = 730 - (746 - kClientWidth);
constexpr int kMinClientHeight = 512 - (534 - kClientHeight);
constexpr int kToolBarHeight = 30;
constexpr int kStatusBarHeight = 27;
constexpr int kProgressBarHeight = 17;
// The grid's place, which it shares with the file list below it: its top
// left corner is fixed, it takes every pixel the window grows beyond its
// starting width, and its bottom keeps this distance above the progress bar.
constexpr int kSplitterLeft = 8;
constexpr int kSplitterTop = 40;
constexpr int kSplitterWidth = 537;
constexpr int kSplitterGapAbove = 7;
constexpr int kSplitterStartHeight = 385;
// At start the grid shows ten rows and the file list the rest.
constexpr int kGridStartHeight = 245;
// The contents column takes the grid's width beyond the first three columns,
// and at least this much (the grid scrolls sideways when it has less).
constexpr int kContentsMinWidth = 240;

const QColor kStepNotDone(255, 0, 0);  // pure red
const QColor kStepDone(0, 128, 0);     // dark green, half intensity

constexpr char kProgramName[] = "Morvane";
constexpr char kExitCaption[] = "Выход из программы";
constexpr char kExitQuestion[] =
    "Были сделаны изменения, они НЕ вступят в силу. Выйти из программы?";

void ShowStep(QLabel* label, bool done) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, done ? kStepDone : kStepNotDone);
  label->setPalette(palette);
}

// The user interface as the commands see it from the window: the window's
// own rendering of the save's warnings, and the name the open dialog picked
// last; everything else is the user interface's.
class TWindowUserInterface : public TUserInterface {
 public:
  TWindowUserInterface(TUserInterface& ui, TWindowDialogs& dialogs) : ui_(ui), dialogs_(dialogs) {}
  bool Ask(const std::string& caption, const std::string& text) override {
    return ui_.Ask(caption, text);
  }
  void Notify(const std::string& text) override { ui_.Notify(text); }
  bool RunOpenDialog(TOpenDialogState& dialog) override {
    const bool picked = ui_.RunOpenDialog(dialog);
    if (picked) picked_ = dialog.fileName;
    return picked;
  }
  bool FileExists(const std::string& fullName) override { return ui_.FileExists(fullName); }
  bool ConfirmSourceWarnings(const TSourceTable& table,
                             const std::vector<TSourceWarning>& warnings) override {
    return dialogs_.AnswerSourceWarnings(SourceWarningsQuestion(table, warnings), {}) !=
           TWarningsAnswer::kCancel;
  }
  // A diskette count that leaves floppies out of reach may be raised to the
  // FDD count, where the MBR's geometry holds that many.
  TWarningsAnswer AnswerSaveWarnings(const TSourceTable& table,
                                     const std::vector<TSourceWarning>& warnings) override {
    return dialogs_.AnswerSourceWarnings(SourceWarningsQuestion(table, warnings),
                                         RaiseCountOffer(table, warnings));
  }
  const std::string& Picked() const { return picked_; }

 private:
  TUserInterface& ui_;
  TWindowDialogs& dialogs_;
  std::string picked_;
};

// The open dialog's caption for the rows the choose command fills.
const char* ChooseDialogTitle(int row) {
  if (row == kMbrRow) return "Источник MBR";
  if (row == kBootRow) return "Источник BOOT";
  return "Образы FDD";
}

}  // namespace

class TMainWindow::TWriteScope {
 public:
  explicit TWriteScope(TMainWindow& window) : window_(window), focus_(QApplication::focusWidget()) {
    window_.LockInput(true);
  }
  ~TWriteScope() {
    window_.LockInput(false);
    if (focus_) focus_->setFocus();
  }
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;

 private:
  TMainWindow& window_;
  QPointer<QWidget> focus_;
};

TMainWindow::TMainWindow(TUserInterface& ui, TWindowDialogs& dialogs, QSettings* settings,
                         QWidget* parent)
    : QMainWindow(parent), ui_(ui), dialogs_(dialogs), settings_(settings) {
  setObjectName(QStringLiteral("HddFdd"));
  setWindowTitle(QStringLiteral("Morvane"));
  // The window's font is 13 pixels high. Qt's usual fonts run wider than the
  // one the layout was made for; a slightly narrower cut keeps the step labels
  // inside the window's width.
  QFont windowFont = font();
  windowFont.setPixelSize(13);
  windowFont.setStretch(QFont::SemiCondensed);
  setFont(windowFont);

  actions_ = CreateWindowActions(*this);
  menus_ = CreateWindowMenus(*this, actions_);
  ConnectActions();
  auto* clientArea = new QWidget(this);
  clientArea->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(clientArea);
  CreateControls(clientArea);
  CreateInsideViews();
  CreateStatusBar();
  progress_ = std::make_unique<TWindowProgressSink>(*progressBar_, *writeStatusPanel_);

  const int menuHeight = menuBar()->sizeHint().height();
  resize(kClientWidth, kClientHeight + menuHeight);
  setMinimumSize(kMinClientWidth, kMinClientHeight + menuHeight);

  clientArea->installEventFilter(this);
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
  delete sourceGrid_;
  delete gridModel_;
}

void TMainWindow::ConnectActions() {
  connect(actions_.newImage, &QAction::triggered, this, &TMainWindow::NewImage);
  connect(actions_.open, &QAction::triggered, this, &TMainWindow::Open);
  connect(actions_.save, &QAction::triggered, this, &TMainWindow::Save);
  connect(actions_.saveAs, &QAction::triggered, this, &TMainWindow::Save);
  connect(actions_.exit, &QAction::triggered, this, &TMainWindow::Exit);
  connect(actions_.writeCard, &QAction::triggered, this, &TMainWindow::WriteCard);
  connect(actions_.about, &QAction::triggered, this, &TMainWindow::ShowAbout);
  connect(actions_.guide, &QAction::triggered, this, &TMainWindow::ShowGuide);
  connect(actions_.insert, &QAction::triggered, this, &TMainWindow::ChooseSources);
  connect(actions_.remove, &QAction::triggered, this, &TMainWindow::RemoveSource);
  connect(actions_.moveUp, &QAction::triggered, this, &TMainWindow::MoveSourceUp);
  connect(actions_.moveDown, &QAction::triggered, this, &TMainWindow::MoveSourceDown);

  // Panel 0 shows the highlighted entry's hint while a menu is open and is
  // emptied when the last menu closes (not when one menu of the bar hands
  // over to the next).
  for (QMenu* menu : {menus_.file, menus_.edit, menus_.help, menus_.grid}) {
    connect(menu, &QMenu::aboutToHide, this, [this] {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!QApplication::activePopupWidget()) {
              hintPanel_->clear();
            }
          },
          Qt::QueuedConnection);
    });
  }
}

void TMainWindow::CreateControls(QWidget* clientArea) {
  toolBar_ = CreateToolBar(*clientArea, actions_);

  gridModel_ = new TSourceTableModel(table_, this);
  sourceGrid_ = new TSourceGrid(clientArea);
  sourceGrid_->setObjectName(QStringLiteral("TabFN"));
  sourceGrid_->setModel(gridModel_);
  sourceGrid_->verticalHeader()->setMinimumSectionSize(1);
  sourceGrid_->verticalHeader()->setDefaultSectionSize(24);
  sourceGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sourceGrid_->horizontalHeader()->setMinimumSectionSize(1);
  sourceGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  sourceGrid_->setColumnWidth(TSourceTableModel::kTagColumn, 64);
  sourceGrid_->setColumnWidth(TSourceTableModel::kFileNameColumn, 161);
  sourceGrid_->setColumnWidth(TSourceTableModel::kDirectoryColumn, 283);
  SetHint(sourceGrid_, QStringLiteral("Двойной клик ЛКМ - выбор источника"));
  sourceGrid_->viewport()->setToolTip(sourceGrid_->toolTip());
  sourceGrid_->addAction(actions_.insert);
  sourceGrid_->addAction(actions_.remove);
  sourceGrid_->addAction(actions_.moveUp);
  sourceGrid_->addAction(actions_.moveDown);
  connect(sourceGrid_, &TSourceGrid::DoubleClicked, this, &TMainWindow::ChooseSources);
  connect(sourceGrid_, &TSourceGrid::RowDropped, this, [this](int from, int onto) {
    // Dropped on the closing row, the image goes to the end of the list.
    MoveFddRow(from, std::min(onto, table_.ClosingRow() - 1));
  });
  connect(sourceGrid_, &TSourceGrid::PopupRequested, this,
          [this](const QPoint& globalPos) { menus_.grid->popup(globalPos); });

  struct TLabelSetup {
    QLabel** label;
    const char* name;
    QString caption;
    QString hint;
    int top;
  };
  const TLabelSetup labels[] = {
      {&mbrStepLabel_, "Label1", QStringLiteral("1. Указать источник MBR"),
       QStringLiteral("Выбрать образ CF/SD содержащий MBR"), 72},
      {&bootStepLabel_, "Label2", QStringLiteral("2. Указать источник BOOT"),
       QStringLiteral("Выбрать файл OS или образ FDD"), 96},
      {&fddStepLabel_, "Label3", QStringLiteral("3. Выбрать образы FDD"),
       QStringLiteral("Добавить образы дискет для его копирования на образ HDD"), 120},
      {&startAddressCaption_, "Label4", QStringLiteral("Старт адрес:"), QString(), 194},
  };
  for (const TLabelSetup& setup : labels) {
    auto* label = new QLabel(setup.caption, clientArea);
    label->setObjectName(QLatin1String(setup.name));
    label->adjustSize();
    label->move(552, setup.top);
    if (!setup.hint.isEmpty()) {
      SetHint(label, setup.hint);
      label->setAutoFillBackground(true);
      ShowStep(label, false);
    }
    *setup.label = label;
  }

  startAddressCombo_ = new QComboBox(clientArea);
  startAddressCombo_->setObjectName(QStringLiteral("CBox_Adr"));
  startAddressCombo_->setEditable(true);
  startAddressCombo_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : TStartAddressBox::kItems)
    startAddressCombo_->addItem(QLatin1String(item));
  startAddressCombo_->setGeometry(648, 192, 73, startAddressCombo_->sizeHint().height());
  SetHint(startAddressCombo_, QStringLiteral("Стартовый адрес для файла OS (для Boot FDD)"));
  connect(startAddressCombo_, &QComboBox::editTextChanged, this, &TMainWindow::StartAddressTyped);
  startAddressCaption_->setBuddy(startAddressCombo_);

  saveListBox_ = new QCheckBox(QStringLiteral("Сохранить Список FDD"), clientArea);
  saveListBox_->setObjectName(QStringLiteral("CBox1"));
  saveListBox_->setGeometry(552, 240, 177, 17);
  saveListBox_->setChecked(true);
  connect(saveListBox_, &QCheckBox::toggled, this, &TMainWindow::FollowSaveListOption);
  connect(saveListBox_, &QCheckBox::toggled, this, &TMainWindow::StoreListOptions);

  namesOnlyBox_ = new QCheckBox(QStringLiteral("Только имя файла FDD"), clientArea);
  namesOnlyBox_->setObjectName(QStringLiteral("CBox2"));
  namesOnlyBox_->setGeometry(552, 264, 177, 25);
  namesOnlyBox_->setChecked(true);
  connect(namesOnlyBox_, &QCheckBox::toggled, this, &TMainWindow::StoreListOptions);

  progressBar_ = new QProgressBar(clientArea);
  progressBar_->setObjectName(QStringLiteral("PrBar"));
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);

  for (QWidget* control : std::initializer_list<QWidget*>{
           mbrStepLabel_, bootStepLabel_, fddStepLabel_, startAddressCaption_, startAddressCombo_,
           saveListBox_, namesOnlyBox_}) {
    rightControls_.emplace_back(control, control->x());
  }

  // The grid, then the file list (CreateInsideViews), then these.
  setTabOrder(startAddressCombo_, saveListBox_);
  setTabOrder(saveListBox_, namesOnlyBox_);
  // The first control in the tab order that can take the focus.
  sourceGrid_->setFocus();
}

void TMainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setFont(QApplication::font("QStatusBar"));
  bar->setFixedHeight(kStatusBarHeight);
  const std::pair<QLabel**, int> panels[] = {
      {&hintPanel_, 300}, {&fddCountPanel_, 100}, {&writeStatusPanel_, 300}};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(panels[i].second);
    bar->addWidget(panel);
    *panels[i].first = panel;
  }
}

void TMainWindow::SetUpTable() {
  table_.InitTable();
  sourceGrid_->setColumnWidth(TSourceTableModel::kTagColumn, 60);
  FitContentsColumn();
  ApplyStartAddress();
}

void TMainWindow::CreateInsideViews() {
  QWidget* clientArea = sourceGrid_->parentWidget();
  sourceSplitter_ = new QSplitter(Qt::Vertical, clientArea);
  sourceSplitter_->setObjectName(QStringLiteral("SourceSplitter"));
  sourceSplitter_->setChildrenCollapsible(false);
  sourceSplitter_->addWidget(sourceGrid_);
  fileList_ = new TFileListView(sourceSplitter_);
  sourceSplitter_->addWidget(fileList_);
  // The grid grows and shrinks with the window; at the smallest size it
  // still shows the header, MBR, boot, one FDD and the closing row.
  sourceSplitter_->setStretchFactor(0, 1);
  sourceSplitter_->setStretchFactor(1, 0);
  const int fiveRows = 24 + 25 + 24 + 24 + 24;
  sourceGrid_->setMinimumHeight(fiveRows + 2 * sourceGrid_->frameWidth() +
                                sourceGrid_->horizontalScrollBar()->sizeHint().height());
  fileList_->setMinimumHeight(60);
  sourceSplitter_->setGeometry(kSplitterLeft, kSplitterTop, kSplitterWidth, kSplitterStartHeight);
  sourceSplitter_->setSizes({kGridStartHeight, kSplitterStartHeight - kGridStartHeight});
  // The splitter takes the grid's place in the tab order.
  setTabOrder(sourceGrid_, fileList_);
  setTabOrder(fileList_, startAddressCombo_);

  gridModel_->SetContentsColumn(&contents_);
  FitContentsColumn();
  connect(sourceGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TMainWindow::ShowCurrentRowFiles);
  connect(sourceGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TMainWindow::UpdateMoveActions);

  auto* drops = new TFileDrops(*sourceGrid_, *this);
  connect(drops, &TFileDrops::FilesDropped, this, &TMainWindow::DropFiles);

  connect(actions_.extract, &QAction::triggered, this, &TMainWindow::ExtractFloppy);
  connect(actions_.newCard, &QAction::triggered, this, &TMainWindow::NewCard);
  connect(actions_.newFloppy, &QAction::triggered, this, &TMainWindow::NewFloppy);
  // An FDD row that comes from an image's slot, or that was changed, can be
  // extracted; a new card is made from the MBR row, a new floppy from the
  // closing row.
  connect(menus_.grid, &QMenu::aboutToShow, this, [this] {
    actions_.extract->setEnabled(!writing_ && CanExtractFloppy(table_, CurrentRow()));
    actions_.newCard->setVisible(CurrentRow() == kMbrRow);
    actions_.newCard->setEnabled(!writing_);
    actions_.newFloppy->setVisible(CurrentRow() == table_.ClosingRow());
    actions_.newFloppy->setEnabled(!writing_);
    UpdateMoveActions();
  });
  CreateFileActions();
}

void TMainWindow::CreateFileActions() {
  connect(actions_.putFiles, &QAction::triggered, this, &TMainWindow::PutFilesByDialog);
  connect(actions_.saveFiles, &QAction::triggered, this, &TMainWindow::SaveFiles);
  connect(actions_.removeFiles, &QAction::triggered, this, &TMainWindow::RemoveFiles);
  fileList_->addActions({actions_.putFiles, actions_.saveFiles, actions_.removeFiles});
  fileList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(fileList_, &TFileListView::FilesDropped, this, &TMainWindow::PutFiles);
  connect(fileList_, &TFileListView::RemoveRequested, this, &TMainWindow::RemoveFiles);
  connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMainWindow::UpdateFileActions);
  fileList_->SetDragOut(
      [this](const std::vector<TCatalogFile>& files) { return WriteDraggedFiles(files); });
  putDialog_.title = "Файлы на дискету";
  UpdateFileActions();
}

void TMainWindow::UpdateFileActions() {
  const bool files = !writing_ && table_.IsFddRow(CurrentRow()) && fileList_->ShowsFiles();
  const bool selected = files && !fileList_->SelectedFiles().empty();
  actions_.putFiles->setEnabled(files);
  actions_.saveFiles->setEnabled(selected);
  actions_.removeFiles->setEnabled(selected);
}

void TMainWindow::PutFiles(const QStringList& files) {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row) || files.isEmpty()) return;
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(CoreFileName(file));
  RunCommand([this, row, &names] {
    if (PutFilesOnRow(table_, row, names, ui_)) {
      ShowDone("Файлы записаны на дискету: ", table_.Row(row).FullName());
    }
  });
}

void TMainWindow::PutFilesByDialog() {
  if (writing_ || !table_.IsFddRow(CurrentRow())) return;
  if (!ui_.RunOpenDialog(putDialog_)) return;
  QStringList files;
  for (const std::string& file : putDialog_.files) files << QtFileName(file);
  PutFiles(files);
}

void TMainWindow::RemoveFiles() {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row)) return;
  const std::vector<TCatalogFile> files = fileList_->SelectedFiles();
  if (files.empty()) return;
  RunCommand([this, row, &files] {
    if (RemoveFilesFromRow(table_, row, files, ui_)) {
      ShowDone("Файлы удалены с дискеты: ", table_.Row(row).FullName());
    }
  });
}

void TMainWindow::SaveFiles() {
  const int row = CurrentRow();
  if (writing_ || !table_.IsFddRow(row)) return;
  const std::vector<TCatalogFile> files = fileList_->SelectedFiles();
  if (files.empty()) return;
  const std::optional<std::string> folder = dialogs_.RunFolderDialog();
  if (!folder) return;
  RunCommand([this, row, &files, &folder] {
    if (!SaveRowFiles(table_, row, files, *folder, ui_).empty()) {
      ShowDone("Файлы сохранены в папку: ", *folder);
    }
  });
}

QStringList TMainWindow::WriteDraggedFiles(const std::vector<TCatalogFile>& files) {
  const int row = CurrentRow();
  QStringList written;
  if (writing_ || !table_.IsFddRow(row)) return written;
  if (!dragOut_) dragOut_ = std::make_unique<QTemporaryDir>();
  if (!dragOut_->isValid()) {
    dialogs_.ShowError("Временная папка для перетаскиваемых файлов не создана: " +
                       CoreText(dragOut_->errorString()));
    return written;
  }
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
      sourceGrid_->SetCurrentCell(table_.ClosingRow() - 1, TSourceTableModel::kFileNameColumn);
    }
  });
}

void TMainWindow::RefreshContents() {
  contents_.Refresh(table_, startAddress_.text);
  gridModel_->ContentsChanged();
  ShowCurrentRowFiles();
}

void TMainWindow::ShowCurrentRowFiles() {
  fileList_->ShowContents(contents_.Contents(CurrentRow()), contents_.Summary(CurrentRow()));
  if (actions_.putFiles != nullptr) UpdateFileActions();
}

int TMainWindow::CurrentRow() const {
  return sourceGrid_->CurrentRow();
}

template <typename Command>
void TMainWindow::RunCommand(Command&& command) {
  try {
    command();
  } catch (const TSaveRefused& refused) {
    ui_.Notify(refused.what());
  } catch (const TIoFailure& failure) {
    dialogs_.ShowError(ErrorBoxText(failure));
  } catch (const std::exception& error) {
    // Whatever else leaves a command is shown the same way, and the window
    // goes on.
    dialogs_.ShowError(WithFullStop(error.what()));
  }
}

void TMainWindow::NewImage() {
  if (writing_) return;
  RunCommand([this] {
    if (table_.Modified() && !ui_.Ask(kNewCaption, kDiscardChangesQuestion)) return;
    table_.ClearTable();
    saveOffer_.clear();
    SetImageName({});
  });
}

void TMainWindow::Open() {
  if (writing_) return;
  RunCommand([this] {
    TWindowUserInterface ui(ui_, dialogs_);
    TCommandContext context{table_, startAddress_, openDialog_, ui};
    openDialog_.title = kOpenCaption;
    const std::optional<std::string> imageName = OpenImage(context);
    if (imageName) ShowOpened(ui.Picked(), *imageName);
    ImageOpened(imageName);
  });
  // The box shows what the opened boot source holds.
  ApplyStartAddress();
}

void TMainWindow::Save() {
  if (writing_) return;
  RunCommand([this] {
    // After an Open the dialog offers the opened image's name, once.
    TOfferOnce dialogs(dialogs_, saveOffer_);
    TWindowUserInterface ui(ui_, dialogs_);
    const TSaveContext context{.table = table_,
                               .startAddressText = startAddress_.text,
                               .listOptions = {.writeList = saveListBox_->isChecked(),
                                               .namesOnly = namesOnlyBox_->isChecked()},
                               .offeredName = saveOffer_,
                               .ui = ui,
                               .dialogs = dialogs,
                               .progress = *progress_};
    std::optional<std::string> imageName;
    {
      // The window takes no input from the first question to the end of the
      // write: the writer lets the window repaint.
      TWriteScope writing(*this);
      imageName = SaveImage(context);
    }
    if (imageName) {
      cardImage_ = *imageName;
      SetImageName(*imageName);
    }
  });
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void TMainWindow::Exit() {
  if (writing_) return;
  // The window's close asks, as closing by the frame does.
  close();
}

void TMainWindow::WriteCard() {
#ifdef MORVANE_CARD_WRITING
  if (writing_) return;
  TCardWriteDialog dialog(ui_, dialogs_, cardImage_, this);
  dialog.exec();
#endif
}

void TMainWindow::ShowAbout() {
  if (writing_ || !aboutBox_) return;
  aboutBox_->exec();
}

void TMainWindow::ShowGuide() {
  if (!guide_) guide_ = new THelpGuide(this);
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}

void TMainWindow::OpenFiles(const QStringList& files) {
  if (files.isEmpty() || writing_) return;
  RunCommand([this, &files] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    const std::string first = CoreFileName(files.front());
    const std::optional<std::string> imageName = OpenImageFile(context, first);
    if (imageName) ShowOpened(first, *imageName);
    ImageOpened(imageName);
  });
  ApplyStartAddress();
  if (files.size() > 1) {
    std::string notice = "Morvane открывает один файл. НЕ открыты:";
    for (qsizetype i = 1; i < files.size(); ++i) notice += "\n" + CoreFileName(files[i]);
    RunCommand([this, &notice] { ui_.Notify(notice); });
  }
}

void TMainWindow::ChooseSources() {
  if (writing_) return;
  RunCommand([this] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    openDialog_.title = ChooseDialogTitle(CurrentRow());
    morvane::ChooseSources(context, CurrentRow());
  });
  // The boot check may have preset the box, also when the command failed.
  ApplyStartAddress();
}

void TMainWindow::RemoveSource() {
  if (writing_) return;
  RunCommand([this] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    morvane::RemoveSource(context, CurrentRow());
  });
}

void TMainWindow::MoveSourceUp() {
  MoveFddRow(CurrentRow(), CurrentRow() - 1);
}

void TMainWindow::MoveSourceDown() {
  MoveFddRow(CurrentRow(), CurrentRow() + 1);
}

void TMainWindow::MoveFddRow(int from, int to) {
  // Only an FDD row moves, and only among the FDD rows: the first cannot go
  // up, the last cannot go down.
  if (writing_ || !table_.IsFddRow(from) || !table_.IsFddRow(to) || from == to) return;
  const int column = sourceGrid_->CurrentColumn();
  RunCommand([&] { table_.MoveFddRow(from, to); });
  sourceGrid_->SetCurrentCell(to, std::max(column, int{TSourceTableModel::kFileNameColumn}));
}

void TMainWindow::ImageOpened(const std::optional<std::string>& imageName) {
  if (!imageName) return;
  saveOffer_ = *imageName;
  cardImage_ = *imageName;
  SetImageName(*imageName);
}

void TMainWindow::ShowOpened(const std::string& picked, const std::string& imageName) {
  // A list file names its image; the image itself is its own name.
  const bool image = picked == imageName || picked.empty();
  const std::string file = picked.empty() ? imageName : picked;
  ShowDone(image ? "Образ открыт: " : "Список открыт: ", file);
}

void TMainWindow::ShowDone(const std::string& what, const std::string& fullName) {
  // The panel is narrow: the file's name, and its full name in the tooltip.
  writeStatusPanel_->setText(QtText(what) +
                             QtFileName(ExtractFileName(fullName, table_.NameRules())));
  writeStatusPanel_->setToolTip(QtText(what) + QtFileName(fullName));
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
  actions_.moveUp->setEnabled(!writing_ && table_.IsFddRow(row) && table_.IsFddRow(row - 1));
  actions_.moveDown->setEnabled(!writing_ && table_.IsFddRow(row) && table_.IsFddRow(row + 1));
}

void TMainWindow::DropFiles(int row, const QStringList& files) {
  if (writing_) return;
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(CoreFileName(file));
  RunCommand([this, row, &names] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    const std::optional<std::string> imageName = morvane::DropFiles(context, row, names);
    if (imageName) ShowOpened(names.size() == 1 ? names.front() : std::string(), *imageName);
    ImageOpened(imageName);
  });
  // The boot check or the opened image may have set the box.
  ApplyStartAddress();
}

void TMainWindow::ExtractFloppy() {
  const int row = CurrentRow();
  if (writing_ || !CanExtractFloppy(table_, row)) return;
  RunCommand([this, row] {
    if (const std::optional<std::string> floppy =
            ExtractFloppyCommand(table_, row, ui_, dialogs_)) {
      ShowDone("Дискета записана: ", *floppy);
    }
  });
}

void TMainWindow::NewCard() {
  if (writing_) return;
  const std::optional<TNewCard> card = dialogs_.RunNewCardDialog(std::max(table_.FddCount(), 1));
  if (!card) return;
  const std::optional<std::int64_t> bytes = ParseCardSize(card->size);
  if (!bytes) {
    dialogs_.ShowError("Размер карты \"" + card->size +
                       "\" не понят: нужно число байт или число с K, M, G или T, например 2G.");
    return;
  }
  const auto count = static_cast<std::uint16_t>(card->diskettes);
  const TMbrInfo fields = CardGeometryOfSize(*bytes, count);
  if (fields.DiskettesGeometryHolds() < count) {
    dialogs_.ShowError("Карта размером " + card->size + " вмещает не более " +
                       std::to_string(fields.DiskettesGeometryHolds()) + " дискет, а не " +
                       std::to_string(count) + ".");
    return;
  }
  if (!newCards_) newCards_ = std::make_unique<QTemporaryDir>();
  if (!newCards_->isValid()) {
    dialogs_.ShowError("Новая карта НЕ создана: " + newCards_->errorString().toStdString());
    return;
  }
  const std::string mbrName = CoreFileName(newCards_->filePath(QStringLiteral("Новая карта.mbr")));
  bool written = false;
  RunCommand([&] {
    WriteMbrFile(mbrName, MakeMbrArea(fields));
    written = true;
  });
  if (written) DropFiles(kMbrRow, {QtFileName(mbrName)});
}

void TMainWindow::FollowSaveListOption() {
  namesOnlyBox_->setEnabled(saveListBox_->isChecked() && !writing_);
}

void TMainWindow::RowsChanged() {
  int row = sourceGrid_->CurrentRow();
  int column = sourceGrid_->CurrentColumn();
  if (row < kMbrRow || column < TSourceTableModel::kFileNameColumn) {
    row = kMbrRow;
    column = TSourceTableModel::kFileNameColumn;
  }
  contents_.Refresh(table_, startAddress_.text);
  gridModel_->Reload();
  sourceGrid_->setRowHeight(kMbrRow, 25);
  // The current row stays where it was; when the table shrank below it, the
  // closing row becomes current.
  sourceGrid_->SetCurrentCell(std::min(row, table_.RowCount() - 1), column);
  ShowCurrentRowFiles();
  UpdateMoveActions();
}

void TMainWindow::FlagsChanged() {
  ShowStep(mbrStepLabel_, table_.MbrReady());
  ShowStep(bootStepLabel_, table_.BootReady());
  ShowStep(fddStepLabel_, table_.FddReady());
  setWindowModified(!imageName_.empty() && table_.Modified());
}

void TMainWindow::FddCountTextChanged() {
  fddCountPanel_->setText(QtText(table_.FddCountText()));
}

void TMainWindow::ApplyStartAddress() {
  applyingStartAddress_ = true;
  startAddressCombo_->setCurrentIndex(startAddress_.itemIndex);
  startAddressCombo_->setEditText(QtText(startAddress_.text));
  startAddressCombo_->setEnabled(startAddress_.enabled && !writing_);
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
  sourceGrid_->setEnabled(!locked);
  fileList_->setEnabled(!locked);
  actions_.extract->setEnabled(!locked);
  UpdateFileActions();
  saveListBox_->setEnabled(!locked);
  FollowSaveListOption();
  startAddressCombo_->setEnabled(startAddress_.enabled && !locked);
}

void TMainWindow::RestoreSettings() {
  const QByteArray geometry = settings_.Geometry();
  // A window put back where it was is not centred again.
  if (!geometry.isEmpty() && restoreGeometry(geometry)) placed_ = true;
  // Both are read before either is shown: showing one stores both.
  const TKeptListOptions options = settings_.ListOptions();
  saveListBox_->setChecked(options.saveList);
  namesOnlyBox_->setChecked(options.namesOnly);
}

void TMainWindow::StoreListOptions() {
  settings_.StoreListOptions(
      {.saveList = saveListBox_->isChecked(), .namesOnly = namesOnlyBox_->isChecked()});
}

void TMainWindow::PlaceStretchingControls() {
  const QSize area = centralWidget()->size();
  toolBar_->setGeometry(0, 0, area.width(), kToolBarHeight);
  // The progress bar follows the left, right and bottom edges, just above
  // the status bar.
  progressBar_->setGeometry(0, area.height() - kProgressBarHeight, area.width() - 1,
                            kProgressBarHeight);
  // Beyond the starting width the grid grows and the controls at its right
  // move along with the window's right edge; below it everything keeps its
  // starting place.
  const int growth = std::max(0, area.width() - kClientWidth);
  sourceSplitter_->setGeometry(
      kSplitterLeft, kSplitterTop, kSplitterWidth + growth,
      area.height() - kProgressBarHeight - kSplitterGapAbove - kSplitterTop);
  for (const auto& [control, startLeft] : rightControls_)
    control->move(startLeft + growth, control->y());
}

void TMainWindow::FitContentsColumn() {
  int taken = 0;
  for (int column = 0; column < TSourceTableModel::kContentsColumn; ++column) {
    taken += sourceGrid_->columnWidth(column);
  }
  const int width = std::max(kContentsMinWidth, sourceGrid_->viewport()->width() - taken);
  if (sourceGrid_->columnWidth(TSourceTableModel::kContentsColumn) != width) {
    sourceGrid_->setColumnWidth(TSourceTableModel::kContentsColumn, width);
  }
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
  hintPanel_->setText(hint);
}

bool TMainWindow::event(QEvent* event) {
  // Status tips of menu entries and tool buttons go to panel 0, never over
  // the status bar's panels.
  if (event->type() == QEvent::StatusTip) {
    hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // The sources may have changed while another program had the focus.
  if (event->type() == QEvent::WindowActivate && !writing_) RefreshContents();
  return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    ShowHintUnderPointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  } else if (event->type() == QEvent::Resize && watched == centralWidget()) {
    PlaceStretchingControls();
  } else if (event->type() == QEvent::Resize && sourceGrid_ && watched == sourceGrid_->viewport()) {
    // Also when a scroll bar comes or goes.
    FitContentsColumn();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // During a write the window closes once the write has ended.
  if (writing_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  // File > Exit, the close box, Close in the system menu and Alt+F4 all end
  // here, and all ask before unsaved changes are lost.
  bool confirmed = false;
  RunCommand([this, &confirmed] {
    confirmed = !table_.Modified() || ui_.Ask(kExitCaption, kExitQuestion);
  });
  if (!confirmed) {
    event->ignore();
    return;
  }
  settings_.StoreGeometry(saveGeometry());
  QMainWindow::closeEvent(event);
}

void TMainWindow::showEvent(QShowEvent* event) {
  CentreOnFirstShow(*this, *event, placed_, TCentreOn::kDesktop);
  QMainWindow::showEvent(event);
}

}  // namespace morvane
