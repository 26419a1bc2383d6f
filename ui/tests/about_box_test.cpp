/*
 * Checks the about box as a user meets it: its fixed size, texts and layout, its keyboard
 * handling, where it appears and how a modal run ends. Qt Test calls init() and cleanup() around
 * each test function and each data row, so every case works on a newly built box that is already
 * on the screen. The language is set once before them all, since the expected texts are Russian.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "ui/about_box.h"
#include "ui/window_language.h"

using morvane::TAboutBox;

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { morvane::UseWindowLanguage(morvane::TLanguage::kRussian); }
  void init() {
    box_ = std::make_unique<TAboutBox>();
    box_->show();
    QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
  }
  void cleanup() { box_.reset(); }

  void settings() {
    QCOMPARE(box_->objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box_->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box_->size(), QSize(298, 218));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(box_->minimumSize(), box_->maximumSize());
    QVERIFY(!(box_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(box_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(box_->windowFlags() & Qt::WindowCloseButtonHint);
  }

  void texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("ProductName") << "ProductName"
                                 << "Product Name: Morvane для Вектор-06Ц";
    QTest::newRow("Version") << "Version"
                             << "Version 0.4 27.09.2018г.";
    QTest::newRow("Copyright") << "Copyright"
                               << "Copyright";
    QTest::newRow("Comments")
        << "Comments"
        << "Comments: Версия для тестирования основных функций создания образа HDD-диска.";
    QTest::newRow("ProgramIcon holds no picture") << "ProgramIcon"
                                                  << "";
  }
  void texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto* label = box_->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QVERIFY(label->pixmap().isNull());
    // Every text lies inside the sunken panel, whole.
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Panel1"));
    // A label's geometry is in its parent's coordinates, so it is compared with the panel's rect()
    // and not with the panel's own geometry.
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    // Asks how tall the text becomes at the label's present width; a smaller label would cut off
    // its last line.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
  }

  void places_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("minimumWidth");
    QTest::newRow("Panel1") << "Panel1" << QPoint(8, 8) << 281;
    QTest::newRow("ProgramIcon") << "ProgramIcon" << QPoint(8, 8) << 65;
    QTest::newRow("ProductName") << "ProductName" << QPoint(88, 8) << 158;
    QTest::newRow("Version") << "Version" << QPoint(88, 48) << 62;
    QTest::newRow("Copyright") << "Copyright" << QPoint(8, 80) << 0;
    QTest::newRow("Comments") << "Comments" << QPoint(8, 104) << 241;
    QTest::newRow("OKButton") << "OKButton" << QPoint(120, 178) << 65;
  }
  void places() {
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(int, minimumWidth);
    auto* control = box_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), topLeft);
    QVERIFY(control->width() >= minimumWidth);
  }

  void wrappedLabelsTakeTwoLines_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("ProductName") << "ProductName";
    QTest::newRow("Version") << "Version";
    QTest::newRow("Comments") << "Comments";
  }
  void wrappedLabelsTakeTwoLines() {
    QFETCH(QString, name);
    auto* label = box_->findChild<QLabel*>(name);
    QVERIFY(label->wordWrap());
    QVERIFY(label->height() >= 2 * label->fontMetrics().height());
  }

  void okButtonIsDefaultAndHasFocus() {
    auto* ok = box_->findChild<QPushButton*>("OKButton");
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    box_->activateWindow();
    // The application has no focus widget until one of its windows is active, so the focus check
    // has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
    QCOMPARE(QApplication::focusWidget(), ok);
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    // A plain QDialog rejects on Escape; this row requires the box to stay open instead.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    box_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
    // -1 is neither Accepted (1) nor Rejected (0), so finding it unchanged after Escape shows that
    // the key did not finish the dialog.
    box_->setResult(-1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(box_->isVisible(), !closes);
    QCOMPARE(box_->result(), closes ? int(QDialog::Accepted) : -1);
  }

  void spaceBarPressesOk() {
    box_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!box_->isVisible());
    QCOMPARE(box_->result(), int(QDialog::Accepted));
  }

  void closeBoxCloses() {
    // A new dialog's result is already 0, the value of Rejected; without this marker the last
    // check would pass even if closing set no result.
    box_->setResult(-1);
    QVERIFY(box_->close());
    QVERIFY(!box_->isVisible());
    QCOMPARE(box_->result(), int(QDialog::Rejected));
  }

  void firstShownInTheScreensMiddle() {
    // Allows 2 pixels each way, as both centres are rounded to whole pixels.
    const QRect screen = box_->screen()->availableGeometry();
    const QPoint offset = box_->geometry().center() - screen.center();
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
  }

  void shownAgainWhereItWasLeft() {
    // Moved as the user moves it, through its window rather than by a call.
    box_->windowHandle()->setPosition(17, 23);
    // The window system may apply the move later, so the position is polled rather than read once.
    QTRY_COMPARE(box_->geometry().topLeft(), QPoint(17, 23));
    box_->hide();
    box_->show();
    QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
    QCOMPARE(box_->geometry().topLeft(), QPoint(17, 23));
  }

  void modalShowingEndsWithEnter() {
    // init() has already shown the box without modality; it is hidden so that exec() shows it
    // again as a modal one.
    box_->hide();
    bool wasModal = false;
    // exec() blocks until the box closes, so the key presses are queued beforehand and run inside
    // its event loop.
    QMetaObject::invokeMethod(
        this,
        [&] {
          wasModal = QApplication::activeModalWidget() == box_.get();
          QTest::keyClick(box_.get(), Qt::Key_Escape);
          // Return is sent only if Escape left the box open. Had Escape closed it, exec() would
          // return Rejected and the comparison below would fail.
          if (box_->isVisible()) QTest::keyClick(box_.get(), Qt::Key_Return);
          // -2 differs from Accepted, so this way out ends the loop but still fails the test.
          if (box_->isVisible()) box_->done(-2);  // never leave the test hanging
        },
        Qt::QueuedConnection);
    QCOMPARE(box_->exec(), int(QDialog::Accepted));
    QVERIFY(wasModal);
  }

 private:
  std::unique_ptr<TAboutBox> box_;
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
