#include "ui/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <initializer_list>

#include "table/start_address_box.h"
#include "texts/catalog.h"
#include "ui/file_list_view.h"
#include "ui/hints.h"
#include "ui/qt_text.h"
#include "ui/source_grid.h"
#include "ui/source_table_model.h"
#include "ui/window_actions.h"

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
// The least width of the contents column.
constexpr int kContentsMinWidth = 240;
// The directory column's width where the contents leave it room, and the
// least it gives up to them.
constexpr int kDirectoryWidth = 283;
constexpr int kDirectoryMinWidth = 100;
// What a cell takes beyond its text's width.
constexpr int kCellPadding = 12;
// The left edge of the controls at the grid's right, at the starting size.
constexpr int kRightControlsLeft = 552;

const QColor kStepNotDone(255, 0, 0);  // pure red
const QColor kStepDone(0, 128, 0);     // dark green, half intensity

void ShowStep(QLabel* label, bool done) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, done ? kStepDone : kStepNotDone);
  label->setPalette(palette);
}

TSourceGrid* CreateGrid(QWidget& clientArea, TSourceTableModel& gridModel,
                        const TWindowActions& actions) {
  auto* grid = new TSourceGrid(&clientArea);
  grid->setObjectName(QStringLiteral("TabFN"));
  grid->setModel(&gridModel);
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(24);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->horizontalHeader()->setMinimumSectionSize(1);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->setColumnWidth(TSourceTableModel::kTagColumn, 64);
  grid->setColumnWidth(TSourceTableModel::kFileNameColumn, 161);
  grid->setColumnWidth(TSourceTableModel::kDirectoryColumn, kDirectoryWidth);
  grid->addActions({actions.insert, actions.remove, actions.moveUp, actions.moveDown});
  return grid;
}

// The labels, the start-address box and the list options at the grid's right.
void CreateRightControls(QWidget& clientArea, TWindowControls& controls) {
  struct TLabelSetup {
    QLabel*& label;
    const char* name;
    int top;
    bool step;
  };
  const TLabelSetup labels[] = {
      {controls.mbrStepLabel, "Label1", 72, true},
      {controls.bootStepLabel, "Label2", 96, true},
      {controls.fddStepLabel, "Label3", 120, true},
      {controls.startAddressCaption, "Label4", 194, false},
  };
  for (const TLabelSetup& setup : labels) {
    auto* label = new QLabel(&clientArea);
    label->setObjectName(QLatin1String(setup.name));
    label->move(kRightControlsLeft, setup.top);
    if (setup.step) {
      label->setAutoFillBackground(true);
      ShowStep(label, false);
    }
    setup.label = label;
  }

  QComboBox* combo = controls.startAddressCombo = new QComboBox(&clientArea);
  combo->setObjectName(QStringLiteral("CBox_Adr"));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : TStartAddressBox::kItems) combo->addItem(QLatin1String(item));
  combo->setGeometry(648, 192, 73, combo->sizeHint().height());
  controls.startAddressCaption->setBuddy(combo);

  controls.saveListBox = new QCheckBox(&clientArea);
  controls.saveListBox->setObjectName(QStringLiteral("CBox1"));
  controls.saveListBox->setGeometry(kRightControlsLeft, 240, 177, 17);
  controls.saveListBox->setChecked(true);

  controls.namesOnlyBox = new QCheckBox(&clientArea);
  controls.namesOnlyBox->setObjectName(QStringLiteral("CBox2"));
  controls.namesOnlyBox->setGeometry(kRightControlsLeft, 264, 177, 25);
  controls.namesOnlyBox->setChecked(true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           controls.mbrStepLabel, controls.bootStepLabel, controls.fddStepLabel,
           controls.startAddressCaption, combo, controls.saveListBox, controls.namesOnlyBox}) {
    controls.rightControls.emplace_back(control, control->x());
  }
}

