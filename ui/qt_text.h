#pragma once

// The core keeps texts and file names as UTF-8 strings (the local 8-bit
// encoding of file names on every system Qt 6 supports on Unix); these turn
// them into Qt's strings and back.

#include <QFile>
#include <QString>
#include <string>

namespace morvane {

inline QString QtText(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string CoreText(const QString& text) {
  return text.toStdString();
}

inline QString QtFileName(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}
inline std::string CoreFileName(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

}  // namespace morvane
