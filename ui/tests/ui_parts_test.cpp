/*
 * Checks the application's title and hint helpers, the translation of its file filters, and the
 * message boxes and file dialogs that TQtUserInterface opens. The text helpers are compared
 * against tables of rows. The dialog tests open the real dialogs, whose calls return only after an
 * answer, so the answer has to be queued first. WhenModal queues an action that runs inside the
 * dialog's own event loop; AnswerNextBox builds on it, recording what a message box shows in a
 * member and then pressing a button. After the call returns, the test compares its result with
 * what was recorded.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "fixture_files.h"
#include "private_settings.h"
#include "texts/warning_texts.h"
#include "ui/application_title.h"
#include "ui/hints.h"
#include "ui/qt_text.h"
#include "ui/qt_user_interface.h"
#include "ui/source_warnings_box.h"
#include "ui/window_language.h"

using namespace morvane;

// Qt Test runs the private slots as tests and calls a slot named NAME_data before NAME to fill its
// rows; initTestCase runs ahead of them all. The helpers stand in the plain private section
// further down, so they are not taken for tests.
class UiPartsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt's file dialogs keep their state in default settings: here, not in the
  // user's own.
  void initTestCase() {
    // The expected captions and questions below are Russian, so the language is set before any of
    // them is built.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    QVERIFY(defaults_.isValid());
    // This has to come before the first file dialog opens, since such a dialog reads and writes
    // its state through the default settings.
    testing::KeepDefaultSettingsIn(defaults_.path());
  }

  void applicationTitle_data() {
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/local/bin/Morvane"
                                 << "Morvane";
    QTest::newRow("capitals") << "/opt/MORVANE"
                              << "Morvane";
    // The file name is cut at its first dot, not its last: MORVANE.OLD.EXE gives MORVANE, and
    // lowering all but the first letter gives Morvane.
    QTest::newRow("cut before the first dot") << "C:/Tools/MORVANE.OLD.EXE"
                                              << "Morvane";
    QTest::newRow("first letter kept as it is") << "/usr/bin/morVANE"
                                                << "morvane";
    // Only the last part of the path is searched for a dot; a cut over the whole path would end at
    // "/home/a".
    QTest::newRow("dot in a directory") << "/home/a.b/Tool"
                                        << "Tool";
    // The change of case has to work for letters outside ASCII too.
    QTest::newRow("Cyrillic") << "/usr/bin/МОРВАНЕ.exe"
                              << "Морване";
  }
  void applicationTitle() {
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(programFile), title);
  }

  void hints_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortPart");
    QTest::addColumn<QString>("longPart");
    QTest::newRow("two parts") << "Save|Сохранить образ HDD"
                               << "Save"
                               << "Сохранить образ HDD";
    // Without a bar the whole hint serves as both the short and the long part.
    QTest::newRow("no bar") << "Удалить текущий"
                            << "Удалить текущий"
                            << "Удалить текущий";
    // Later bars belong to the long part: "a|b|c" gives "a" and "b|c".
    QTest::newRow("first bar splits") << "a|b|c"
                                      << "a"
                                      << "b|c";
    QTest::newRow("empty short part") << "|long"
                                      << ""
                                      << "long";
  }
  void hints() {
    QFETCH(QString, hint);
    QFETCH(QString, shortPart);
    QFETCH(QString, longPart);
    QCOMPARE(ShortHint(hint), shortPart);
    QCOMPARE(LongHint(hint), longPart);
  }

  void nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    // The filter string holds pairs of description and patterns, parted by bars. The pattern *.*
    // becomes *, because in Qt's matching *.* would leave out names without a dot.
    QTest::newRow("all files") << "All Files (*.*)|*.*" << QStringList{"All Files (*)"};
    QTest::newRow("image") << "HDD (*.hdd)|*.hdd|All Files (*.*)|*.*"
                           << QStringList{"HDD (*.hdd)", "All Files (*)"};
    // The parentheses here hold words, not the patterns, so the description stays whole and the
    // patterns follow in parentheses of their own, with spaces in place of semicolons. Where the
    // description already ends in its patterns, as in "HDD (*.hdd)", they are not added twice.
    QTest::newRow("boot, a description without patterns")
        << "Boot (com, rom, fdd)|*.fdd;*.rom;*.com;*.r0m;*.c0m|All Files (*.*)|*.*"
        << QStringList{"Boot (com, rom, fdd) (*.fdd *.rom *.com *.r0m *.c0m)", "All Files (*)"};
    QTest::newRow("floppies") << "FDD (*.fdd)|*.fdd|All Files (*.*)|*.*"
                              << QStringList{"FDD (*.fdd)", "All Files (*)"};
  }
  void nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(QtNameFilters(filter.toStdString()), qtFilters);
  }

  void question_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void question() {
    QFETCH(bool, yes);
    TQtUserInterface ui(QStringLiteral("Morvane"));
    // The box is still to be opened here, so this must stay a reference: a copy would keep the
    // empty record and miss what is filled in while Ask runs.
    const TSeenBox& box = AnswerNextBox(yes ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(ui.Ask("Внимание!", "Размер файла НЕ соответствует FDD. Применить?"), yes);
    // Fails when no message box appeared; the fields compared below would then be mere initial
    // values.
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Внимание!"));
    QCOMPARE(box.text, QStringLiteral("Размер файла НЕ соответствует FDD. Применить?"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
  }

  // The card's question: Yes and No with No the default, so that Enter keeps
  // the card as it is.
  void questionDefaultNo_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void questionDefaultNo() {
    QFETCH(bool, yes);
    TQtUserInterface ui(QStringLiteral("Morvane"));
    const TSeenBox& box = AnswerNextBox(yes ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(ui.AskDefaultNo("Записать на карту", "Записать card.hdd на /dev/sdz?"), yes);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Записать на карту"));
    QCOMPARE(box.text, QStringLiteral("Записать card.hdd на /dev/sdz?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // This and the order of the arguments are what set the question apart from Ask, whose default
    // is Yes.
    QCOMPARE(box.defaultButton, QMessageBox::No);
  }

  // The save's warnings are a question of their own, which can take a check
  // box below its list.
  void sourceWarningsQuestion() {
    TQtUserInterface ui(QStringLiteral("Morvane"));
    const TSeenBox& box = AnswerNextBox(QMessageBox::No);
    const std::string question =
        "Источники образа:\n\nMBR cf.img: не каталог <b>\n\nЗаписать образ HDD?";
    // An empty offer means that no check box is asked for; No comes back as a cancel of the save.
    QCOMPARE(ui.AnswerSourceWarnings(question, {}), TWarningsAnswer::kCancel);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Внимание!"));
    QCOMPARE(box.text, QtText(question));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
    // The question holds "<b>", which automatic detection could take for markup; as plain text it
    // is shown letter for letter.
    QCOMPARE(box.textFormat, Qt::PlainText);
    QVERIFY(box.isWarningsBox);

    // The question above had no offer and so no check box, so a box is built directly here,
    // without being shown, to see that it keeps one it is given.
    TSourceWarningsBox withCheckBox(QStringLiteral("Источники образа:"));
    withCheckBox.setCheckBox(new QCheckBox(QStringLiteral("флажок")));
    QVERIFY(withCheckBox.checkBox());
  }

  // The offer to raise the diskette count is a check box, unchecked at
  // first; it counts only with Yes.
  void raiseCountOffer_data() {
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("yes");
    // The answer travels as an int, so the table and the comparison need no knowledge of the enum
    // type.
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << false << true << int(TWarningsAnswer::kSave);
    QTest::newRow("checked, Yes") << true << true << int(TWarningsAnswer::kSaveRaisingCount);
    QTest::newRow("checked, No") << true << false << int(TWarningsAnswer::kCancel);
  }
  void raiseCountOffer() {
    QFETCH(bool, check);
    QFETCH(bool, yes);
    QFETCH(int, answer);
    TQtUserInterface ui(QStringLiteral("Morvane"));
    QString offered;
    // Starts as the wrong value, so that the test fails if the action below returns early and
    // never looks at a check box.
    bool checkedAtFirst = true;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // On this return WhenModal rejects whatever is open, and the empty offered text then fails
      // the comparison.
      if (!box || !box->checkBox()) return;
      offered = box->checkBox()->text();
      checkedAtFirst = box->checkBox()->isChecked();
      // The box has to be checked before the click, because the click ends the question and the
      // answer is made from the state at that time.
      box->checkBox()->setChecked(check);
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QCOMPARE(int(ui.AnswerSourceWarnings("Источники образа:", RaiseCountOfferText(42))), answer);
    QCOMPARE(offered, QStringLiteral("Поднять число дискет в MBR до числа FDD (42)"));
    QVERIFY(!checkedAtFirst);
  }

  void dialogTitles() {
    TQtUserInterface ui(QStringLiteral("Morvane"));
    TOpenDialogState state;
    state.title = "Источник MBR";
    QStringList titles;
    for (int i = 0; i < 3; ++i) {
      // The action only reads the title and closes nothing; WhenModal then rejects the dialog,
      // which is why each of the three calls below reports a cancel.
      WhenModal([&titles](QWidget* modal) {
        if (modal) titles << modal->windowTitle();
      });
      if (i == 0) QVERIFY(!ui.RunOpenDialog(state));
      if (i == 1) QCOMPARE(ui.RunSaveDialog(std::string()), std::nullopt);
      if (i == 2) QCOMPARE(ui.RunFloppySaveDialog(std::string()), std::nullopt);
    }
    // Only the first title comes from the caller's state; the save dialogs bring their own in the
    // window's language.
    QCOMPARE(titles, (QStringList{"Источник MBR", "Сохранить образ HDD", "Извлечь дискету"}));
  }

  void notice() {
    // An active window in a corner of the screen must not pull the notice
    // towards itself.
    QWidget corner;
    corner.setGeometry(0, 0, 200, 100);
    corner.show();
    corner.activateWindow();
    // Without this wait the notice could open before the corner window is active, and the test
    // would prove nothing about its pull.
    QVERIFY(QTest::qWaitForWindowActive(&corner));
    TQtUserInterface ui(QStringLiteral("Morvane"));
    const TSeenBox& box = AnswerNextBox(QMessageBox::Ok);
    ui.Notify("Файл записан.");
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Morvane"));
    QCOMPARE(box.text, QStringLiteral("Файл записан."));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Ok);
    // QRect::center rounds to whole pixels, so the centres of two rectangles can differ slightly
    // even when one is centred in the other.
    QVERIFY2(
        std::abs(box.offCentre.x()) <= 2 && std::abs(box.offCentre.y()) <= 2,
        qPrintable(QStringLiteral("off by %1, %2").arg(box.offCentre.x()).arg(box.offCentre.y())));
  }

  // A notice of 255 missing files scrolls its list inside a box that fits
  // on the screen, its OK button in reach, centred.
  void longNoticeScrolls() {
    TQtUserInterface ui(QStringLiteral("Morvane"));
    std::string text = "Файлы из списка НЕ найдены и НЕ открыты:";
    for (int i = 1; i <= 255; ++i)
      text += "\n/home/user/floppies/disk" + std::to_string(i) + ".fdd";
    QRect frame, screen, button;
    bool scrolls = false;
    QString shown;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      frame = box->frameGeometry();
      screen = box->screen()->availableGeometry();
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      // A button's own position is relative to its parent; mapped to global coordinates it can be
      // compared with the screen's rectangle.
      button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
      scrolls = box->findChild<QScrollArea*>() != nullptr;
      shown = box->text();
      ok->click();
    });
    ui.Notify(text);
    QVERIFY(scrolls);
    // The box still reports the full text, all 255 names included, though only part of the list is
    // visible at a time.
    QCOMPARE(shown, QtText(text));
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(frame.x())
                                                    .arg(frame.y())));
    QVERIFY(screen.contains(button));
    const QPoint offCentre = frame.center() - screen.center();
    QVERIFY(std::abs(offCentre.x()) <= 2 && std::abs(offCentre.y()) <= 2);

    // A short notice needs no scroll area.
    scrolls = true;
    // The flag was set to true just before, so an early return here, with no message box open,
    // also fails the check that follows.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      scrolls = box->findChild<QScrollArea*>() != nullptr;
      box->button(QMessageBox::Ok)->click();
    });
    ui.Notify("Файл записан.");
    QVERIFY(!scrolls);
  }

  void errorBox() {
    TQtUserInterface ui(QStringLiteral("Morvane"));
    const TSeenBox& box = AnswerNextBox(QMessageBox::Ok);
    ui.ShowError("File not found.");
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Morvane"));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Ok);
  }

  void openDialogKeepsNameAndFilter() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string first = testing::WriteFixture(dir, "first.fdd", "1");
    const std::string second = testing::WriteFixture(dir, "second.fdd", "2");
    TQtUserInterface ui(QStringLiteral("Morvane"));
    TOpenDialogState state;
    state.filter = "FDD (*.fdd)|*.fdd|All Files (*.*)|*.*";
    state.options.allowMultiSelect = true;
    state.fileName = first;

    QStringList filters, offered;
    // Starts as a mode that neither run below expects.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      filters = dialog->nameFilters();
      mode = dialog->fileMode();
      offered = dialog->selectedFiles();
      // Index 1 is the second filter, "All Files (*)"; value() gives an empty string instead of
      // failing if the list is shorter.
      dialog->selectNameFilter(filters.value(1));
      // Several names go into the dialog's name field quoted and parted by spaces. They are bare
      // names, so they resolve against the dialog's folder, which has to be that of the file
      // offered.
      dialog->selectFile(QStringLiteral("\"first.fdd\" \"second.fdd\""));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
    });
    QVERIFY(ui.RunOpenDialog(state));
    QCOMPARE(filters, (QStringList{"FDD (*.fdd)", "All Files (*)"}));
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QCOMPARE(offered, QStringList{QtFileName(first)});
    QCOMPARE(state.files, (std::vector<std::string>{first, second}));
    // With several files picked, fileName holds the first of them.
    QCOMPARE(state.fileName, first);
    // The kept index counts from one, so the filter at position 1 of the Qt list is stored as 2.
    QCOMPARE(state.filterIndex, 2);

    // A cancel changes nothing; the next run offers the kept filter again.
    QString selectedFilter;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      selectedFilter = dialog->selectedNameFilter();
      mode = dialog->fileMode();
      dialog->reject();
    });
    // Only the option changes between the runs; files, name and filter index stay in the state, so
    // the second run shows what was kept.
    state.options.allowMultiSelect = false;
    QVERIFY(!ui.RunOpenDialog(state));
    QCOMPARE(selectedFilter, QStringLiteral("All Files (*)"));
    // Without multiple selection the dialog also takes the name of a file that does not exist.
    QCOMPARE(mode, QFileDialog::AnyFile);
    QCOMPARE(state.files, (std::vector<std::string>{first, second}));
  }

  void saveDialog() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = QtFileName(testing::WriteFixture(dir, "old.hdd", "old"));
    TQtUserInterface ui(QStringLiteral("Morvane"));
    QStringList filters;
    QString suffix;
    bool asksBeforeReplacing = true;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      // The chosen file exists, the case in which a file dialog that confirms replacing would put
      // a question of its own on accept.
      dialog->selectFile(existing);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
    });
    QCOMPARE(ui.RunSaveDialog(std::string()), std::optional<std::string>(CoreFileName(existing)));
    QCOMPARE(filters, (QStringList{"HDD (*.hdd)", "Все файлы (*)"}));
    QCOMPARE(suffix, QStringLiteral("hdd"));
    QVERIFY(!asksBeforeReplacing);

    // The next save offers the last name; a cancel gives nothing.
    QStringList offered;
    // The same ui object has to be used again: it was given no settings, so the last name lives
    // only in it. The empty argument to the save dialog asks for that name.
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      offered = dialog->selectedFiles();
      dialog->reject();
    });
    QCOMPARE(ui.RunSaveDialog(std::string()), std::nullopt);
    QCOMPARE(offered, QStringList{existing});
  }

 private:
  // What a message box showed when the test answered it.
  struct TSeenBox {
    bool seen = false;
    QString title;
    QString text;
    // An icon that no test here expects, so that an unfilled record cannot pass for a box without
    // an icon.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QPoint offCentre;  // of the box's centre from the screen's
    Qt::TextFormat textFormat = Qt::AutoText;
    bool isWarningsBox = false;
  };

  // Answers the next message box with the button and records what it showed.
  const TSeenBox& AnswerNextBox(QMessageBox::StandardButton answer) {
    // The record is shared by all tests and must be cleared, or a box seen earlier would make up
    // for one that never opened.
    seenBox_ = TSeenBox();
    WhenModal([this, answer](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // The cast also gives null when no widget is modal; seen then stays false.
      if (!box) return;
      seenBox_.seen = true;
      seenBox_.title = box->windowTitle();
      seenBox_.text = box->text();
      seenBox_.icon = box->icon();
      seenBox_.buttons = box->standardButtons();
      // Turns the default button's pointer into its enum value, which the tests can compare.
      seenBox_.defaultButton = box->standardButton(box->defaultButton());
      seenBox_.textFormat = box->textFormat();
      seenBox_.isWarningsBox = qobject_cast<TSourceWarningsBox*>(box) != nullptr;
      seenBox_.offCentre =
          box->frameGeometry().center() - box->screen()->availableGeometry().center();
      // The click comes last, since it ends the box's event loop; position and texts are read
      // while the box is still on the screen.
      box->button(answer)->click();
    });
    // The reference stays valid as long as the test object, but the next call of this method
    // overwrites what it shows.
    return seenBox_;
  }

  // Runs the action on the modal widget that the code under test is about to
  // open; the queued call is handled inside that widget's own event loop.
  void WhenModal(std::function<void(QWidget*)> action) {
    // Call this before the code that opens the widget, which blocks until it is closed. Actions
    // often capture the test's locals by reference, so the widget has to open while those locals
    // are still alive.
    QMetaObject::invokeMethod(
        this,
        [action] {
          // Null when nothing modal is open, so each action has to check what it is given.
          QWidget* modal = QApplication::activeModalWidget();
          action(modal);
          // Never leave a test waiting in a box the action did not close.
          if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The active widget was looked up afresh because the action has usually closed the
            // first one. Rejecting makes the blocked call return, so a failure shows up in the
            // test's checks instead of as a hang.
            dialog->done(QDialog::Rejected);
          }
        },
        Qt::QueuedConnection);
  }

  TSeenBox seenBox_;
  QTemporaryDir defaults_;
};

// Creates the QApplication that the widgets need and runs the tests. The class with Q_OBJECT is
// declared in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(UiPartsTest)
#include "ui_parts_test.moc"