// The grid and the file list below it share the grid's place in a splitter.
void CreateSplitter(QWidget& clientArea, const TWindowActions& actions, TWindowControls& controls) {
  QSplitter* splitter = controls.sourceSplitter = new QSplitter(Qt::Vertical, &clientArea);
  splitter->setObjectName(QStringLiteral("SourceSplitter"));
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(controls.sourceGrid);
  controls.fileList = new TFileListView(splitter);
  splitter->addWidget(controls.fileList);
  // The grid grows and shrinks with the window; at the smallest size it
  // still shows the header, MBR, boot, one FDD and the closing row.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  const int fiveRows = 24 + 25 + 24 + 24 + 24;
  controls.sourceGrid->setMinimumHeight(
      fiveRows + 2 * controls.sourceGrid->frameWidth() +
      controls.sourceGrid->horizontalScrollBar()->sizeHint().height());
  controls.fileList->setMinimumHeight(60);
  splitter->setGeometry(kSplitterLeft, kSplitterTop, kSplitterWidth, kSplitterStartHeight);
  splitter->setSizes({kGridStartHeight, kSplitterStartHeight - kGridStartHeight});

  controls.fileList->addActions({actions.putFiles, actions.saveFiles, actions.removeFiles});
  controls.fileList->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CreateStatusBar(QMainWindow& window, TWindowControls& controls) {
  QStatusBar* bar = window.statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setFont(QApplication::font("QStatusBar"));
  bar->setFixedHeight(kStatusBarHeight);
  const std::pair<QLabel**, int> panels[] = {{&controls.hintPanel, 300},
                                             {&controls.fddCountPanel, 100},
                                             {&controls.writeStatusPanel, 300}};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(panels[i].second);
    bar->addWidget(panel);
    *panels[i].first = panel;
  }
}

}  // namespace

TWindowControls CreateWindowControls(QMainWindow& window, TSourceTableModel& gridModel,
                                     const TWindowActions& actions) {
  auto* clientArea = new QWidget(&window);
  clientArea->setObjectName(QStringLiteral("ClientArea"));
  window.setCentralWidget(clientArea);

  TWindowControls controls;
  controls.toolBar = CreateToolBar(*clientArea, actions);
  controls.sourceGrid = CreateGrid(*clientArea, gridModel, actions);
  CreateRightControls(*clientArea, controls);
  controls.progressBar = new QProgressBar(clientArea);
  controls.progressBar->setObjectName(QStringLiteral("PrBar"));
  controls.progressBar->setRange(0, 100);
  controls.progressBar->setValue(0);
  controls.progressBar->setTextVisible(false);
  CreateSplitter(*clientArea, actions, controls);
  CreateStatusBar(window, controls);
  controls.Retranslate();

  // The grid, then the file list, then the controls at the grid's right; the
  // splitter takes the grid's place in the tab order.
  QWidget::setTabOrder(controls.startAddressCombo, controls.saveListBox);
  QWidget::setTabOrder(controls.saveListBox, controls.namesOnlyBox);
  QWidget::setTabOrder(controls.sourceGrid, controls.fileList);
  QWidget::setTabOrder(controls.fileList, controls.startAddressCombo);
  // The first control in the tab order that can take the focus.
  controls.sourceGrid->setFocus();

  const int menuHeight = window.menuBar()->sizeHint().height();
  window.resize(kClientWidth, kClientHeight + menuHeight);
  window.setMinimumSize(kMinClientWidth, kMinClientHeight + menuHeight);
  return controls;
}

void TWindowControls::Place(QSize clientArea) const {
  toolBar->setGeometry(0, 0, clientArea.width(), kToolBarHeight);
  // The progress bar follows the left, right and bottom edges, just above
  // the status bar.
  progressBar->setGeometry(0, clientArea.height() - kProgressBarHeight, clientArea.width() - 1,
                           kProgressBarHeight);
  // Beyond the starting width the grid grows and the controls at its right
  // move along with the window's right edge; below it everything keeps its
  // starting place.
  const int growth = std::max(0, clientArea.width() - kClientWidth);
  sourceSplitter->setGeometry(
      kSplitterLeft, kSplitterTop, kSplitterWidth + growth,
      clientArea.height() - kProgressBarHeight - kSplitterGapAbove - kSplitterTop);
  for (const auto& [control, startLeft] : rightControls) {
    control->move(startLeft + growth, control->y());
  }
}

