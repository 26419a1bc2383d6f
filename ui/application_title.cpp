/*
 * Turns a program path into a caption; a file name beginning with a dot yields an empty string.
 */
#include "ui/application_title.h"

#include <QFileInfo>

namespace morvane {

QString ApplicationTitle(const QString& programFile) {
  QString name = QFileInfo(programFile).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace morvane
