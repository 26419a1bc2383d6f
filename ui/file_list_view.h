#pragma once

#include <QStringList>
#include <QTableView>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "disk/directory.h"

class QSortFilterProxyModel;
class QStandardItemModel;

namespace morvane {

struct TSourceContents;

// Below the grid ("FileList"): what the current row's source holds. For an
// FDD row its files, one line each with user, name, size and attributes,
// sorted by any column on a click of its header (the directory's order
// until then); for the boot row what its boot record says, for the MBR row
// what the MBR says, field by field.
//
// While it shows files, files of this computer dropped on it are offered to
// the window (FilesDropped), Delete asks to remove the selected ones, and a
// drag of selected files out of it carries the files that DragOut writes.
class TFileListView : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kUserColumn = 0;
  static constexpr int kNameColumn = 1;
  static constexpr int kSizeColumn = 2;
  static constexpr int kAttributesColumn = 3;

  explicit TFileListView(QWidget* parent = nullptr);

  // Shows what a row holds: its files, or what its boot record or MBR says
  // (empty contents clear the list). The summary is the row's cell.
  void ShowContents(const TSourceContents& contents, const std::string& summary);

  // The files shown, and those selected, in the directory's order.
  const std::vector<TCatalogFile>& Files() const { return files_; }
  std::vector<TCatalogFile> SelectedFiles() const;
  bool ShowsFiles() const { return showsFiles_; }

  // Writes the files dragged out and gives their full names; none ends the
  // drag.
  void SetDragOut(std::function<QStringList(const std::vector<TCatalogFile>&)> dragOut) {
    dragOut_ = std::move(dragOut);
  }

 signals:
  void FilesDropped(const QStringList& files);
  void RemoveRequested();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  // Files of this computer over the list while it shows files.
  bool TakesDrop(const QDropEvent* event) const;
  // Accepts the drag as a copy when the list takes it; else leaves it to
  // the window. True when taken.
  bool TakeAsCopy(QDropEvent* event) const;
  void ShowFiles(const TSourceContents& contents);
  void ShowFields(const std::vector<std::pair<QString, QString>>& fields);

  QStandardItemModel* items_;
  QSortFilterProxyModel* sorted_;
  std::vector<TCatalogFile> files_;
  bool showsFiles_ = false;
  std::function<QStringList(const std::vector<TCatalogFile>&)> dragOut_;
};

}  // namespace morvane
