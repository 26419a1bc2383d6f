/*
 * Reads and writes the window's kept values through a QSettings object that may be absent. Each
 * method checks the pointer first, so without settings a store does nothing and a read gives the
 * empty or default value. Folders are kept in two separate ways: under two fixed keys chosen by
 * the enum, and under keys built from a dialog's name. Only reading by name falls back to an older
 * key.
 */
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

// The name becomes a group of its own: "openImage" gives "dialogs/openImage/directory".
QString DirectoryKey(const QString& dialog) {
  return QStringLiteral("dialogs/") + dialog + QStringLiteral("/directory");
}

// The captions under which the window, when it spoke only Russian, kept the
// folders of the dialogs that now have a fixed name: settings keys, not
// texts for a reader.
struct TEarlierKey {
  const char* name;
  // Part of a stored key, so it must stay exactly as it is; a changed letter would lose the folder
  // kept under it.
  const char* caption;
};
const TEarlierKey kEarlierKeys[] = {
    {kOpenImageDialog, "Открыть образ HDD"},  {kMbrSourceDialog, "Источник MBR"},
    {kBootSourceDialog, "Источник BOOT"},     {kFddImagesDialog, "Образы FDD"},
    {kFloppyFilesDialog, "Файлы на дискету"}, {kCardImageDialog, "Образ HDD для записи на карту"},
};

// The key of the dialog's folder as an earlier version kept it; empty for a
// dialog that had none.
QString EarlierDirectoryKey(const QString& dialog) {
  for (const TEarlierKey& earlier : kEarlierKeys) {
    // Names are plain ASCII, while the captions hold Cyrillic and have to be decoded as UTF-8 to
    // match the stored key.
    if (dialog == QLatin1String(earlier.name))
      return DirectoryKey(QString::fromUtf8(earlier.caption));
  }
  return {};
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
  // The struct's own default is the fallback for a missing key, so each option is settled
  // separately: with only saveList stored as false, the result is false and true.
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
  const QString key = DirectoryKey(dialog);
  // Tests for the key, not for an empty value, so a folder stored as empty still wins over the
  // earlier one.
  if (settings_->contains(key)) return settings_->value(key).toString();
  const QString earlier = EarlierDirectoryKey(dialog);
  return earlier.isEmpty() ? QString() : settings_->value(earlier).toString();
}

void TWindowSettings::StoreDirectory(const QString& dialog, const QString& directory) {
  // Writes only under the given name and leaves the earlier key in place; from then on Directory
  // finds this key first and no longer reads the old one.
  if (settings_) settings_->setValue(DirectoryKey(dialog), directory);
}

}  // namespace morvane
