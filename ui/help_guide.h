#pragma once

#include <QDialog>

class QTextBrowser;

namespace morvane {

// Help > Help (F1): a short guide to the window in the window's language,
// bundled with the program as a resource: Russian, or English. It stays open beside the main
// window, which keeps taking input.
class THelpGuide : public QDialog {
  Q_OBJECT

 public:
  // Where the guide lives among the program's resources.
  static constexpr char kGuideResource[] = ":/morvane/guide/guide.html";
  static constexpr char kEnglishGuideResource[] = ":/morvane/guide/guide.en.html";

  explicit THelpGuide(QWidget* parent = nullptr);

  // The guide as the reader sees it, without markup.
  QString Text() const;

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace morvane
