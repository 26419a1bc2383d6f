#pragma once

// Fixture files that a test builds in its own temporary directory.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "ui/qt_text.h"

namespace morvane::testing {

// Bytes that differ from one offset to the next and from one seed to another.
inline QByteArray PatternBytes(qsizetype size, int seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) % 256);
  return bytes;
}

inline std::string WriteFixture(const QTemporaryDir& dir, const QString& name,
                                const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write the fixture %s", qPrintable(file.fileName()));
  }
  return CoreFileName(file.fileName());
}

inline QByteArray ReadFixture(const std::string& fullName) {
  QFile file(QtFileName(fullName));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace morvane::testing
