#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <string_view>

#include "table/user_interface.h"
#include "ui/window_dialogs.h"
#include "ui/window_settings.h"

class QSettings;

namespace morvane {

// The filter of the program's dialogs, pairs of description and patterns
// separated by "|" ("HDD (*.hdd)|*.hdd|All Files (*.*)|*.*"), as Qt's name
// filters. Each Qt filter takes its patterns from the part after the bar
// (";" between patterns becomes a blank, "*.*" matches every file as "*");
// a description that already ends in a list of patterns in brackets loses
// that list, so that the patterns are not shown twice.
QStringList QtNameFilters(std::string_view filter);

// A card size as the new card's dialog shows it ("64 MiB", "2 ГиБ": a whole
// number and a unit of the current language) in the form ParseCardSize
// reads ("64M", "2G"); any other text as it is.
std::string CardSizeInput(const std::string& shown);

// The program's user interface on Qt: modal message boxes and file dialogs.
class TQtUserInterface : public TUserInterface, public TWindowDialogs {
 public:
  // The application's title is the caption of notices and of the error box.
  // With settings, each file dialog opens in the directory where it was last
  // used, also in a later run of the program.
  explicit TQtUserInterface(QString applicationTitle, QSettings* settings = nullptr);

  // Yes and No, Yes the default, no icon.
  bool Ask(const std::string& caption, const std::string& text) override;
  // OK alone, no icon, centred on the screen.
  void Notify(const std::string& text) override;
  bool RunOpenDialog(TOpenDialogState& dialog) override;
  bool FileExists(const std::string& fullName) override;

  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override;
  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override;
  void ShowError(const std::string& text) override;
  // Yes and No, No the default, a warning icon.
  bool AskDefaultNo(const std::string& caption, const std::string& text) override;
  TWarningsAnswer AnswerSourceWarnings(const std::string& question,
                                       const std::string& raiseCountOffer) override;
  // "New card": a spin box for the count, an editable list of sizes.
  std::optional<TNewCard> RunNewCardDialog(int offeredDiskettes) override;
  // Opens in the folder last chosen.
  std::optional<std::string> RunFolderDialog() override;

 private:
  // The directory kept for the named dialog; empty: none kept.
  QString DialogDirectory(const QString& dialog);
  void KeepDialogDirectory(const QString& dialog, const QString& directory);

  QString title_;
  TWindowSettings settings_;
  // What the dialogs keep between runs beyond the open dialog's own state:
  // the open dialogs' last directory, each named dialog's own (the folder
  // dialog's too), the save dialog's.
  QString openDirectory_;
  std::map<QString, QString> dialogDirectories_;
  QString saveDirectory_;
  QString saveName_;
  int saveFilterIndex_ = 0;
};

}  // namespace morvane
