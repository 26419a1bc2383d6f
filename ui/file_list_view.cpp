/*
 * Shows a source either as a sortable list of files or as fixed pairs of field and value, and
 * handles keys, drops and drags for the file list. ShowContents picks the form and refills items_,
 * which the view sees through the sorting proxy sorted_. Because sorting moves the rows, each name
 * item carries its file's index in files_, and SelectedFiles goes back through that index.
 * showsFiles_ tells the two forms apart and switches off drops and the Delete request while fields
 * are shown.
 */
#include "ui/file_list_view.h"

#include <QMenu>

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QUrl>
#include <algorithm>

#include "disk/field_texts.h"
#include "image/reading/source_contents.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "ui/drop_handling.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

// The file's place in the directory's order, kept by its name's item.
constexpr int kFileIndexRole = Qt::UserRole + 1;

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
  // The view works with the proxy's indexes, so a row number on the screen is not an index into
  // items_ or files_ once the list is sorted.
  sorted_->setSourceModel(items_);
  setModel(sorted_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAcceptDrops(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setWordWrap(false);
  // Tab leaves the list for the next control, as in the grid.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  // Not sorted until the user clicks a header: the directory's order first.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSectionsClickable(true);
}

// A source with a failure is shown as fields even when it has a directory, so the file list
// appears only for a directory read without one.
void TFileListView::ShowContents(const TSourceContents& contents, const std::string& summary) {
  if (!contents.failure && contents.directory) {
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
  // Clearing the model drops its columns and header labels too, which is why the labels and widths
  // are set again on every fill.
  items_->clear();
  // The list keeps its own copy, so the indexes stored in the items stay valid whatever becomes of
  // the contents passed in.
  files_ = contents.directory->files;
  showsFiles_ = true;
  items_->setHorizontalHeaderLabels(
      {QtText(Tr("User")), QtText(Tr("Name")), QtText(Tr("Size")), QtText(Tr("Attributes"))});
  for (std::size_t index = 0; index < files_.size(); ++index) {
    const TCatalogFile& file = files_[index];
    QStandardItem* name = Item(QtText(file.FileName()));
    name->setData(static_cast<int>(index), kFileIndexRole);
    // The size is stored as a number, not as text, so that the proxy sorts 900 before 1000; as
    // text, 1000 would come first.
    items_->appendRow({Item(file.user), name, Item(QVariant::fromValue<qlonglong>(file.size)),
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
  files_.clear();
  showsFiles_ = false;
  items_->setHorizontalHeaderLabels({QtText(Tr("Field")), QtText(Tr("Value"))});
  for (const auto& [name, value] : fields) items_->appendRow({Item(name), Item(value)});
  // Fields stay in their order.
  setSortingEnabled(false);
  // Switching sorting off only stops the header clicks; sorting by column -1 is what puts the
  // proxy back into the order of items_.
  sorted_->sort(-1);
  horizontalHeader()->setSortIndicatorShown(false);
  setColumnWidth(0, 120);
}

// Gives the files in directory order whatever the sorting on the screen: selected rows that carry
// the indexes 5, 2 and 9 come back as files 2, 5 and 9. Field rows carry no index, so the result
// is empty while fields are shown.
std::vector<TCatalogFile> TFileListView::SelectedFiles() const {
  std::vector<int> indexes;
  for (const QModelIndex& selected : selectionModel()->selectedRows(kNameColumn)) {
    const QVariant index = selected.data(kFileIndexRole);
    if (index.isValid()) indexes.push_back(index.toInt());
  }
  std::sort(indexes.begin(), indexes.end());
  std::vector<TCatalogFile> files;
  for (int index : indexes) files.push_back(files_.at(static_cast<std::size_t>(index)));
  return files;
}

bool TFileListView::TakesDrop(const QDropEvent* event) const {
  // The source is this view only for a drag that began here, so the list's own files cannot be
  // dropped back onto it.
  return showsFiles_ && event->source() != this && !DroppedLocalFiles(event->mimeData()).isEmpty();
}

// Enter, move and drop all go through this one test, so a drop is judged by the same rule as the
// moves before it.
bool TFileListView::TakeAsCopy(QDropEvent* event) const {
  if (!TakesDrop(event)) {
    event->ignore();
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  TakeAsCopy(event);
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  TakeAsCopy(event);
}

void TFileListView::dropEvent(QDropEvent* event) {
  if (TakeAsCopy(event)) emit FilesDropped(DroppedLocalFiles(event->mimeData()));
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
  // Delete together with a modifier, or while fields are shown, goes on to the base class.
  if (event->key() == Qt::Key_Delete && showsFiles_ && event->modifiers() == Qt::NoModifier) {
    emit RemoveRequested();
    return;
  }
  // Shift+F10, as the Menu key: the list's actions at the current line.
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    event->accept();
    const QRect line = visualRect(currentIndex());
    // Without a current line the rectangle is invalid, and the menu opens in the middle of the
    // list instead.
    const QPoint at = line.isValid() ? line.center() : viewport()->rect().center();
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // on closing. The actions it lists still belong to their owners.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions());
    menu->popup(viewport()->mapToGlobal(at));
    return;
  }
  QTableView::keyPressEvent(event);
}

// The files are written before the drag begins: a file manager takes them
// from their names when they are dropped.
void TFileListView::startDrag(Qt::DropActions /*supportedActions*/) {
  const std::vector<TCatalogFile> files = SelectedFiles();
  // Fields give no selected files, so a drag begins only from the file list, and only after
  // SetDragOut has supplied a writer.
  if (files.empty() || !dragOut_) return;
  const QStringList written = dragOut_(files);
  if (written.isEmpty()) return;
  QList<QUrl> urls;
  for (const QString& name : written) urls << QUrl::fromLocalFile(name);
  auto* carried = new QMimeData;
  carried->setUrls(urls);
  // The drag takes over the mime data, and Qt deletes the drag object once it has ended, so
  // neither is deleted here.
  auto* drag = new QDrag(this);
  drag->setMimeData(carried);
  // Copy is the only action offered, so the drop target cannot ask for a move.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace morvane
