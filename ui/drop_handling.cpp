/*
 * Decides which dragged local files the window takes and for which grid row. The event filter sits
 * on both the grid's viewport and the window; it turns the pointer's place into a row, asks
 * AcceptsDroppedFiles about moves and drops, and emits FilesDropped for an accepted drop. Drags
 * without local files pass through to the watched widget's own handling.
 */
#include "ui/drop_handling.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include "table/drop_command.h"
#include "table/source_table.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

bool IsSingleHddImage(const QStringList& files) {
  return files.size() == 1 && IsHddImageName(CoreFileName(files.front()));
}

}  // namespace

QStringList DroppedLocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

// The order of the tests matters: a single hard-disk image passes before the row is looked at, so
// it is taken even for row -1. With a rowCount of 8, row 8 is the space below the rows and still
// passes the last test.
bool AcceptsDroppedFiles(int row, int rowCount, const QStringList& files) {
  if (files.isEmpty()) return false;
  if (IsSingleHddImage(files)) return true;
  if (row == kMbrRow || row == kBootRow) return files.size() == 1;
  return row >= kFirstFddRow && row <= rowCount;
}

TFileDrops::TFileDrops(QTableView& grid, QWidget& window) : QObject(&window), grid_(&grid) {
  grid_->viewport()->setAcceptDrops(true);
  grid_->viewport()->installEventFilter(this);
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

int TFileDrops::GridRow(const QPoint& position) const {
  const int row = grid_->rowAt(position.y());
  if (row >= 0) return row;
  // Below the last row; above the first is the header row.
  return position.y() >= 0 ? grid_->model()->rowCount() : -1;
}

bool TFileDrops::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  // Enter and move events derive from QDropEvent, so this cast holds for all three types let
  // through above.
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList files = DroppedLocalFiles(drop->mimeData());
  if (files.isEmpty() || !grid_) return QObject::eventFilter(watched, event);

  const bool overGrid = watched == grid_->viewport();
  const int row = overGrid ? GridRow(drop->position().toPoint()) : -1;
  const int rowCount = grid_->model()->rowCount();
  // The enter is taken for any files, so that the moves that follow can be
  // judged row by row.
  const bool accepted = type == QEvent::DragEnter ? overGrid || IsSingleHddImage(files)
                                                  : AcceptsDroppedFiles(row, rowCount, files);
  if (!accepted) {
    // Returning true with the event ignored refuses the files and also keeps the watched widget
    // from judging the drag itself.
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // Receivers get a row that exists: with 8 rows, a drop below them arrives as row 8 and is
    // reported as 7, and -1 becomes 0.
    emit FilesDropped(row < 0 ? 0 : std::min(row, rowCount - 1), files);
  }
  return true;
}

}  // namespace morvane
