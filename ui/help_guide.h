#pragma once

#include <QDialog>

class QTextBrowser;

namespace morvane {

// Help > "Справка": a short Russian guide to the window, bundled with the
// program as a resource. It stays open beside the main window, which keeps
// taking input.
class THelpGuide : public QDialog {
  Q_OBJECT

 public:
  // Where the guide lives among the program's resources.
  static constexpr char kGuideResource[] = ":/morvane/guide/guide.html";

  explicit THelpGuide(QWidget* parent = nullptr);

  // The guide as the reader sees it, without markup.
  QString Text() const;

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace morvane
