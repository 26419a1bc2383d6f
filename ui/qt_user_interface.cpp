/*
 * Shows the program's modal boxes and file dialogs and turns the user's answers into the core's
 * strings, enums and optionals. Each box or dialog lives for one call, and its result is read only
 * once it was accepted, so a cancelled file dialog leaves the kept folders unchanged. Folders are
 * held in members for this run and handed to settings_ for later ones. The open and save dialogs
 * have a general folder each, while dialogs with a key of their own go through DialogDirectory and
 * KeepDialogDirectory.
 */
#include "ui/qt_user_interface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "platform/byte_reader.h"
#include "table/command_texts.h"
#include "texts/catalog.h"
#include "texts/size_text.h"
#include "ui/qt_text.h"
#include "ui/screen_box.h"
#include "ui/source_warnings_box.h"

namespace morvane {
namespace {

// Written without a dot, as QFileDialog adds it: "disk" typed without a suffix becomes "disk.hdd".
constexpr char kSaveDefaultSuffix[] = "hdd";
constexpr char kFloppyDefaultSuffix[] = "fdd";
constexpr const char* kSaveTitle = TrNoop("Save HDD image");
constexpr const char* kFloppySaveTitle = TrNoop("Extract floppy");

// Patterns in brackets at the end of a description: "(*.hdd)", "(*.*)".
bool EndsWithPatternList(const QString& description, qsizetype* open) {
  if (!description.endsWith(QLatin1Char(')'))) return false;
  *open = description.lastIndexOf(QLatin1Char('('));
  // Brackets without a star are part of the description: "Images (old)" gives false. The position
  // has been written by then, and is -1 without an opening bracket, so it may be used only after
  // true.
  return *open >= 0 && description.indexOf(QLatin1Char('*'), *open) >= 0;
}

QString QtPatterns(const QString& patterns) {
  QStringList result;
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    // Qt's wildcard "*.*" asks for a dot in the name and would hide a file called README; "*"
    // shows it too.
    result << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
  }
  return result.join(QLatin1Char(' '));
}

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
                                .split(QLatin1Char('|'));
  QStringList filters;
  // Takes the parts in pairs; a last description without patterns is left out. "HDD
  // (*.hdd)|*.hdd|All Files (*.*)|*.*" has four parts and gives "HDD (*.hdd)" and "All Files (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    qsizetype open = 0;
    if (EndsWithPatternList(description, &open)) description = description.left(open).trimmed();
    filters << description + QStringLiteral(" (") + QtPatterns(parts[i + 1]) + QLatin1Char(')');
  }
  return filters;
}

// Undoes the display form by comparing the end of the text with each unit in the current language,
// so it must run under the language in which the size was shown.
std::string CardSizeInput(const std::string& shown) {
  const QString text = QtText(shown).simplified();
  constexpr std::pair<const char*, char> kUnits[] = {{TrNoop("{1} KiB"), 'K'},
                                                     {TrNoop("{1} MiB"), 'M'},
                                                     {TrNoop("{1} GiB"), 'G'},
                                                     {TrNoop("{1} TiB"), 'T'}};
  for (const auto& [unit, letter] : kUnits) {
    // " MiB": the unit's words without the number.
    const QString words = QtText(Fill(Tr(unit), {""})).trimmed();
    // Every text ends with an empty string, so a unit without words would match any input and is
    // skipped. For "64 MiB" the words are "MiB"; cutting three characters and trimming leaves
    // "64", and the letter makes it "64M".
    if (!words.isEmpty() && text.endsWith(words)) {
      return CoreText(text.chopped(words.size()).trimmed()) + letter;
    }
  }
  // Bytes such as "1048576" or a short form such as "2G" end with none of the units and go back
  // untouched, without the blanks being simplified.
  return shown;
}

// The two directories are read from settings_ during initialisation, so settings_ has to stay
// declared before them in the class: members are initialised in the order of declaration.
TQtUserInterface::TQtUserInterface(QString applicationTitle, QSettings* settings)
    : title_(std::move(applicationTitle)),
      settings_(settings),
      openDirectory_(settings_.Directory(TDialogDirectory::kOpen)),
      saveDirectory_(settings_.Directory(TDialogDirectory::kSave)) {}

bool TQtUserInterface::Ask(const std::string& caption, const std::string& text) {
  TScreenBox box(QMessageBox::NoIcon, QtText(caption), QtText(text),
                 QMessageBox::Yes | QMessageBox::No);
  box.setObjectName(QStringLiteral("Question"));
  box.setDefaultButton(QMessageBox::Yes);
  // Only the Yes button gives true; a box closed in any other way counts as No.
  return box.exec() == QMessageBox::Yes;
}

