#pragma once

#include <QTableView>
#include <string>
#include <utility>
#include <vector>

class QSortFilterProxyModel;
class QStandardItemModel;

namespace morvane {

struct TSourceContents;

// Below the grid ("FileList"): what the current row's source holds. For an
// FDD row its files, one line each with user, name, size and attributes,
// sorted by any column on a click of its header (the directory's order
// until then); for the boot row what its boot record says, for the MBR row
// what the MBR says, field by field.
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

 private:
  void ShowFiles(const TSourceContents& contents);
  void ShowFields(const std::vector<std::pair<QString, QString>>& fields);

  QStandardItemModel* items_;
  QSortFilterProxyModel* sorted_;
};

}  // namespace morvane
