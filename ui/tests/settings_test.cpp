// What the window and its dialogs keep between runs. Every test keeps its
// settings in a file of its own temporary directory; the user's own settings
// are never read or written.

#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "fixture_files.h"
#include "private_settings.h"
#include "scripted_window_dialogs.h"
#include "testing/scripted_user_interface.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/qt_user_interface.h"
#include "ui/window_language.h"

using namespace morvane;
using morvane::testing::TScriptedUserInterface;
using morvane::testing::TScriptedWindowDialogs;
using morvane::testing::WriteFixture;

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void windowComesBackAsItWasClosed_data();
  void windowComesBackAsItWasClosed();
  void firstRunCentresTheWindowWithBothOptionsChecked();
  void noSettingsNoMemory();
  void openDialogStartsWhereItWasLastUsed();
  void saveDialogStartsWhereItWasLastUsed();
  void eachOpenDialogKeepsItsOwnFolder();
  void aNamedDialogKeepsItsFolderInEitherLanguage();
  void aFolderKeptUnderTheRussianCaptionIsRead_data();
  void aFolderKeptUnderTheRussianCaptionIsRead();

 private:
  // A settings file of the test's own, as a later run of the program finds it.
  std::unique_ptr<QSettings> OpenSettings() const {
    return std::make_unique<QSettings>(dir_->filePath(QStringLiteral("morvane.ini")),
                                       QSettings::IniFormat);
  }
  // Runs the action on the file dialog that the code under test opens next.
  void WhenDialogOpens(std::function<void(QFileDialog*)> action);
  // A folder of the test's directory holding one file; its absolute path.
  QString FolderWith(const QString& folder, const QString& file, const QByteArray& bytes) const;
  // Picks the file in the folder in the open dialog of this caption and
  // fixed name (none: the caption alone names it).
  bool PickInOpenDialog(TQtUserInterface& ui, const std::string& title, const std::string& name,
                        const QString& folder, const QString& file);
  // Where the open dialog of this caption and fixed name starts; it is
  // cancelled.
  QString OpenDialogStartsIn(TQtUserInterface& ui, const std::string& title,
                             const std::string& name);

  QTemporaryDir defaults_;
  std::unique_ptr<QTemporaryDir> dir_;
  TScriptedUserInterface ui_;
  TScriptedWindowDialogs dialogs_;
};

void SettingsTest::initTestCase() {
  morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
  QApplication::setQuitOnLastWindowClosed(false);
  QVERIFY(defaults_.isValid());
  testing::KeepDefaultSettingsIn(defaults_.path());
}

void SettingsTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
}

void SettingsTest::cleanup() {
  // The program's own settings went only to the file that was handed over;
  // the default places hold at most what Qt's file dialog keeps.
  QDirIterator defaults(defaults_.path(), QDir::Files, QDirIterator::Subdirectories);
  while (defaults.hasNext()) {
    const QString file = defaults.next();
    QVERIFY2(!file.contains(QStringLiteral("orvane")), qPrintable(file));
  }
  dir_.reset();
}

void SettingsTest::windowComesBackAsItWasClosed_data() {
  QTest::addColumn<bool>("saveList");
  QTest::addColumn<bool>("namesOnly");
  QTest::addColumn<QRect>("place");
  // Places inside the test screen (800 x 600), so that none is moved back.
  QTest::newRow("no list") << false << true << QRect(40, 30, 740, 520);
  QTest::newRow("list of full names") << true << false << QRect(10, 20, 760, 540);
  QTest::newRow("neither option") << false << false << QRect(30, 40, 730, 510);
}

void SettingsTest::windowComesBackAsItWasClosed() {
  QFETCH(bool, saveList);
  QFETCH(bool, namesOnly);
  QFETCH(QRect, place);
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TMainWindow first(ui_, dialogs_, settings.get());
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    auto* list = first.findChild<QCheckBox*>(QStringLiteral("CBox1"));
    auto* names = first.findChild<QCheckBox*>(QStringLiteral("CBox2"));
    // The names-only option is set while it can be changed.
    if (!namesOnly) QTest::mouseClick(names, Qt::LeftButton);
    if (!saveList) QTest::mouseClick(list, Qt::LeftButton);
    first.setGeometry(place);
    QTRY_COMPARE(first.geometry(), place);
    QVERIFY(first.close());
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TMainWindow second(ui_, dialogs_, settings.get());
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  QCOMPARE(second.geometry(), place);
  auto* list = second.findChild<QCheckBox*>(QStringLiteral("CBox1"));
  auto* names = second.findChild<QCheckBox*>(QStringLiteral("CBox2"));
  QCOMPARE(list->isChecked(), saveList);
  QCOMPARE(names->isChecked(), namesOnly);
  // The names-only option takes input exactly while the list is written.
  QCOMPARE(names->isEnabled(), saveList);
  QVERIFY(ui_.Log().empty());
}

