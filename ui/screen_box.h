#pragma once

#include <QMessageBox>

namespace morvane {

// The window's message boxes (questions, notices, the error box): a message
// box that stays centred on its screen whatever size it takes, also when the
// platform lays it out again after it was shown; and a text too tall for the
// screen scrolls inside a box that fits on it, its buttons in reach.
class TScreenBox : public QMessageBox {
  Q_OBJECT

 public:
  TScreenBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
             QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Puts the text in a scroll area where it is taller than the screen holds.
  void FitText();
  void Centre();

  bool fitted_ = false;
};

}  // namespace morvane
