#pragma once

#include <QDialog>
#include <vector>

class QFrame;
class QLabel;

namespace morvane {

// The About box: the program's name, its version with its date and what the
// version is for. OKButton is the default button and has the focus, so Enter
// closes the box; Escape does not (there is no cancel button), the close box
// does. Shown first in the middle of the screen, later where the user left it.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  // Sets the texts in the current language.
  void Retranslate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;
  QFrame* panel_ = nullptr;
  std::vector<QLabel*> labels_;
};

}  // namespace morvane
