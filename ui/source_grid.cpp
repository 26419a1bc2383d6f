#include "ui/source_grid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace morvane {

TSourceGrid::TSourceGrid(QWidget* parent) : QTableView(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setCornerButtonEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Tab leaves the grid for the next control instead of moving between cells.
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  setFocusPolicy(Qt::StrongFocus);
}

int TSourceGrid::CurrentRow() const {
  return currentIndex().row();
}

int TSourceGrid::CurrentColumn() const {
  return currentIndex().column();
}

void TSourceGrid::SetCurrentCell(int row, int column) {
  if (!model()) return;
  setCurrentIndex(model()->index(row, column));
}

void TSourceGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The popup menu follows as a context menu event; the current cell stays.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void TSourceGrid::mouseMoveEvent(QMouseEvent* event) {
  // With a button held the view would move the current cell along and
  // select a range; the current row moves only by a click or the keys.
  if (event->buttons() != Qt::NoButton) {
    event->accept();
    return;
  }
  QTableView::mouseMoveEvent(event);
}

void TSourceGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  emit DoubleClicked();
}

void TSourceGrid::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  emit PopupRequested(event->globalPos());
}

}  // namespace morvane