void SettingsTest::firstRunCentresTheWindowWithBothOptionsChecked() {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TMainWindow window(ui_, dialogs_, settings.get());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("CBox1"))->isChecked());
  QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("CBox2"))->isChecked());
  QVERIFY(window.findChild<QCheckBox*>(QStringLiteral("CBox2"))->isEnabled());
  const QPoint offCentre =
      window.frameGeometry().center() - window.screen()->virtualGeometry().center();
  QVERIFY(std::abs(offCentre.x()) <= 2 && std::abs(offCentre.y()) <= 2);
}

void SettingsTest::noSettingsNoMemory() {
  {
    TMainWindow first(ui_, dialogs_);
    first.show();
    QTest::mouseClick(first.findChild<QCheckBox*>(QStringLiteral("CBox1")), Qt::LeftButton);
    first.setGeometry(40, 60, 800, 600);
    QVERIFY(first.close());
  }
  {
    TMainWindow second(ui_, dialogs_);
    QVERIFY(second.findChild<QCheckBox*>(QStringLiteral("CBox1"))->isChecked());
    QCOMPARE(second.width(), 730);
    second.show();
    QVERIFY(second.close());
  }
  QVERIFY(QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  // Nothing went where the program keeps its settings (organisation and
  // application "Morvane", as its main() opens them) nor to the application's
  // default settings: both are redirected into defaults_, and both are empty.
  const QSettings program(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvane"),
                          QStringLiteral("Morvane"));
  const QSettings application;
  for (const QSettings* settings : {&program, &application}) {
    QVERIFY2(settings->fileName().startsWith(defaults_.path()), qPrintable(settings->fileName()));
    QVERIFY2(settings->allKeys().isEmpty(), qPrintable(settings->allKeys().join(u' ')));
  }
}

void SettingsTest::openDialogStartsWhereItWasLastUsed() {
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("disks")));
  const std::string picked =
      WriteFixture(*dir_, QStringLiteral("disks/game.fdd"), QByteArray("fdd"));
  const QString disks = QDir(dir_->filePath(QStringLiteral("disks"))).absolutePath();
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TQtUserInterface first(QStringLiteral("Morvane"), settings.get());
    TOpenDialogState state;
    WhenDialogOpens([&](QFileDialog* dialog) {
      dialog->setDirectory(disks);
      dialog->selectFile(QStringLiteral("game.fdd"));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
    });
    QVERIFY(first.RunOpenDialog(state));
    QCOMPARE(state.fileName, picked);
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TQtUserInterface second(QStringLiteral("Morvane"), settings.get());
  TOpenDialogState state;
  QString startedIn;
  WhenDialogOpens([&](QFileDialog* dialog) {
    startedIn = dialog->directory().absolutePath();
    dialog->reject();
  });
  QVERIFY(!second.RunOpenDialog(state));
  QCOMPARE(startedIn, disks);
  // A cancel keeps what was remembered.
  QCOMPARE(OpenSettings()->value(QStringLiteral("openDialog/directory")).toString(), disks);
}

// The MBR's dialog and the floppies' each start where they were last used,
// also in the next run.
void SettingsTest::eachOpenDialogKeepsItsOwnFolder() {
  const QString cards = FolderWith(QStringLiteral("cards"), QStringLiteral("cf.img"), "mbr");
  const QString disks = FolderWith(QStringLiteral("disks"), QStringLiteral("game.fdd"), "fdd");
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TQtUserInterface first(QStringLiteral("Morvane"), settings.get());
    QVERIFY(PickInOpenDialog(first, "Источник MBR", {}, cards, QStringLiteral("cf.img")));
    QVERIFY(PickInOpenDialog(first, "Образы FDD", {}, disks, QStringLiteral("game.fdd")));
    QCOMPARE(OpenDialogStartsIn(first, "Источник MBR", {}), cards);
    QCOMPARE(OpenDialogStartsIn(first, "Образы FDD", {}), disks);
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TQtUserInterface second(QStringLiteral("Morvane"), settings.get());
  QCOMPARE(OpenDialogStartsIn(second, "Источник MBR", {}), cards);
  QCOMPARE(OpenDialogStartsIn(second, "Образы FDD", {}), disks);
}