void TQtUserInterface::Notify(const std::string& text) {
  // Centred on the screen, whatever window is active.
  TScreenBox box(QMessageBox::NoIcon, title_, QtText(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("Notice"));
  box.exec();
}

bool TQtUserInterface::AskDefaultNo(const std::string& caption, const std::string& text) {
  TScreenBox box(QMessageBox::Warning, QtText(caption), QtText(text),
                 QMessageBox::Yes | QMessageBox::No);
  box.setObjectName(QStringLiteral("QuestionDefaultNo"));
  box.setDefaultButton(QMessageBox::No);
  // Both Enter on the default button and Escape choose No, so going on takes a deliberate Yes.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

TWarningsAnswer TQtUserInterface::AnswerSourceWarnings(const std::string& question,
                                                       const std::string& raiseCountOffer) {
  TSourceWarningsBox box(QtText(question));
  if (!raiseCountOffer.empty()) {
    // Created without a parent, because the message box takes ownership in setCheckBox.
    auto* raise = new QCheckBox(QtText(raiseCountOffer));
    raise->setObjectName(QStringLiteral("RaiseDisketteCount"));
    box.setCheckBox(raise);
  }
  // Without a Yes the tick is not looked at, so a ticked offer has no effect on a cancelled save.
  if (box.exec() != QMessageBox::Yes) return TWarningsAnswer::kCancel;
  // Without an offer there is no check box and checkBox() is null, which gives a plain kSave.
  const bool raised = box.checkBox() != nullptr && box.checkBox()->isChecked();
  return raised ? TWarningsAnswer::kSaveRaisingCount : TWarningsAnswer::kSave;
}

std::optional<TNewCard> TQtUserInterface::RunNewCardDialog(int offeredDiskettes) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("NewCardDialog"));
  dialog.setWindowTitle(QtText(Tr("New card")));
  // The layout and the widgets belong to the dialog on the stack and are deleted with it, so their
  // values have to be read before the return.
  auto* layout = new QFormLayout(&dialog);
  auto* diskettes = new QSpinBox(&dialog);
  diskettes->setObjectName(QStringLiteral("NewCardDiskettes"));
  // The range comes before the value, since a spin box clamps to its range, which ends at 99 by
  // default: 200 diskettes would become 99. The upper limit is the largest count that fits the
  // std::uint16_t NewCard casts it to.
  diskettes->setRange(1, 0xFFFF);
  diskettes->setValue(offeredDiskettes);
  auto* size = new QComboBox(&dialog);
  size->setObjectName(QStringLiteral("NewCardSize"));
  size->setEditable(true);
  // The sizes as every size is shown; what the user types may also be a
  // number of bytes or a number with K, M, G or T.
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  // The loop variable is 64 bits wide, as the products outgrow a 32-bit int: 2048 * kMiB is
  // 2147483648, one more than its maximum.
  for (const std::int64_t mebibytes : {64, 128, 256, 512, 1024, 2048, 4096, 8192}) {
    size->addItem(QtText(SizeText(mebibytes * kMiB)));
  }
  size->setCurrentText(QtText(SizeText(2048 * kMiB)));
  size->setToolTip(QtText(Tr("Bytes or a number with K, M, G or T (powers of 1024)")));
  layout->addRow(QtText(Tr("Number of diskettes:")), diskettes);
  layout->addRow(QtText(Tr("Card size:")), size);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QtText(Tr("Cancel")));
  layout->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The size is returned as text and is not checked here; NewCard converts it with CardSizeInput
  // and ParseCardSize and shows an error if it cannot be read.
  return TNewCard{diskettes->value(), size->currentText().trimmed().toStdString()};
}

