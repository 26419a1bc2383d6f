#pragma once

#include <QPoint>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace morvane {

// The grid of sources ("TabFN"). Its current row is the row the commands act
// on. A left click on a file-name or directory cell makes that row current;
// clicks on the fixed cells, on empty space and the right click that opens
// the popup menu leave it as it is, and so does a press and drag: dragging
// an FDD row carries that row to the place where it is dropped.
class TSourceGrid : public QTableView {
  Q_OBJECT

 public:
  // The type of the data that a row dragged inside the grid carries. Files
  // dragged in from outside come as URLs, so the two never mix.
  static constexpr char kRowMimeType[] = "application/x-morvane-fdd-row";

  explicit TSourceGrid(QWidget* parent = nullptr);

  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrentCell(int row, int column);

  // The data of a drag of this grid's row; the row back from drag data, or
  // nothing when the data is not a row of this very grid.
  QMimeData* RowDragData(int row) const;
  std::optional<int> DraggedRow(const QMimeData* dragData) const;

  // How the drag of a row is carried out once the pointer has moved far
  // enough: the system's drag by default, which follows the real pointer
  // until its button is released. A test that feeds its own mouse events
  // gives its own, which takes the drag's data.
  void SetDragRunner(std::function<void(std::unique_ptr<QMimeData>)> runner) {
    dragRunner_ = std::move(runner);
  }

 signals:
  // A double click with the left button anywhere in the cells' area; it acts
  // on the row that its first click left current.
  void DoubleClicked();
  // The popup menu is asked for at this place on the screen.
  void PopupRequested(const QPoint& globalPos);
  // The FDD row `from` was dragged and dropped on row `onto` (an FDD row or
  // the closing row).
  void RowDropped(int from, int onto);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool IsFddRow(int row) const;
  // The row that a drop at this place of the viewport lands on, or nothing
  // when no FDD row or closing row is there.
  std::optional<int> DropRow(const QPoint& position) const;

  // The FDD row under the last left press, while it may still be dragged.
  std::optional<int> pressedFddRow_;
  QPoint pressPosition_;
  std::function<void(std::unique_ptr<QMimeData>)> dragRunner_;
};

}  // namespace morvane
