#pragma once

// Keeps every default settings file that a test process opens (Qt's own
// file dialogs keep their state in one) inside a directory of the test, away
// from the user's own settings. Call it before anything opens settings.

#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace morvane::testing {

inline void KeepDefaultSettingsIn(const QString& directory) {
  QStandardPaths::setTestModeEnabled(true);
  for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, scope, directory);
    }
  }
}

}  // namespace morvane::testing
