#pragma once

#include <QSize>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QProgressBar;
class QSplitter;
class QToolBar;
class QWidget;

namespace morvane {

class TFileListView;
class TSourceGrid;
class TSourceTableModel;
struct TWindowActions;

// The controls of the main window's client area and its status bar, laid out
// in pixels: the tool bar at the top; the grid of sources over the file list,
// sharing the grid's place in a splitter; at the grid's right the three step
// labels, the start-address box and the two list options; the progress bar
// just above the status bar and its three panels. The window shows its state
// in them and connects their signals to its slots.
struct TWindowControls {
  QToolBar* toolBar = nullptr;          // "ToolBar1"
  QSplitter* sourceSplitter = nullptr;  // "SourceSplitter": the grid over the file list
  TSourceGrid* sourceGrid = nullptr;    // "TabFN"
  TFileListView* fileList = nullptr;    // "FileList"
  // The three steps, red until done, then green.
  QLabel* mbrStepLabel = nullptr;          // "Label1"
  QLabel* bootStepLabel = nullptr;         // "Label2"
  QLabel* fddStepLabel = nullptr;          // "Label3"
  QLabel* startAddressCaption = nullptr;   // "Label4"
  QComboBox* startAddressCombo = nullptr;  // "CBox_Adr"
  QCheckBox* saveListBox = nullptr;        // "CBox1", "Save the FDD list"
  QCheckBox* namesOnlyBox = nullptr;       // "CBox2", "FDD file name only"
  QProgressBar* progressBar = nullptr;     // "PrBar"
  QLabel* hintPanel = nullptr;             // status panel 0: the hint under the pointer
  QLabel* fddCountPanel = nullptr;         // status panel 1: "HDD = n FDD"
  QLabel* writeStatusPanel = nullptr;      // status panel 2: the writer's state
  // The controls at the grid's right, with their left edges at the starting
  // size.
  std::vector<std::pair<QWidget*, int>> rightControls;

  // Follows the client area's size: the tool bar and the progress bar span
  // its width, the grid's place takes what the window grows beyond its
  // starting size, and the controls at its right move with the right edge.
  void Place(QSize clientArea) const;
  // The contents column takes what the grid's width leaves of the others,
  // and at least enough for a few words (the grid scrolls sideways then);
  // where its texts need more, the directory column gives up what its own
  // short texts leave over.
  void FitContentsColumn() const;
  // Sets the texts of the controls in the current language.
  void Retranslate() const;
  void ShowSteps(bool mbrReady, bool bootReady, bool fddReady) const;
};

// Builds the controls in a new client area of the window, and its status
// bar, and gives the window its starting and smallest sizes. The grid shows
// `gridModel`; the grid's keys and the file list's popup menu come from
// `actions`. The tab order runs from the grid to the file list, the
// start-address box and the list options; the grid has the focus.
TWindowControls CreateWindowControls(QMainWindow& window, TSourceTableModel& gridModel,
                                     const TWindowActions& actions);

}  // namespace morvane
