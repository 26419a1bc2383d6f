/*
 * Splits hint texts and keeps each whole on its widget or action as a dynamic property, which
 * FullHint reads back.
 */
#include "ui/hints.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace morvane {
namespace {

constexpr char kHintProperty[] = "hint";

}  // namespace

QString ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  // "Open|Open a|b" has its first bar at 4, so mid(5) gives "Open a|b": later bars stay.
  return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(ShortHint(hint));
  widget->setProperty(kHintProperty, hint);
}

void SetHint(QAction* action, const QString& hint) {
  action->setToolTip(ShortHint(hint));
  action->setStatusTip(LongHint(hint));
  action->setProperty(kHintProperty, hint);
}

std::optional<QString> FullHint(const QObject& object) {
  const QVariant hint = object.property(kHintProperty);
  // A hint set to empty text is still valid and comes back as an empty string, not nullopt.
  if (!hint.isValid()) return std::nullopt;
  return hint.toString();
}

}  // namespace morvane