void TWindowControls::FitContentsColumn() const {
  // The widest text of the directory and contents columns.
  const QFontMetrics metrics = sourceGrid->fontMetrics();
  const QAbstractItemModel* model = sourceGrid->model();
  int directoryNeeds = 0;
  int contentsNeeds = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    const auto needs = [&](int column) {
      return metrics.horizontalAdvance(model->index(row, column).data().toString()) + kCellPadding;
    };
    directoryNeeds = std::max(directoryNeeds, needs(TSourceTableModel::kDirectoryColumn));
    contentsNeeds = std::max(contentsNeeds, needs(TSourceTableModel::kContentsColumn));
  }
  const int room = sourceGrid->viewport()->width() -
                   sourceGrid->columnWidth(TSourceTableModel::kTagColumn) -
                   sourceGrid->columnWidth(TSourceTableModel::kFileNameColumn);
  // The directory column keeps its width where the contents fit beside it,
  // and where they would not fit even so (the grid scrolls sideways); else
  // it gives them what its own texts leave over, down to its least.
  const int contentsWants = std::max(contentsNeeds, kContentsMinWidth);
  const int least = std::clamp(directoryNeeds, kDirectoryMinWidth, kDirectoryWidth);
  int directory = kDirectoryWidth;
  if (room - kDirectoryWidth < contentsWants && room - least >= contentsWants) {
    directory = room - contentsWants;
  }
  if (sourceGrid->columnWidth(TSourceTableModel::kDirectoryColumn) != directory) {
    sourceGrid->setColumnWidth(TSourceTableModel::kDirectoryColumn, directory);
  }
  const int width = std::max(kContentsMinWidth, room - directory);
  if (sourceGrid->columnWidth(TSourceTableModel::kContentsColumn) != width) {
    sourceGrid->setColumnWidth(TSourceTableModel::kContentsColumn, width);
  }
}

void TWindowControls::Retranslate() const {
  SetHint(sourceGrid, QtText(Tr("Double left click - choose a source")));
  sourceGrid->viewport()->setToolTip(sourceGrid->toolTip());
  const std::pair<QLabel*, std::pair<const char*, const char*>> labels[] = {
      {mbrStepLabel,
       {TrNoop("1. Give the MBR source"), TrNoop("Choose a CF/SD image that holds an MBR")}},
      {bootStepLabel,
       {TrNoop("2. Give the BOOT source"), TrNoop("Choose an OS file or an FDD image")}},
      {fddStepLabel,
       {TrNoop("3. Choose the FDD images"),
        TrNoop("Add floppy images to copy them into the HDD image")}},
      {startAddressCaption, {TrNoop("Start address:"), nullptr}},
  };
  for (const auto& [label, captionAndHint] : labels) {
    label->setText(QtText(Tr(captionAndHint.first)));
    label->adjustSize();
    if (captionAndHint.second) SetHint(label, QtText(Tr(captionAndHint.second)));
  }
  SetHint(startAddressCombo, QtText(Tr("Start address of the OS file (for a Boot FDD)")));
  saveListBox->setText(QtText(Tr("Save the FDD list")));
  namesOnlyBox->setText(QtText(Tr("FDD file name only")));
}

void TWindowControls::ShowSteps(bool mbrReady, bool bootReady, bool fddReady) const {
  ShowStep(mbrStepLabel, mbrReady);
  ShowStep(bootStepLabel, bootReady);
  ShowStep(fddStepLabel, fddReady);
}

}  // namespace morvane