// A dialog with a fixed name starts where it was last used also after the
// language, and with it its caption, changed; another named dialog does not
// share its folder.
void SettingsTest::aNamedDialogKeepsItsFolderInEitherLanguage() {
  const QString cards = FolderWith(QStringLiteral("cards"), QStringLiteral("cf.img"), "mbr");
  const QString disks = FolderWith(QStringLiteral("disks"), QStringLiteral("game.fdd"), "fdd");
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TQtUserInterface russian(QStringLiteral("Morvane"), settings.get());
    QVERIFY(PickInOpenDialog(russian, "Источник MBR", kMbrSourceDialog, cards,
                             QStringLiteral("cf.img")));
    // The floppies' dialog is used last, so that the open dialogs' common
    // folder is not the MBR's.
    QVERIFY(PickInOpenDialog(russian, "Образы FDD", kFddImagesDialog, disks,
                             QStringLiteral("game.fdd")));
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TQtUserInterface english(QStringLiteral("Morvane"), settings.get());
  QCOMPARE(OpenDialogStartsIn(english, "MBR source", kMbrSourceDialog), cards);
  QCOMPARE(OpenDialogStartsIn(english, "FDD images", kFddImagesDialog), disks);
  QCOMPARE(OpenSettings()->value(QStringLiteral("dialogs/mbrSource/directory")).toString(), cards);
}

// What the window kept under a dialog's Russian caption before the dialogs
// had fixed names is where that dialog starts, until a folder is kept under
// its name; the name's folder then wins.
void SettingsTest::aFolderKeptUnderTheRussianCaptionIsRead_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::newRow("open") << kOpenImageDialog << QStringLiteral("Открыть образ HDD");
  QTest::newRow("mbr") << kMbrSourceDialog << QStringLiteral("Источник MBR");
  QTest::newRow("boot") << kBootSourceDialog << QStringLiteral("Источник BOOT");
  QTest::newRow("fdd") << kFddImagesDialog << QStringLiteral("Образы FDD");
  QTest::newRow("files") << kFloppyFilesDialog << QStringLiteral("Файлы на дискету");
  QTest::newRow("card") << kCardImageDialog << QStringLiteral("Образ HDD для записи на карту");
}

void SettingsTest::aFolderKeptUnderTheRussianCaptionIsRead() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  const QString earlier = dir_->filePath(QStringLiteral("earlier"));
  const QString later = dir_->filePath(QStringLiteral("later"));
  OpenSettings()->setValue(QStringLiteral("dialogs/") + caption + QStringLiteral("/directory"),
                           earlier);
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TWindowSettings kept(settings.get());
    QCOMPARE(kept.Directory(name), earlier);
    // Only the dialog of that caption reads it.
    QCOMPARE(kept.Directory(QStringLiteral("otherDialog")), QString());
    kept.StoreDirectory(name, later);
    QCOMPARE(kept.Directory(name), later);
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  QCOMPARE(TWindowSettings(settings.get()).Directory(name), later);
}

void SettingsTest::saveDialogStartsWhereItWasLastUsed() {
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("images")));
  const QString images = QDir(dir_->filePath(QStringLiteral("images"))).absolutePath();
  {
    const std::unique_ptr<QSettings> settings = OpenSettings();
    TQtUserInterface first(QStringLiteral("Morvane"), settings.get());
    WhenDialogOpens([&](QFileDialog* dialog) {
      dialog->selectFile(images + QStringLiteral("/work.hdd"));
      static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(first.RunSaveDialog(std::string()),
             std::optional<std::string>(CoreFileName(images + "/work.hdd")));
  }
  const std::unique_ptr<QSettings> settings = OpenSettings();
  TQtUserInterface second(QStringLiteral("Morvane"), settings.get());
  QString startedIn;
  WhenDialogOpens([&](QFileDialog* dialog) {
    startedIn = dialog->directory().absolutePath();
    dialog->reject();
  });
  QCOMPARE(second.RunSaveDialog(std::string()), std::nullopt);
  QCOMPARE(startedIn, images);
}

void SettingsTest::WhenDialogOpens(std::function<void(QFileDialog*)> action) {
  QMetaObject::invokeMethod(
      this,
      [action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog) action(dialog);
        // Never leave a test waiting in a dialog the action did not close.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          modal->done(QDialog::Rejected);
        }
      },
      Qt::QueuedConnection);
}

QString SettingsTest::FolderWith(const QString& folder, const QString& file,
                                 const QByteArray& bytes) const {
  if (!QDir(dir_->path()).mkpath(folder)) qFatal("cannot make the folder %s", qPrintable(folder));
  WriteFixture(*dir_, folder + u'/' + file, bytes);
  return QDir(dir_->filePath(folder)).absolutePath();
}

bool SettingsTest::PickInOpenDialog(TQtUserInterface& ui, const std::string& title,
                                    const std::string& name, const QString& folder,
                                    const QString& file) {
  TOpenDialogState state;
  state.title = title;
  state.name = name;
  WhenDialogOpens([&](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
  });
  return ui.RunOpenDialog(state);
}

QString SettingsTest::OpenDialogStartsIn(TQtUserInterface& ui, const std::string& title,
                                         const std::string& name) {
  TOpenDialogState state;
  state.title = title;
  state.name = name;
  QString startedIn;
  WhenDialogOpens([&](QFileDialog* dialog) {
    startedIn = dialog->directory().absolutePath();
    dialog->reject();
  });
  ui.RunOpenDialog(state);
  return startedIn;
}

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
