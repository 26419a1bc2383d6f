#include "ui/file_list_view.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "disk/catalog_texts.h"
#include "image/reading/source_contents.h"
#include "ui/contents_texts.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

QStandardItem* Item(const QVariant& value) {
  auto* item = new QStandardItem;
  item->setData(value, Qt::DisplayRole);
  // A long value is cut by its column; its tooltip holds it whole.
  if (value.typeId() == QMetaType::QString) item->setData(value, Qt::ToolTipRole);
  item->setEditable(false);
  return item;
}

}  // namespace

TFileListView::TFileListView(QWidget* parent)
    : QTableView(parent),
      items_(new QStandardItemModel(this)),
      sorted_(new QSortFilterProxyModel(this)) {
  setObjectName(QStringLiteral("FileList"));
  sorted_->setSourceModel(items_);
  setModel(sorted_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  // Not sorted until the user clicks a header: the directory's order first.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSectionsClickable(true);
}

void TFileListView::ShowContents(const TSourceContents& contents, const std::string& summary) {
  if (contents.failure.empty() && contents.directory) {
    ShowFiles(contents);
    return;
  }
  std::vector<std::pair<QString, QString>> fields;
  for (const auto& [name, value] : ContentsFieldTexts(contents, summary)) {
    fields.emplace_back(QtText(name), QtText(value));
  }
  ShowFields(fields);
}

void TFileListView::ShowFiles(const TSourceContents& contents) {
  items_->clear();
  items_->setHorizontalHeaderLabels({QStringLiteral("Польз."), QStringLiteral("Имя"),
                                     QStringLiteral("Размер"), QStringLiteral("Атрибуты")});
  for (const TCatalogFile& file : contents.directory->files) {
    items_->appendRow({Item(file.user), Item(QtText(file.FileName())),
                       Item(QVariant::fromValue<qlonglong>(file.size)),
                       Item(QtText(AttributeText(file)))});
  }
  // Sorted as the user last chose, by a click on a header.
  setSortingEnabled(true);
  setColumnWidth(kUserColumn, 50);
  setColumnWidth(kNameColumn, 140);
  setColumnWidth(kSizeColumn, 90);
}

void TFileListView::ShowFields(const std::vector<std::pair<QString, QString>>& fields) {
  items_->clear();
  items_->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Значение")});
  for (const auto& [name, value] : fields) items_->appendRow({Item(name), Item(value)});
  // Fields stay in their order.
  setSortingEnabled(false);
  sorted_->sort(-1);
  horizontalHeader()->setSortIndicatorShown(false);
  setColumnWidth(0, 120);
}

}  // namespace morvane
