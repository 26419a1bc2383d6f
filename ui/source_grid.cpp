#include "ui/source_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "table/source_table.h"

namespace morvane {
namespace {

// A dragged row names the process and the grid it comes from, so that a row
// dragged from another window of the program is not taken for one of ours.
QByteArray RowDragOrigin(const TSourceGrid* grid) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(grid)) + ':';
}

// Too long a name or directory loses its middle, so that both the start of
// the path and the file's own name stay in sight; the last column, a few
// words on what a source holds, loses its end. The cell's tooltip holds the
// whole text.
class TElidingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool lastColumn = index.column() == index.model()->columnCount() - 1;
    option->textElideMode = lastColumn ? Qt::ElideRight : Qt::ElideMiddle;
  }
};

}  // namespace

TSourceGrid::TSourceGrid(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new TElidingDelegate(this));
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
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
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

QMimeData* TSourceGrid::RowDragData(int row) const {
  auto* dragData = new QMimeData;
  dragData->setData(QLatin1String(kRowMimeType), RowDragOrigin(this) + QByteArray::number(row));
  return dragData;
}

std::optional<int> TSourceGrid::DraggedRow(const QMimeData* dragData) const {
  if (!dragData || !dragData->hasFormat(QLatin1String(kRowMimeType))) return std::nullopt;
  const QByteArray bytes = dragData->data(QLatin1String(kRowMimeType));
  const QByteArray origin = RowDragOrigin(this);
  if (!bytes.startsWith(origin)) return std::nullopt;
  bool isNumber = false;
  const int row = bytes.mid(origin.size()).toInt(&isNumber);
  if (!isNumber || !IsFddRow(row)) return std::nullopt;
  return row;
}

bool TSourceGrid::IsFddRow(int row) const {
  return model() && row >= kFirstFddRow && row < model()->rowCount() - 1;
}

std::optional<int> TSourceGrid::DropRow(const QPoint& position) const {
  const int row = rowAt(position.y());
  if (row < kFirstFddRow || columnAt(position.x()) < 0) return std::nullopt;
  return row;
}

void TSourceGrid::keyPressEvent(QKeyEvent* event) {
  // Shift+F10, as the Menu key: the popup menu at the current cell.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    event->accept();
    const QRect cell = visualRect(currentIndex());
    const QPoint at = cell.isValid() ? cell.center() : viewport()->rect().center();
    emit PopupRequested(viewport()->mapToGlobal(at));
    return;
  }
  // Ctrl+Up and Ctrl+Down move an FDD row (the window's actions). Where the
  // row cannot move they do nothing, rather than move the current cell.
  const bool moveKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (moveKey && event->modifiers() == Qt::ControlModifier) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TSourceGrid::mousePressEvent(QMouseEvent* event) {
  pressedFddRow_.reset();
  if (event->button() == Qt::RightButton) {
    // The popup menu follows as a context menu event; the current cell stays.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (pressed.isValid() && IsFddRow(pressed.row())) pressedFddRow_ = pressed.row();
    pressPosition_ = event->position().toPoint();
  }
  QTableView::mousePressEvent(event);
}

void TSourceGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) {
    QTableView::mouseMoveEvent(event);
    return;
  }
  // A press and drag neither moves the current cell nor selects a range.
  event->accept();
  if (!pressedFddRow_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressPosition_).manhattanLength() <
      QApplication::startDragDistance()) {
    return;
  }
  const int row = *pressedFddRow_;
  pressedFddRow_.reset();
  if (dragRunner_) {
    dragRunner_(std::unique_ptr<QMimeData>(RowDragData(row)));
    return;
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(RowDragData(row));
  drag->exec(Qt::MoveAction);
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

void TSourceGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedRow(event->mimeData())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  event->ignore();
}

void TSourceGrid::dragMoveEvent(QDragMoveEvent* event) {
  // The view scrolls near its edges while something is dragged over it.
  QTableView::dragMoveEvent(event);
  if (DraggedRow(event->mimeData()) && DropRow(event->position().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  event->ignore();
}

void TSourceGrid::dropEvent(QDropEvent* event) {
  const std::optional<int> from = DraggedRow(event->mimeData());
  const std::optional<int> onto = DropRow(event->position().toPoint());
  if (!from || !onto) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  emit RowDropped(*from, *onto);
}

}  // namespace morvane
