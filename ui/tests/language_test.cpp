// The window in either language, chosen through the Help menu and kept in
// the settings: every text of one language holds no letter of the other's
// alphabet beyond file names and the fixed names.

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "table/command_texts.h"
#include "table/source_table.h"
#include "testing/scripted_user_interface.h"
#include "ui/help_guide.h"
#include "ui/main_window.h"
#include "ui/qt_user_interface.h"
#include "ui/source_table_model.h"
#include "ui/tests/private_settings.h"
#include "ui/tests/scripted_window_dialogs.h"
#include "ui/window_language.h"

using namespace morvane;
using morvane::testing::TScriptedUserInterface;
using morvane::testing::TScriptedWindowDialogs;

namespace {

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
const QRegularExpression kLatin(QStringLiteral("[A-Za-z]"));

// The text without the names that stay as they are in either language: the
// file named, the computer's own names, the languages' own names, and the
// original's English captions and hints that the Russian window keeps.
QString WithoutFixedNames(QString text, const QString& fileName) {
  if (!fileName.isEmpty()) text.remove(fileName);
  static const char* const kFixed[] = {"Save current file with different name",
                                       "Displays program information, version number, "
                                       "and copyright",
                                       "File related commands",
                                       "Create a new file",
                                       "Exit application",
                                       "Edit commands",
                                       "Help topics",
                                       "Open a file",
                                       "Product Name",
                                       "Comments",
                                       "Copyright",
                                       "Version",
                                       "Morvane",
                                       "Save &As...",
                                       "Save As",
                                       "&File",
                                       "&Edit",
                                       "&Help",
                                       "&New",
                                       "&Open",
                                       "&Save",
                                       "E&xit",
                                       "&About...",
                                       "About",
                                       "Save",
                                       "Open",
                                       "New",
                                       "Exit",
                                       "English",
                                       "HDD",
                                       "FDD",
                                       "MBR",
                                       "BOOT",
                                       "Boot",
                                       "CF/SD",
                                       "OS",
                                       "Русский",
                                       "Вектор-06Ц",
                                       "МикроДос"};
  // The longer names first, so that none is cut by a shorter one.
  QStringList names;
  for (const char* fixed : kFixed) names << QString::fromUtf8(fixed);
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& name : names) text.remove(name);
  return text;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(defaults_.isValid());
    testing::KeepDefaultSettingsIn(defaults_.path());
    UseWindowLanguage(TLanguage::kRussian);
  }
  void cleanupTestCase() { UseWindowLanguage(TLanguage::kRussian); }

  void switchesThroughTheHelpMenuAndKeepsTheChoice();
  void qtButtonsSpeakTheLanguage();
  void guideFollowsTheLanguage();

 private:
  // Every text the window shows in its menus, actions and controls.
  static QStringList WindowTexts(const TMainWindow& window) {
    QStringList texts;
    for (const QAction* action : window.findChildren<QAction*>()) {
      texts << action->text() << action->statusTip() << action->toolTip();
    }
    for (const QMenu* menu : window.findChildren<QMenu*>()) texts << menu->title();
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      texts << label->text() << label->toolTip();
    }
    for (const QCheckBox* box : window.findChildren<QCheckBox*>()) texts << box->text();
    const QAbstractItemModel* grid =
        window.findChild<QAbstractItemView*>(QStringLiteral("TabFN"))->model();
    for (int column = 0; column < grid->columnCount(); ++column) {
      texts << grid->index(kHeaderRow, column).data().toString();
    }
    return texts;
  }

  static void CheckNone(const QStringList& texts, const QRegularExpression& letters,
                        const QString& fileName = {}) {
    for (const QString& text : texts) {
      const QString rest = WithoutFixedNames(text, fileName);
      QVERIFY2(!rest.contains(letters), qPrintable(text));
    }
  }

  QTemporaryDir defaults_;
};

