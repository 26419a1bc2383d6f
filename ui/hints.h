#pragma once

#include <QString>
#include <optional>

class QAction;
class QObject;
class QWidget;

namespace morvane {

// A hint holds a short part for the tooltip and a long part for the status
// bar, separated by the first "|"; a hint without "|" is both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

// A control's tooltip is the short part; the whole hint stays with the
// control, so that the status bar can show the long part while the pointer
// rests on it. An action's status tip is the long part, which Qt shows
// while a menu highlights the action.
void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);
// The whole hint set on a control or an action; nothing when none was set.
std::optional<QString> FullHint(const QObject& object);

}  // namespace morvane
