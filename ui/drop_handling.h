#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QTableView>

class QMimeData;

namespace morvane {

// The local files that dragged data carries, in its order; empty when it
// carries none (a row dragged inside the grid, text, remote URLs).
QStringList DroppedLocalFiles(const QMimeData* data);

// Whether files may be dropped on grid row `row` (0 for the header row, the
// row count for the empty space below the rows, -1 off the grid): a single
// hard-disk image anywhere; on the MBR or boot row one file; on an FDD row,
// the closing row or below the rows any number of files.
bool AcceptsDroppedFiles(int row, int rowCount, const QStringList& files);

// Files dragged from outside onto the main window. Over the grid they are
// taken by the row under the pointer; elsewhere in the window only a single
// hard-disk image is taken. Other dragged data (a row dragged inside the
// grid) is left to the grid.
class TFileDrops : public QObject {
  Q_OBJECT

 public:
  // Watches the grid's cells and the window; both take drops from now on.
  TFileDrops(QTableView& grid, QWidget& window);

 signals:
  // The files were dropped on this row (the closing row for the space below
  // the rows, 0 outside the grid's rows).
  void FilesDropped(int row, const QStringList& files);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The grid row at a place of its viewport, as AcceptsDroppedFiles counts it.
  int GridRow(const QPoint& position) const;

  // The window's children go before the window's own filters: a drag that
  // arrives meanwhile finds no grid.
  QPointer<QTableView> grid_;
};

}  // namespace morvane
