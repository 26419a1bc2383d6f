#include "ui/file_list_view.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "disk/catalog_texts.h"
#include "image/reading/source_contents.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

QStandardItem* Item(const QVariant& value) {
  auto* item = new QStandardItem;
  item->setData(value, Qt::DisplayRole);
  item->setEditable(false);
  return item;
}

QString BytesText(std::int64_t size) {
  return QStringLiteral("%1 bytes").arg(size);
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

void TFileListView::ShowContents(const TSourceContents& contents) {
  if (!contents.failure.empty()) {
    ShowFields({{QStringLiteral("Error"), QtText(contents.failure)}});
  } else if (contents.directory) {
    ShowFiles(contents);
  } else if (contents.bootKind) {
    std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("Source"), QtText(BootKindText(*contents.bootKind))}};
    if (*contents.bootKind == TBootSourceKind::kOsFile) {
      fields.emplace_back(QStringLiteral("OS file"), BytesText(contents.osFileSize));
    }
    if (const auto& record = contents.bootRecord) {
      fields.emplace_back(QStringLiteral("Load address"), QtText(AddressText(record->loadAddress)));
      fields.emplace_back(QStringLiteral("KiB read"), QtText(KibReadText(*record)));
      fields.emplace_back(QStringLiteral("Record"), QtText(BootRecordText(*record)));
      fields.emplace_back(QStringLiteral("Disk parameters"),
                          QtText(DiskParametersText(record->parameters)));
    } else {
      fields.emplace_back(QStringLiteral("Record"), QtText(contents.summary));
    }
    ShowFields(fields);
  } else if (contents.mbr) {
    ShowFields({{QStringLiteral("Geometry"), QtText(GeometryText(*contents.mbr))},
                {QStringLiteral("Diskettes"), QtText(DisketteCountText(*contents.mbr))}});
  } else if (!contents.summary.empty()) {
    ShowFields({{QStringLiteral("Contents"), QtText(contents.summary)}});
  } else {
    ShowFields({});
  }
}

void TFileListView::ShowFiles(const TSourceContents& contents) {
  items_->clear();
  items_->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Name"),
                                     QStringLiteral("Size"), QStringLiteral("Attributes")});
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
  items_->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
  for (const auto& [name, value] : fields) items_->appendRow({Item(name), Item(value)});
  // Fields stay in their order.
  setSortingEnabled(false);
  sorted_->sort(-1);
  horizontalHeader()->setSortIndicatorShown(false);
  setColumnWidth(0, 120);
}

}  // namespace morvane
