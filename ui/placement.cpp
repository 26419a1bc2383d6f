/*
 * Moves a widget once so that its middle lies on the middle of the chosen area.
 */
#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace morvane {

void CentreOnFirstShow(QWidget& widget, const QShowEvent& event, bool& placed, TCentreOn area) {
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window, and must not use up the single placement.
  if (placed || event.spontaneous()) return;
  placed = true;
  const QScreen* where = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) return;
  const QRect bounds =
      area == TCentreOn::kDesktop ? where->virtualGeometry() : where->availableGeometry();
  widget.move(bounds.center() - QPoint(widget.width() / 2, widget.height() / 2));
}

}  // namespace morvane
