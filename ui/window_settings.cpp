#include "ui/window_settings.h"

#include <QSettings>

namespace morvane {
namespace {

constexpr char kGeometryKey[] = "window/geometry";
constexpr char kSaveListKey[] = "window/saveList";
constexpr char kNamesOnlyKey[] = "window/namesOnly";
constexpr char kLanguageKey[] = "window/language";
constexpr char kOpenDirectoryKey[] = "openDialog/directory";
constexpr char kSaveDirectoryKey[] = "saveDialog/directory";

QLatin1String DirectoryKey(TDialogDirectory dialog) {
  return QLatin1String(dialog == TDialogDirectory::kOpen ? kOpenDirectoryKey : kSaveDirectoryKey);
}

}  // namespace

QByteArray TWindowSettings::Geometry() const {
  if (!settings_) return {};
  return settings_->value(QLatin1String(kGeometryKey)).toByteArray();
}

void TWindowSettings::StoreGeometry(const QByteArray& geometry) {
  if (settings_) settings_->setValue(QLatin1String(kGeometryKey), geometry);
}

TKeptListOptions TWindowSettings::ListOptions() const {
  TKeptListOptions options;
  if (!settings_) return options;
  options.saveList = settings_->value(QLatin1String(kSaveListKey), options.saveList).toBool();
  options.namesOnly = settings_->value(QLatin1String(kNamesOnlyKey), options.namesOnly).toBool();
  return options;
}

void TWindowSettings::StoreListOptions(const TKeptListOptions& options) {
  if (!settings_) return;
  settings_->setValue(QLatin1String(kSaveListKey), options.saveList);
  settings_->setValue(QLatin1String(kNamesOnlyKey), options.namesOnly);
}

std::optional<TLanguage> TWindowSettings::Language() const {
  if (!settings_) return std::nullopt;
  return LanguageOfCode(settings_->value(QLatin1String(kLanguageKey)).toString().toStdString());
}

void TWindowSettings::StoreLanguage(TLanguage language) {
  if (settings_)
    settings_->setValue(QLatin1String(kLanguageKey), QLatin1String(LanguageCode(language)));
}

QString TWindowSettings::Directory(TDialogDirectory dialog) const {
  if (!settings_) return {};
  return settings_->value(DirectoryKey(dialog)).toString();
}

void TWindowSettings::StoreDirectory(TDialogDirectory dialog, const QString& directory) {
  if (settings_) settings_->setValue(DirectoryKey(dialog), directory);
}

QString TWindowSettings::Directory(const QString& dialog) const {
  if (!settings_) return {};
  return settings_->value(QStringLiteral("dialogs/") + dialog + QStringLiteral("/directory"))
      .toString();
}

void TWindowSettings::StoreDirectory(const QString& dialog, const QString& directory) {
  if (settings_) {
    settings_->setValue(QStringLiteral("dialogs/") + dialog + QStringLiteral("/directory"),
                        directory);
  }
}

}  // namespace morvane
