#pragma once

#include <QString>

namespace morvane {

// A hint holds a short part for the tooltip and a long part for the status
// bar, separated by the first "|"; a hint without "|" is both.
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);

}  // namespace morvane
