#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "texts/catalog.h"

class QSettings;

namespace morvane {

// The two check boxes below the start address: "Сохранить Список FDD" and
// "Только имя файла FDD".
struct TKeptListOptions {
  bool saveList = true;
  bool namesOnly = true;
  bool operator==(const TKeptListOptions&) const = default;
};

// The file dialogs whose directory is kept.
enum class TDialogDirectory { kOpen, kSave };

// The fixed names of the open dialogs that keep a folder of their own, the
// same in every language (TOpenDialogState::name).
inline constexpr char kOpenImageDialog[] = "openImage";
inline constexpr char kMbrSourceDialog[] = "mbrSource";
inline constexpr char kBootSourceDialog[] = "bootSource";
inline constexpr char kFddImagesDialog[] = "fddImages";
inline constexpr char kFloppyFilesDialog[] = "floppyFiles";
inline constexpr char kCardImageDialog[] = "cardImage";
// The same for the floppy save dialog and the folder dialog of a floppy's
// files.
inline constexpr char kFloppySaveDialog[] = "floppySave";
inline constexpr char kFilesFolderDialog[] = "filesFolder";

// What the window and its dialogs keep between runs of the program: the
// window's size and place, the list options, and the directory each file
// dialog was last used in. Over no settings nothing is kept, and every value
// reads as it does on a first run.
class TWindowSettings {
 public:
  // The settings are not owned and must outlive this.
  explicit TWindowSettings(QSettings* settings = nullptr) : settings_(settings) {}

  // The geometry as QWidget::saveGeometry gives it; empty when none is kept.
  QByteArray Geometry() const;
  void StoreGeometry(const QByteArray& geometry);

  // Both options are on until the user changes them.
  TKeptListOptions ListOptions() const;
  void StoreListOptions(const TKeptListOptions& options);

  // The window's language as the user chose it last; nothing before a
  // choice (or for a setting this program does not know).
  std::optional<TLanguage> Language() const;
  void StoreLanguage(TLanguage language);

  // Empty when the dialog has not been used yet.
  QString Directory(TDialogDirectory dialog) const;
  void StoreDirectory(TDialogDirectory dialog, const QString& directory);
  // The same for a dialog of its own, by its fixed name (the MBR's, the
  // floppies', the files put on a floppy, the floppy save and folder
  // dialogs, ...), or by its caption where it has no such name. The folders
  // that earlier versions kept under the dialogs' Russian captions are read
  // where nothing is kept under the name yet.
  QString Directory(const QString& dialog) const;
  void StoreDirectory(const QString& dialog, const QString& directory);

 private:
  QSettings* settings_ = nullptr;
};

}  // namespace morvane
