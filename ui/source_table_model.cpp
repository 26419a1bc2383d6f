#include "ui/source_table_model.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPalette>

#include "table/source_table.h"
#include "texts/catalog.h"
#include "ui/contents_column.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

constexpr const char* kContentsHeader = TrNoop("Contents");

// Where a changed floppy's bytes are until a save: with the row alone.
std::string ChangedRowHint(const TSourceRow& row) {
  if (!row.Changed->HasSourceFile()) {
    return Tr("New floppy: it is in no file, it goes into the image on saving");
  }
  return Tr(
      "Changed in the window: the source file is untouched, the changes go into the image on "
      "saving");
}

}  // namespace

TSourceTableModel::TSourceTableModel(const TSourceTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

bool TSourceTableModel::IsFixedCell(int row, int column) {
  return row == kHeaderRow || column == kTagColumn;
}

int TSourceTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.RowCount();
}

int TSourceTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant TSourceTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= table_.RowCount()) return {};
  const bool fixed = IsFixedCell(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole: {
      const TSourceRow& row = table_.Row(index.row());
      switch (index.column()) {
        case kTagColumn:
          return QtText(row.Tag);
        case kFileNameColumn:
          return index.row() == kHeaderRow ? QtText(Tr(row.FileName.c_str()))
                                           : QtFileName(row.FileName);
        case kDirectoryColumn:
          // A row taken from an image shows the image and the area instead.
          return row.Origin.FromImage() ? QtFileName(OriginText(row.Origin))
                                        : QtFileName(row.Directory);
        case kContentsColumn:
          if (index.row() == kHeaderRow) return QtText(Tr(kContentsHeader));
          return contents_ ? QtText(contents_->Summary(index.row())) : QVariant();
        default:
          return {};
      }
    }
    case Qt::ToolTipRole: {
      // A cell's whole text, which a narrow column cuts. A row taken from an
      // image also tells in words where it comes from. An empty cell leaves
      // the grid's own hint.
      if (fixed) return {};
      const QString text = data(index, Qt::DisplayRole).toString();
      const TSourceRow& row = table_.Row(index.row());
      if (row.Changed && index.column() == kFileNameColumn) {
        return text + QLatin1Char('\n') + QtText(ChangedRowHint(row));
      }
      if (row.Origin.FromImage() && index.column() != kContentsColumn) {
        const QString origin = QtFileName(OriginDescription(row.Origin));
        return index.column() == kFileNameColumn ? text + QLatin1Char('\n') + origin : origin;
      }
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // A changed floppy's name is in italics until a save writes it.
    case Qt::FontRole: {
      if (fixed || index.column() != kFileNameColumn || !table_.Row(index.row()).Changed) return {};
      QFont font = QApplication::font();
      font.setItalic(true);
      return font;
    }
    // Fixed cells cannot be selected, so Qt would draw their text greyed out.
    case Qt::BackgroundRole:
      return fixed ? QVariant(QApplication::palette().brush(QPalette::Button)) : QVariant();
    case Qt::ForegroundRole:
      return fixed ? QVariant(QApplication::palette().brush(QPalette::ButtonText)) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags TSourceTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || IsFixedCell(index.row(), index.column())) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TSourceTableModel::ContentsChanged() {
  if (table_.RowCount() <= kMbrRow) return;
  emit dataChanged(index(kMbrRow, kContentsColumn), index(table_.RowCount() - 1, kContentsColumn));
}

void TSourceTableModel::Reload() {
  beginResetModel();
  endResetModel();
}

}  // namespace morvane
