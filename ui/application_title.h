#pragma once

#include <QString>

namespace morvane {

// The application's title, the caption of notices and of the error box: the
// program file's name without its directory, cut before its first dot, every
// character after the first in lower case ("/opt/bin/MORVANE.EXE" gives
// "Morvane").
QString ApplicationTitle(const QString& programFile);

}  // namespace morvane
