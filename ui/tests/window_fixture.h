#pragma once

// The window that a window test drives: shown and active, with a scripted
// user interface and scripted dialogs, a fresh directory for its fixture
// files, settings kept apart from the user's, and the clicks on the grid that
// the tests share.

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "private_settings.h"
#include "scripted_window_dialogs.h"
#include "testing/scripted_user_interface.h"
#include "ui/main_window.h"

namespace morvane::testing {

class TWindowFixture {
 protected:
  // For initTestCase: the window stays when it closes, and every settings
  // file the process opens lives in a directory of the test's own.
  void KeepSettingsApart() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(defaults_.isValid());
    KeepDefaultSettingsIn(defaults_.path());
  }

  // For init: a fresh directory, interface, dialogs and window; `beforeShow`
  // may set the window up before it is shown and made active.
  void OpenWindow(const std::function<void(TMainWindow&)>& beforeShow = {}) {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    ui_ = std::make_unique<TScriptedUserInterface>();
    dialogs_ = std::make_unique<TScriptedWindowDialogs>();
    window_ = std::make_unique<TMainWindow>(*ui_, *dialogs_);
    if (beforeShow) beforeShow(*window_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  // For cleanup: the window first, then what it used.
  void CloseWindow() {
    window_.reset();
    dialogs_.reset();
    ui_.reset();
    dir_.reset();
  }

  QTableView* Grid() const {
    auto* grid = window_->findChild<QTableView*>(QStringLiteral("TabFN"));
    if (!grid) qFatal("no grid TabFN");
    return grid;
  }
  QString Cell(int row, int column) const {
    return Grid()->model()->index(row, column).data().toString();
  }
  QPoint CellCentre(int row, int column) const {
    return Grid()->visualRect(Grid()->model()->index(row, column)).center();
  }
  void ClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, column));
    QTest::mouseClick(Grid()->viewport(), button, {}, cell.center());
  }
  // Makes the row current by a click and runs the choose command with the
  // Insert key on the picked files.
  void Choose(int row, std::vector<std::string> files) {
    ClickCell(row, 1);
    ui_->PickFiles(std::move(files));
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Insert);
  }
  const std::vector<std::string>& Log() const { return ui_->Log(); }

  QTemporaryDir defaults_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TScriptedUserInterface> ui_;
  std::unique_ptr<TScriptedWindowDialogs> dialogs_;
  std::unique_ptr<TMainWindow> window_;
};

}  // namespace morvane::testing
