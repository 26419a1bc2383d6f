/*
 * Fits an over-tall message box to its screen and keeps it centred there. Showing the box runs the
 * steps in order: the text is fitted once, the base class handles the show, and the box is then
 * moved to the middle; a later resize repeats only the move. Both steps measure against the
 * available area of the box's screen and change nothing when that area is empty.
 */
#include "ui/screen_box.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>

namespace morvane {
namespace {

// Room the box keeps for its buttons, margins and frame around the text.
constexpr int kRoomAroundText = 160;

QRect ScreenArea(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

TScreenBox::TScreenBox(Icon icon, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent) {}

void TScreenBox::FitText() {
  if (fitted_) return;
  // Set ahead of the checks, so a box gets a single attempt, even one that returns early below.
  fitted_ = true;
  const QRect area = ScreenArea(*this);
  // This is the object name QMessageBox gives its text label; without a match the box keeps its
  // ordinary layout.
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (area.isEmpty() || label == nullptr || grid == nullptr) return;
  const int room = area.height() - kRoomAroundText;
  if (label->sizeHint().height() <= room) return;
  const int at = grid->indexOf(label);
  if (at < 0) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("NoticeScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(label);
  scroll->setMinimumWidth(std::min(label->sizeHint().width() + 30, area.width() - kRoomAroundText));
  scroll->setMaximumHeight(room);
  scroll->setMinimumHeight(std::min(room, 200));
  grid->addWidget(scroll, row, column, rowSpan, columnSpan);
  setMaximumSize(area.size());
}

void TScreenBox::Centre() {
  const QRect area = ScreenArea(*this);
  if (area.isEmpty()) return;
  // A window's place is its frame's, where the platform has told it.
  const QRect frame = frameGeometry();
  // QRect::center() rounds down, hence the added 1: with an area from 0 to 999 and a frame 200
  // wide, 499 - 100 + 1 = 400 leaves 400 on both sides.
  move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) + QPoint(1, 1));
}

void TScreenBox::showEvent(QShowEvent* event) {
  FitText();
  QMessageBox::showEvent(event);
  Centre();
}

void TScreenBox::resizeEvent(QResizeEvent* event) {
  QMessageBox::resizeEvent(event);
  // The platform may lay the box out again once it is shown.
  if (isVisible()) Centre();
}

}  // namespace morvane