void TQtUserInterface::ShowError(const std::string& text) {
  TScreenBox box(QMessageBox::Critical, title_, QtText(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

// The state carries the request in and the choice out. Its files, fileName and filterIndex are
// written only after acceptance, so a cancelled dialog leaves them for the next call.
bool TQtUserInterface::RunOpenDialog(TOpenDialogState& state) {
  QFileDialog dialog;
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  // Qt's own dialog, which speaks the window's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!state.title.empty()) dialog.setWindowTitle(QtText(state.title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Qt has no dialog that takes several names and also names of files that
  // do not exist; the commands test a single name for existence themselves.
  dialog.setFileMode(state.options.allowMultiSelect ? QFileDialog::ExistingFiles
                                                    : QFileDialog::AnyFile);
  dialog.setSizeGripEnabled(state.options.enableSizing);
  const QStringList filters = QtNameFilters(state.filter);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1: 2 selects filters[1]. With 0 or a number past the end, Qt's own
  // first choice stays.
  if (state.filterIndex >= 1 && state.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[state.filterIndex - 1]);
  }
  // Each named or captioned dialog starts where it was last used; one not
  // used yet where an open dialog was. The fixed name keeps the folder when
  // the language, and with it the caption, changes.
  const QString key = state.name.empty() ? QtText(state.title) : QString::fromStdString(state.name);
  const QString own = key.isEmpty() ? QString() : DialogDirectory(key);
  if (!own.isEmpty()) {
    dialog.setDirectory(own);
  } else if (!openDirectory_.isEmpty()) {
    dialog.setDirectory(openDirectory_);
  }
  // A kept name is offered again, preselected, in its own directory.
  if (!state.fileName.empty()) dialog.selectFile(QtFileName(state.fileName));

  if (dialog.exec() != QDialog::Accepted) return false;
  state.files.clear();
  for (const QString& file : dialog.selectedFiles()) state.files.push_back(CoreFileName(file));
  state.fileName = state.files.empty() ? std::string() : state.files.front();
  // A filter that is not found gives -1 and so 0, which the range check above treats as no choice.
  state.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // The general folder follows dialogs with a key too, so one opened for the first time starts
  // where the latest open dialog ended.
  openDirectory_ = dialog.directory().absolutePath();
  settings_.StoreDirectory(TDialogDirectory::kOpen, openDirectory_);
  if (!key.isEmpty()) KeepDialogDirectory(key, openDirectory_);
  return true;
}

QString TQtUserInterface::DialogDirectory(const QString& dialog) {
  const auto kept = dialogDirectories_.find(dialog);
  if (kept != dialogDirectories_.end()) return kept->second;
  const QString stored = settings_.Directory(dialog);
  // An empty answer is kept as well, so the settings are asked at most once for each dialog in a
  // run.
  dialogDirectories_[dialog] = stored;
  return stored;
}

void TQtUserInterface::KeepDialogDirectory(const QString& dialog, const QString& directory) {
  // Replaces what DialogDirectory may have cached; otherwise the old folder would be found in the
  // map and hide the new one.
  dialogDirectories_[dialog] = directory;
  settings_.StoreDirectory(dialog, directory);
}

bool TQtUserInterface::FileExists(const std::string& fullName) {
  // The qualified name reaches the function of the namespace; without it the method would call
  // itself.
  return morvane::FileExists(fullName);
}

std::optional<std::string> TQtUserInterface::RunSaveDialog(const std::string& offeredName) {
  // Replaces the kept name before the dialog runs, so an offered name stays for the next call even
  // after a cancel. An empty offer brings back the name from last time.
  if (!offeredName.empty()) saveName_ = QtFileName(offeredName);
  QFileDialog dialog;
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QtText(Tr(kSaveTitle)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // An existing image of the chosen name is replaced without a question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QLatin1String(kSaveDefaultSuffix));
  dialog.setSizeGripEnabled(true);
  const QStringList filters = QtNameFilters(HddImageFilter());
  dialog.setNameFilters(filters);
  // This index counts from 0, unlike filterIndex of the open dialog, and has to lie within the
  // list that HddImageFilter yields.
  dialog.selectNameFilter(filters[saveFilterIndex_]);
  // The name is kept for this run only, but the folder also comes from the settings, so the folder
  // decides until a name has been offered or chosen.
  if (!saveName_.isEmpty()) {
    dialog.selectFile(saveName_);
  } else if (!saveDirectory_.isEmpty()) {
    dialog.setDirectory(saveDirectory_);
  }

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  saveName_ = dialog.selectedFiles().front();
  saveDirectory_ = QFileInfo(saveName_).absolutePath();
  settings_.StoreDirectory(TDialogDirectory::kSave, saveDirectory_);
  // The lower bound turns the -1 of a filter not found into 0, as the next call uses the index
  // unchecked.
  saveFilterIndex_ =
      std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return CoreFileName(saveName_);
}

// Keeps its folder apart from that of RunSaveDialog and remembers no name. DontConfirmOverwrite is
// not set here, so Qt asks before an existing file is replaced.
std::optional<std::string> TQtUserInterface::RunFloppySaveDialog(const std::string& offeredName) {
  QFileDialog dialog;
  dialog.setObjectName(QStringLiteral("FloppySaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QtText(Tr(kFloppySaveTitle)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QLatin1String(kFloppyDefaultSuffix));
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilters(QtNameFilters(FddImageFilter()));
  const QString directory = DialogDirectory(QLatin1String(kFloppySaveDialog));
  if (!directory.isEmpty()) dialog.setDirectory(directory);
  if (!offeredName.empty()) dialog.selectFile(QtFileName(offeredName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  KeepDialogDirectory(QLatin1String(kFloppySaveDialog),
                      QFileInfo(dialog.selectedFiles().front()).absolutePath());
  return CoreFileName(dialog.selectedFiles().front());
}

std::optional<std::string> TQtUserInterface::RunFolderDialog() {
  const QString folder = QFileDialog::getExistingDirectory(
      nullptr, QtText(Tr("Save the floppy's files into a folder")),
      DialogDirectory(QLatin1String(kFilesFolderDialog)),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // QFileDialog returns an empty string when the user cancels; the kept folder then stays.
  if (folder.isEmpty()) return std::nullopt;
  // The chosen folder itself is kept, not its parent, so the next call opens inside it.
  KeepDialogDirectory(QLatin1String(kFilesFolderDialog), folder);
  return CoreFileName(folder);
}

}  // namespace morvane
