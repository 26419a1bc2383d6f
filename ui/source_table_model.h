#pragma once

#include <QAbstractTableModel>

namespace morvane {

class TContentsColumn;
class TSourceTable;

// The source table as the grid of sources shows it: table row r is grid row r;
// column 0 holds the tags, column 1 the file names, column 2 the directories,
// column 3 ("Содержимое") a few words on what each source holds.
// Row 0 and column 0 are the grid's fixed header cells: they are drawn like
// buttons and can be neither selected nor made current.
class TSourceTableModel : public QAbstractTableModel {
 public:
  static constexpr int kTagColumn = 0;
  static constexpr int kFileNameColumn = 1;
  static constexpr int kDirectoryColumn = 2;
  static constexpr int kContentsColumn = 3;

  explicit TSourceTableModel(const TSourceTable& table, QObject* parent = nullptr);

  static bool IsFixedCell(int row, int column);

  // The column of contents it shows; none leaves that column empty.
  void SetContentsColumn(const TContentsColumn* contents) { contents_ = contents; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Shows the table anew after any change of it.
  void Reload();
  // Shows the contents column anew.
  void ContentsChanged();

 private:
  const TSourceTable& table_;
  const TContentsColumn* contents_ = nullptr;
};

}  // namespace morvane
