#pragma once

#include <QTableView>

namespace morvane {

// The grid of sources ("TabFN"). Its current row is the row the commands act
// on. A left click on a file-name or directory cell makes that row current;
// clicks on the fixed cells, on empty space and the right click that opens
// the popup menu leave it as it is, and so does a press and drag over the
// cells.
class TSourceGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TSourceGrid(QWidget* parent = nullptr);

  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrentCell(int row, int column);

 signals:
  // A double click with the left button anywhere in the cells' area; it acts
  // on the row that its first click left current.
  void DoubleClicked();
  // The popup menu is asked for at this place on the screen.
  void PopupRequested(const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace morvane