void LanguageTest::switchesThroughTheHelpMenuAndKeepsTheChoice() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString settingsFile = dir.filePath(QStringLiteral("morvane.ini"));
  const QString missing = dir.filePath(QStringLiteral("nothere.hdd"));
  {
    QSettings settings(settingsFile, QSettings::IniFormat);
    TScriptedUserInterface ui;
    TScriptedWindowDialogs dialogs;
    TMainWindow window(ui, dialogs, &settings);
    auto* english = window.findChild<QAction*>(QStringLiteral("LanguageEnglish"));
    auto* russian = window.findChild<QAction*>(QStringLiteral("LanguageRussian"));
    QVERIFY(english && russian);
    QVERIFY(russian->isChecked());
    CheckNone(WindowTexts(window), kLatin);

    for (const TLanguage language : {TLanguage::kEnglish, TLanguage::kRussian}) {
      const bool inEnglish = language == TLanguage::kEnglish;
      (inEnglish ? english : russian)->trigger();
      QCOMPARE(CurrentLanguage(), language);
      QVERIFY((inEnglish ? english : russian)->isChecked());
      const QRegularExpression& other = inEnglish ? kCyrillic : kLatin;
      CheckNone(WindowTexts(window), other);
      // A refusal (the MBR row cannot be removed), a question (a new floppy
      // past what MicroDOS sees, answered No) and an I/O error (a missing
      // file to open).
      const std::size_t before = ui.Log().size();
      window.findChild<QAbstractItemView*>(QStringLiteral("TabFN"))
          ->setCurrentIndex(window.findChild<QAbstractItemView*>(QStringLiteral("TabFN"))
                                ->model()
                                ->index(kMbrRow, 1));
      window.RemoveSource();
      window.OpenFiles({missing});
      QCOMPARE(ui.Log().size(), before + 2);
      const QString refusal = QString::fromStdString(ui.Log()[before]);
      const QString failure = QString::fromStdString(ui.Log()[before + 1]);
      QVERIFY2(refusal.contains(QString::fromUtf8(Tr(kCannotRemoveNotice))), qPrintable(refusal));
      QVERIFY2(failure.contains(missing), qPrintable(failure));
      // "notify " is the log's own word.
      CheckNone({refusal.mid(7)}, other);
      // The failure's own words come from the I/O layer: in English they
      // are checked whole, in Russian the window's sentence around them.
      const QString failureWords = failure.mid(7);
      if (inEnglish) {
        CheckNone({failureWords}, other, missing);
      } else {
        CheckNone({failureWords.left(failureWords.indexOf(missing))}, other);
      }
    }
    english->trigger();
  }
  // The next run starts in the language chosen last.
  QSettings settings(settingsFile, QSettings::IniFormat);
  QCOMPARE(StartLanguage(TWindowSettings(&settings)), TLanguage::kEnglish);
  TScriptedUserInterface ui;
  TScriptedWindowDialogs dialogs;
  UseWindowLanguage(StartLanguage(TWindowSettings(&settings)));
  TMainWindow window(ui, dialogs, &settings);
  QVERIFY(window.findChild<QAction*>(QStringLiteral("LanguageEnglish"))->isChecked());
  CheckNone(WindowTexts(window), kCyrillic);
  UseWindowLanguage(TLanguage::kRussian);
}

void LanguageTest::qtButtonsSpeakTheLanguage() {
  for (const TLanguage language : {TLanguage::kEnglish, TLanguage::kRussian}) {
    UseWindowLanguage(language);
    if (language == TLanguage::kRussian && !QtSpeaksCurrentLanguage()) {
      QSKIP("Qt's Russian translation (qt6-translations-l10n) is not installed");
    }
    TQtUserInterface ui(QStringLiteral("Morvane"));
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->reject();
    });
    ui.Ask(Tr(kRemoveCaption), RemoveQuestion("a.fdd"));
    QCOMPARE(buttons.size(), 2);
    CheckNone(buttons, language == TLanguage::kEnglish ? kCyrillic : kLatin);
  }
}

// The guide is shown in the window's language, and again in the other one
// when the language changes while it is open. The English guide names each
// caption as the English window shows it.
void LanguageTest::guideFollowsTheLanguage() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QSettings settings(dir.filePath(QStringLiteral("morvane.ini")), QSettings::IniFormat);
  TScriptedUserInterface ui;
  TScriptedWindowDialogs dialogs;
  TMainWindow window(ui, dialogs, &settings);
  // The one guide of the window, once a replaced one is gone.
  const auto shownGuide = [&window]() -> THelpGuide* {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<THelpGuide*> guides = window.findChildren<THelpGuide*>();
    return guides.size() == 1 ? guides.front() : nullptr;
  };
  window.findChild<QAction*>(QStringLiteral("LanguageEnglish"))->trigger();
  window.findChild<QAction*>(QStringLiteral("HelpContents1"))->trigger();
  THelpGuide* guide = shownGuide();
  QVERIFY(guide);
  QTRY_VERIFY(guide->isVisible());
  QCOMPARE(guide->windowTitle(), QStringLiteral("Help"));
  const QString english = guide->Text();
  for (const char* topic : {"Write to card...", "New card...", "Add files...", "The diskette count",
                            "Ctrl+S", "84h–85h", "LC_MESSAGES"}) {
    QVERIFY2(english.contains(QString::fromUtf8(topic)), topic);
  }
  CheckNone({english}, kCyrillic);
  // Each quoted caption is one the window shows; only the row's tag, the
  // contents' word and Qt's button are shown elsewhere.
  QStringList shown{QStringLiteral("+FDD"), QStringLiteral("changed"), QStringLiteral("No")};
  for (QString text : WindowTexts(window)) {
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    shown << text;
  }
  const QRegularExpression quoted(QStringLiteral("\\x{201C}([^\\x{201D}]+)\\x{201D}"));
  int captions = 0;
  for (auto match = quoted.globalMatch(english); match.hasNext(); ++captions) {
    const QString caption = match.next().captured(1);
    QVERIFY2(shown.contains(caption), qPrintable(caption));
  }
  QVERIFY(captions >= 15);

  window.findChild<QAction*>(QStringLiteral("LanguageRussian"))->trigger();
  guide = shownGuide();
  QVERIFY(guide);
  QTRY_VERIFY(guide->isVisible());
  QCOMPARE(guide->windowTitle(), QStringLiteral("Справка"));
  const QString russian = guide->Text();
  for (const char* topic : {"Записать на карту...", "Число дискет", "Язык", "LC_MESSAGES"}) {
    QVERIFY2(russian.contains(QString::fromUtf8(topic)), topic);
  }
}

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
