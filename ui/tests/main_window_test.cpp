/*
 * Drives the main window with key, mouse, drag and window events and checks what it shows and
 * which bytes it writes. Before each test init() opens a window in a temporary directory with four
 * known source files. A test then queues answers, sends the event and compares the grid, the
 * controls, the status panels and the written files. Open dialogs, questions and notices go
 * through ui_ and appear in Log(); save names, save warnings and errors go through dialogs_, which
 * has its own log. Answers must be queued before the event, because a command asks for them while
 * the event is still being handled. Expected images are put together by the helpers below from the
 * same source bytes.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "disk/boot_record_template.h"
#include "fixture_files.h"
#include "table/source_table.h"
#include "testing/floppy_maker.h"
#include "testing/scripted_user_interface.h"
#include "ui/about_box.h"
#include "ui/help_guide.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/source_grid.h"
#include "ui/window_language.h"
#include "ui/window_settings.h"
#include "window_fixture.h"

using namespace morvane;
using morvane::testing::BootRecordBytes;
using morvane::testing::PatternBytes;
using morvane::testing::ReadFixture;
using morvane::testing::WriteFixture;

namespace {

// An image is these three areas in a row, the last repeated once per floppy. Two floppies give
// 1024 + 40960 + 2 * 803840 = 1649664 bytes, and slot 1 starts at offset 41984.
constexpr qsizetype kMbrArea = 1024;
constexpr qsizetype kBootArea = 40960;
constexpr qsizetype kSlot = 803840;

// The label of a step is red until its source is chosen and green from then on; New turns it red
// again.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// These are whole lines of the scripted log: "open", "ask" or "notify", a space, then the filter
// or the text. A filter is a row of "caption|patterns" pairs, so a changed order of pairs fails
// the comparison too.
const std::string kMbrFilter = "Все файлы (*.*)|*.*";
const std::string kBootFilter =
    "Boot (com, rom, fdd)|*.fdd;*.rom;*.com;*.r0m;*.c0m|Все файлы (*.*)|*.*";
const std::string kFddFilter = "FDD (*.fdd)|*.fdd|Все файлы (*.*)|*.*";
const std::string kAskNew =
    "ask Новый образ HDD: Были сделаны изменения, они НЕ вступят в силу. Очистить таблицу?";
const std::string kAskExit =
    "ask Выход из программы: Были сделаны изменения, они НЕ вступят в силу. Выйти из программы?";
const std::string kOpenFilter = "HDD (*.hdd)|*.hdd|Список FDD (*.txt)|*.txt|Все файлы (*.*)|*.*";
const std::string kAskOpen =
    "ask Открыть образ HDD: Были сделаны изменения, они НЕ вступят в силу. Очистить таблицу?";
// The notice of a save that lacks one of the three steps. It comes before any save dialog, so
// dialogs_ must show nothing new when this line is logged.
const std::string kNotAllComponents = "notify В образ добавлены НЕ все компоненты!";

using Lines = std::vector<std::string>;

// A floppy image whose boot record matches the template, with the start
// address 0100h.
QByteArray BootFloppy(qsizetype size) {
  // The size must be at least that of the template, which is written over the first bytes without
  // a check. The directory keeps its pattern bytes, so this floppy serves as a boot source and not
  // as a slot that a save should accept without a warning.
  QByteArray bytes = PatternBytes(size, 5);
  for (std::size_t i = 0; i < BootRecordTemplate.size(); ++i) {
    bytes[static_cast<qsizetype>(i)] = static_cast<char>(BootRecordTemplate[i]);
  }
  // Byte 1 is the high byte of the start address: 0x01 reads as 0100h, and a test that puts 0xC3
  // here expects C300h. It must be set after the template is copied, or the copy would overwrite
  // it.
  bytes[1] = 0x01;
  return bytes;
}

// The boot area built around an OS file: record, 96 zero bytes, the file,
// 0xE5 up to 40960 bytes.
QByteArray OsBootArea(const QByteArray& os, std::uint8_t startHigh) {
  // The KiB that load the record, the zeros and the whole file.
  const std::vector<std::uint8_t> record =
      BootRecordBytes(startHigh, static_cast<std::uint8_t>((os.size() + 128 + 1023) / 1024));
  // The size is rounded up to whole KiB: 1000 + 128 + 1023 = 2151, and 2151 / 1024 gives 2. The
  // 128 counts the record together with the 96 zeros, so the file may hold at most 40960 - 128 =
  // 40832 bytes.
  QByteArray area = QByteArray(reinterpret_cast<const char*>(record.data()),
                               static_cast<qsizetype>(record.size())) +
                    QByteArray(96, '\0') + os;
  // Pads to the fixed area size. The sum must not be over kBootArea already, since the padding
  // length would then be negative.
  return area + QByteArray(kBootArea - area.size(), '\xE5');
}

// A floppy of pattern bytes with an empty directory and nothing but E5h
// beyond its slot, so that a save finds nothing the image would lose.
QByteArray ClearFloppy(qsizetype size, int seed) {
  // The same size and seed give the same bytes each time, so a test can compare an image with the
  // array and need not read the fixture back.
  QByteArray bytes = PatternBytes(size, seed);
  // The directory is the 4096 bytes right after the boot area. Pattern bytes there would read as
  // entries, and the save could then have something to warn about that these tests do not answer.
  bytes.replace(kBootArea, 4096, QByteArray(4096, '\xE5'));
  // A slot holds the floppy's bytes from 40960 up to 844800. A floppy of 849920 bytes has 5120
  // bytes beyond that, which no image can keep, so they are filled with E5h. One of 819200 bytes
  // ends before the limit and skips this step.
  if (size > kBootArea + kSlot) {
    bytes.replace(kBootArea + kSlot, size - kBootArea - kSlot,
                  QByteArray(size - kBootArea - kSlot, '\xE5'));
  }
  return bytes;
}

// The slot an image should hold for a floppy: its bytes after the boot area, cut or padded to one
// slot. A floppy of 819200 bytes gives 778240 bytes and 25600 of E5h; one of 849920 bytes fills
// the slot and loses its last 5120.
QByteArray Slot(const QByteArray& fdd) {
  QByteArray slot = fdd.mid(kBootArea, kSlot);
  return slot + QByteArray(kSlot - slot.size(), '\xE5');
}

}  // namespace

// Each test works on the window, the two scripted answerers and the temporary directory of the
// base class, which are made anew for it. QObject has to stay the first base, because moc requires
// that of a class with several bases.
class MainWindowTest : public QObject, protected testing::TWindowFixture {
  Q_OBJECT

 private slots:
  // Runs once, before the first window is opened. The expected texts in this class are the Russian
  // ones, so the language has to be set before a window builds its menus and labels.
  void initTestCase() {
    // The window's own texts, in Russian.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    KeepSettingsApart();
  }
  // Qt Test calls init() before and cleanup() after every test function, and for a data-driven one
  // around each row of its table. No test may therefore count on a file or a choice left by
  // another.
  void init();
  void cleanup();

  void startState();
  // A slot whose name ends in _data fills the table for the slot of the same name without the
  // ending, which then runs once per row. Renaming one without the other leaves QFETCH with no
  // data.
  void controlPlaces_data();
  void controlPlaces();
  void progressBarFollowsTheWindow();
  void gridColumns_data();
  void gridColumns();
  void actions_data();
  void actions();
  void menusAndToolBar();
  void chooseAndSave_data();
  void chooseAndSave();
  void saveNeedsAllThreeSteps();
  void openDeleteSave();
  void openRefusesWhatItCannotRead();
  void saveCancelled();
  void newCommand_data();
  void newCommand();
  void newLeavesTheOtherControls();
  void exitCommand_data();
  void exitCommand();
  void closingByTheFrame_data();
  void closingByTheFrame();
  void saveListOptionGovernsNamesOnly();
  void windowShortcuts_data();
  void windowShortcuts();
  void gridKeys_data();
  void gridKeys();
  void currentRowRules();
  void pressAndDragKeepsTheCurrentRow_data();
  void pressAndDragKeepsTheCurrentRow();
  void moveRows_data();
  void moveRows();
  void onlyThisGridsRowsAreDropped();
  void doubleClickActsOnTheCurrentRow();
  void shrinkMakesTheClosingRowCurrent();
  void rightClickKeepsTheCurrentRow();
  void startAddressBoxFollowsBothWays();
  void statusBarHints_data();
  void statusBarHints();
  void menuHints();
  void aboutBox();
  void failingSaveShowsTheErrorBox();
  void refusedSaveShowsANotice();
  void listThatCannotBeWrittenRefusesTheSave();
  void nothingChangesDuringAWrite();
  void closeDuringAWriteWaitsForItsEnd();
  void captionNamesTheImage();
  void outsideChangeIsToldAndAskedBeforeASave();
  void openTellsWhatItOpened();
  void listWithoutItsFloppiesHoldsNoImage();
  void fileOnTheCommandLine_data();
  void fileOnTheCommandLine();
  void dialogTitles();
  void moveActionsWhereTheRowCanMove_data();
  void moveActionsWhereTheRowCanMove();
  void guideIsBundled();
  void tabOrder();
  void keyboardReachesEverything();

 private:
  // Finds a child of the window by type and object name. A missing name ends the whole test
  // program, so callers use the result without a null check. The pointer belongs to the window and
  // is dead once window_ is reset.
  template <typename T>
  T* Control(const char* name) const {
    T* control = window_->findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  // The status bar has three panels: 0 shows the hint of what is under the pointer, 1 the count of
  // floppies, 2 the outcome of the last command.
  QLabel* Panel(int i) const {
    return Control<QLabel>(qPrintable(QStringLiteral("StatusPanel%1").arg(i)));
  }
  int CurrentRow() const { return Grid()->currentIndex().row(); }
  // Drags the FDD row `from` over the grid and drops it on row `onto`, as the
  // system delivers it; true when the grid took the drop.
  bool DropRow(int from, int onto) {
    // The cast is unchecked and relies on the window's grid being a TSourceGrid.
    auto* grid = static_cast<TSourceGrid*>(Grid());
    // The events keep only a plain pointer to the data, so it has to live until the drop has been
    // delivered.
    const std::unique_ptr<QMimeData> data(grid->RowDragData(from));
    const QPoint at = CellCentre(onto, 1);
    QDragEnterEvent enter(CellCentre(from, 1), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    // A refused enter ends the drag, as no move or drop would follow it in a real one. Sending
    // them anyway would test a sequence that the system does not produce.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    return move.isAccepted() && drop.isAccepted();
  }
  // The file names of the FDD rows, in order.
  QStringList FddOrder() const {
    // The last row is the closing "+FDD" row, which holds no file, so the loop stops one before
    // it. With two floppies there are 6 rows, and rows 3 and 4 are read.
    QStringList names;
    for (int row = kFirstFddRow; row < Grid()->model()->rowCount() - 1; ++row) {
      names << Cell(row, 1);
    }
    return names;
  }
  // A double click as the system delivers it: press, release, the double
  // click proper (the second press) and its release.
  void DoubleClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton);
  // A right click as the system delivers it: the press, the context menu
  // event that it brings, the release.
  void RightClickCell(int row, int column);
  // MBR, an OS boot file and two floppies; returns their bytes.
  void ChooseEverything();

  // Owned by the test and not by the window, which gets only a plain pointer. The box therefore
  // has to outlive the window; cleanup() keeps that order.
  std::unique_ptr<TAboutBox> about_;
  // The bytes written to the source files and, below, the full names of those files. Each pair is
  // set together in init(); a test that rewrites a file must not compare an image with the old
  // array.
  QByteArray mbr_, os_, floppyA_, floppyB_;
  std::string mbrName_, osName_, floppyAName_, floppyBName_;
};

void MainWindowTest::init() {
  // The box is created inside the callback, where the window it is handed to is at hand. Without
  // it the About command would show a box that the test cannot reach.
  OpenWindow([this](TMainWindow& window) {
    about_ = std::make_unique<TAboutBox>();
    window.SetAboutBox(about_.get());
  });
  // A failed check inside OpenWindow() returns only from that function. Without this line init()
  // would go on to use a window or a directory that may not be there.
  if (QTest::currentTestFailed()) return;

  mbr_ = PatternBytes(2048, 1);
  os_ = PatternBytes(1000, 2);
  // The two sizes lie on either side of one slot: the first floppy is shorter than its slot and
  // gets padded, the second is longer and gets cut. Together they cover both paths of the writer.
  floppyA_ = ClearFloppy(819200, 3);
  floppyB_ = ClearFloppy(849920, 4);
  mbrName_ = WriteFixture(*dir_, "mbr.img", mbr_);
  osName_ = WriteFixture(*dir_, "os.rom", os_);
  floppyAName_ = WriteFixture(*dir_, "a.fdd", floppyA_);
  floppyBName_ = WriteFixture(*dir_, "b.fdd", floppyB_);
}

void MainWindowTest::cleanup() {
  // The window goes first because it still points to the about box. Leaving this to the
  // destructors would reverse the order: members of this class are destroyed before those of its
  // base, and window_ is one of the base's.
  window_.reset();
  about_.reset();
  CloseWindow();
}

void MainWindowTest::DoubleClickCell(int row, int column, Qt::MouseButton button) {
  // The point is taken once, before the first click, so all the events hit the same spot even if
  // the first one changes the current row. The cell must be in view, as visualRect() gives
  // viewport coordinates.
  const QPoint centre = Grid()->visualRect(Grid()->model()->index(row, column)).center();
  QTest::mouseClick(Grid()->viewport(), button, {}, centre);
  QTest::mouseDClick(Grid()->viewport(), button, {}, centre);
  QTest::mouseRelease(Grid()->viewport(), button, {}, centre);
}

void MainWindowTest::RightClickCell(int row, int column) {
  QWidget* viewport = Grid()->viewport();
  const QPoint centre = Grid()->visualRect(Grid()->model()->index(row, column)).center();
  QTest::mousePress(viewport, Qt::RightButton, {}, centre);
  // The event is built by hand and sent between press and release, so that the menu opens while
  // the button is still down. It carries the point in viewport and in screen coordinates, which
  // have to name the same spot.
  QContextMenuEvent popup(QContextMenuEvent::Mouse, centre, viewport->mapToGlobal(centre));
  QCoreApplication::sendEvent(viewport, &popup);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, centre);
}

void MainWindowTest::ChooseEverything() {
  // Leaves six rows (header, MBR, boot, two floppies, closing row), a modified table and three
  // "open" lines in Log(). Tests that count log lines or rows afterwards build on these numbers.
  Choose(kMbrRow, {mbrName_});
  Choose(kBootRow, {osName_});
  Choose(kFirstFddRow, {floppyAName_, floppyBName_});
}

void MainWindowTest::startState() {
  QCOMPARE(window_->objectName(), QStringLiteral("HddFdd"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  // The client area below the menu bar is 730 x 476.
  QCOMPARE(window_->width(), 730);
  QCOMPARE(window_->height() - window_->menuBar()->height(), 476);
  QCOMPARE(window_->minimumWidth(), 714);
  // The window's height includes the menu bar, whose height depends on the style and the font. It
  // is taken off so that the numbers describe the client area alone.
  QCOMPARE(window_->minimumHeight() - window_->menuBar()->height(), 454);

  QAbstractItemModel* grid = Grid()->model();
  QCOMPARE(grid->rowCount(), 4);
  QCOMPARE(grid->columnCount(), 4);
  QCOMPARE(Cell(0, 1), QStringLiteral("Файл источник"));
  QCOMPARE(Cell(0, 3), QStringLiteral("Содержимое"));
  const QStringList tags{"", "MBR", "Boot", "+FDD"};
  // The header row has titles in columns 1 and 3, checked above, so the loop leaves those two
  // cells out for row 0 and still checks that column 2 is empty there.
  for (int row = 0; row < 4; ++row) {
    QCOMPARE(Cell(row, 0), tags[row]);
    if (row > 0) QCOMPARE(Cell(row, 1), QString());
    QCOMPARE(Cell(row, 2), QString());
    if (row > 0) QCOMPARE(Cell(row, 3), QString());
  }
  QCOMPARE(Grid()->columnWidth(0), 60);
  QCOMPARE(Grid()->columnWidth(1), 161);
  QCOMPARE(Grid()->columnWidth(2), 283);
  QCOMPARE(Grid()->rowHeight(0), 24);
  QCOMPARE(Grid()->rowHeight(1), 25);
  QCOMPARE(Grid()->rowHeight(2), 24);
  QCOMPARE(Grid()->rowHeight(3), 24);
  // The MBR row is current at the start, in the file name column. Row 0 is the header and column 0
  // the tags, and neither can be current.
  QCOMPARE(Grid()->currentIndex(), grid->index(1, 1));

  for (const char* name : {"Label1", "Label2", "Label3"}) {
    auto* label = Control<QLabel>(name);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), kRed);
  }
  QCOMPARE(Control<QLabel>("Label1")->text(), QStringLiteral("1. Указать источник MBR"));
  QCOMPARE(Control<QLabel>("Label2")->text(), QStringLiteral("2. Указать источник BOOT"));
  QCOMPARE(Control<QLabel>("Label3")->text(), QStringLiteral("3. Выбрать образы FDD"));
  QCOMPARE(Control<QLabel>("Label4")->text(), QStringLiteral("Старт адрес:"));

  auto* address = Control<QComboBox>("CBox_Adr");
  QVERIFY(!address->isEnabled());
  QVERIFY(address->isEditable());
  QCOMPARE(address->currentText(), QStringLiteral("0100h"));
  QCOMPARE(address->currentIndex(), 1);
  QCOMPARE(address->count(), 2);
  QCOMPARE(address->itemText(0), QStringLiteral("0000h"));
  QCOMPARE(address->itemText(1), QStringLiteral("0100h"));
  // A default-constructed state has to match what the box shows, which is the text 0100h with item
  // 1. If one default changes alone, the window and its state disagree from the first moment.
  QCOMPARE(window_->StartAddress(), TStartAddressBox{});

  auto* list = Control<QCheckBox>("CBox1");
  auto* namesOnly = Control<QCheckBox>("CBox2");
  QCOMPARE(list->text(), QStringLiteral("Сохранить Список FDD"));
  QCOMPARE(namesOnly->text(), QStringLiteral("Только имя файла FDD"));
  QVERIFY(list->isChecked());
  QVERIFY(namesOnly->isChecked());
  QVERIFY(namesOnly->isEnabled());

  auto* progress = Control<QProgressBar>("PrBar");
  QCOMPARE(progress->minimum(), 0);
  QCOMPARE(progress->maximum(), 100);
  QCOMPARE(progress->value(), 0);
  for (int i = 0; i < 3; ++i) QCOMPARE(Panel(i)->text(), QString());
  QCOMPARE(Panel(0)->width(), 300);
  QCOMPARE(Panel(1)->width(), 100);
  QCOMPARE(Panel(2)->width(), 300);
  QCOMPARE(Control<QStatusBar>("StatusBar")->height(), 27);

  QCOMPARE(QApplication::focusWidget(), Grid());
  QVERIFY(!window_->Table().Modified());
  QVERIFY(Log().empty());

  // Centred on the desktop.
  const QPoint offCentre =
      window_->frameGeometry().center() - window_->screen()->virtualGeometry().center();
  // The centre is that of all screens joined, not of one screen. Two pixels are allowed because
  // halving an odd width or height rounds.
  QVERIFY(std::abs(offCentre.x()) <= 2 && std::abs(offCentre.y()) <= 2);
}

// The places are in client area coordinates at the starting size. The progress bar ends at 432 +
// 17 = 449, and the status bar's 27 pixels below it make up the 476 of the client area.
void MainWindowTest::controlPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");  // an empty size: only the top-left corner counts
  // The grid shares its place with the file list below it.
  QTest::newRow("SourceSplitter") << "SourceSplitter" << QRect(8, 40, 537, 385);
  QTest::newRow("Label1") << "Label1" << QRect(552, 72, 0, 0);
  QTest::newRow("Label2") << "Label2" << QRect(552, 96, 0, 0);
  QTest::newRow("Label3") << "Label3" << QRect(552, 120, 0, 0);
  QTest::newRow("Label4") << "Label4" << QRect(552, 194, 0, 0);
  QTest::newRow("CBox1") << "CBox1" << QRect(552, 240, 177, 17);
  QTest::newRow("CBox2") << "CBox2" << QRect(552, 264, 177, 25);
  QTest::newRow("PrBar") << "PrBar" << QRect(0, 432, 729, 17);
  QTest::newRow("ToolBar1") << "ToolBar1" << QRect(0, 0, 730, 30);
}

void MainWindowTest::controlPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  auto* control = Control<QWidget>(qPrintable(name));
  // Labels size themselves by their text, which depends on the font, so their rows give a size of
  // zero and only the corner is compared.
  if (place.size().isEmpty()) {
    QCOMPARE(control->pos(), place.topLeft());
  } else {
    QCOMPARE(control->geometry(), place);
  }
  // Nothing sticks out of the client area.
  QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
  // The address box is compared by corner and width only, outside the table, because its height
  // follows the style.
  auto* address = Control<QComboBox>("CBox_Adr");
  QCOMPARE(address->pos(), QPoint(648, 192));
  QCOMPARE(address->width(), 73);
}

void MainWindowTest::progressBarFollowsTheWindow() {
  const int gridHeight = Grid()->height();
  // The window grows by 170 in width and 100 in height, and the expected numbers follow: the bar's
  // top goes from 432 to 532, its width from 729 to 899, the right column from 552 to 722.
  window_->resize(900, window_->height() + 100);
  QTRY_COMPARE(Control<QProgressBar>("PrBar")->geometry(), QRect(0, 532, 899, 17));
  // The two places have different origins: the bar is measured from the client area and the status
  // bar from the window, which starts a menu bar higher. QRect::bottom() is the last pixel inside,
  // hence the + 1: 532 + 17 = 549.
  QCOMPARE(Control<QProgressBar>("PrBar")->geometry().bottom() + 1,
           Control<QStatusBar>("StatusBar")->geometry().top() - window_->menuBar()->height());
  // The grid's place keeps its corner and takes the window's growth in both
  // directions; the grid takes the height, the file list keeps its own. The
  // controls at the right move with the window's right edge.
  QCOMPARE(Control<QWidget>("SourceSplitter")->geometry(), QRect(8, 40, 707, 485));
  // The splitter gains 100 pixels, from 385 to 485, and the grid takes them all. Sharing them with
  // the file list would break the rule that the list keeps its height.
  QCOMPARE(Grid()->height(), gridHeight + 100);
  QCOMPARE(Control<QCheckBox>("CBox1")->geometry(), QRect(722, 240, 177, 17));
  QCOMPARE(Control<QComboBox>("CBox_Adr")->pos(), QPoint(818, 192));
  for (const char* name : {"Label1", "Label2", "Label3", "Label4", "CBox2"}) {
    QVERIFY2(Control<QWidget>(name)->x() == 722, name);
  }
  // Back at the starting size everything is where it started.
  window_->resize(730, window_->height() - 100);
  // QTRY waits for the layout, which may follow the resize only after events are handled. Once the
  // first place is right the others can be compared at once.
  QTRY_COMPARE(Control<QWidget>("SourceSplitter")->geometry(), QRect(8, 40, 537, 385));
  QCOMPARE(Control<QCheckBox>("CBox1")->geometry(), QRect(552, 240, 177, 17));
  QCOMPARE(Control<QComboBox>("CBox_Adr")->pos(), QPoint(648, 192));
}

void MainWindowTest::gridColumns_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("scrollsSideways");
  // At the starting size the first three columns keep their widths and the
  // contents column its least; from 1000 pixels on every column shows whole.
  QTest::newRow("starting size") << 730 << true;
  QTest::newRow("1000 pixels") << 1000 << false;
  QTest::newRow("1300 pixels") << 1300 << false;
}

void MainWindowTest::gridColumns() {
  QFETCH(int, width);
  QFETCH(bool, scrollsSideways);
  // An opened image: its boot area has the longest words of the column.
  ChooseEverything();
  // The save comes first for two reasons: it makes the image to open, and it clears the modified
  // mark, so that Ctrl+O goes to the dialog without a question.
  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  ui_->PickFiles({imageName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QVERIFY(Cell(kBootRow, 3).startsWith("образ HDD, адрес 0100h"));
  window_->resize(width, window_->height());
  QTRY_COMPARE(window_->width(), width);
  // The grid takes the whole growth of the window: 537 + 1000 - 730 = 807 at 1000 pixels.
  QTRY_COMPARE(Grid()->width(), 537 + width - 730);
  QCOMPARE(Grid()->columnWidth(0), 60);
  QCOMPARE(Grid()->columnWidth(1), 161);
  QCOMPARE(Grid()->columnWidth(2), 283);
  const int viewport = Grid()->viewport()->width();
  const int contents = Grid()->columnWidth(3);
  // The contents column takes what the others leave, and never less than
  // enough for a few words.
  QCOMPARE(contents, std::max(240, viewport - 504));
  QCOMPARE(Grid()->horizontalScrollBar()->maximum() > 0, scrollsSideways);
  if (!scrollsSideways) {
    // The longest cell of the column fits it, so nothing hides behind an
    // ellipsis.
    int longest = 0;
    for (int row = 1; row < Grid()->model()->rowCount(); ++row) {
      longest = std::max(longest, Grid()->fontMetrics().horizontalAdvance(Cell(row, 3)));
    }
    // The 8 pixels stand for the space a cell keeps around its text. A zero for the longest text
    // would mean that nothing was measured, and the comparison would then pass without a reason.
    QVERIFY2(longest > 0 && longest + 8 <= contents,
             qPrintable(QStringLiteral("%1 in %2").arg(longest).arg(contents)));
  }
  // Every cell's whole text is in its tooltip, however narrow its column; the
  // directory of an image's row is the image and its area, told in words.
  const QAbstractItemModel* grid = Grid()->model();
  QCOMPARE(grid->index(kBootRow, 1).data(Qt::ToolTipRole).toString(),
           QStringLiteral("os.rom\nBoot образа ") + QtFileName(imageName));
  QCOMPARE(grid->index(kBootRow, 2).data(Qt::ToolTipRole).toString(),
           QStringLiteral("Boot образа ") + QtFileName(imageName));
  QCOMPARE(grid->index(kBootRow, 3).data(Qt::ToolTipRole).toString(),
           grid->index(kBootRow, 3).data().toString());
}

void MainWindowTest::actions_data() {
  // The names are object names, through which the tests find the actions. An empty QKeySequence
  // says that the action must have no shortcut, so adding one to Exit, for example, fails its row.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QKeySequence>("shortcut");
  QTest::addColumn<QString>("tooltip");
  QTest::addColumn<QString>("statusTip");
  QTest::newRow("FileNew1") << "FileNew1"
                            << "&New" << QKeySequence("Ctrl+N") << "New"
                            << "Create a new file";
  QTest::newRow("FileOpen1") << "FileOpen1"
                             << "&Open" << QKeySequence("Ctrl+O") << "Open"
                             << "Open a file";
  QTest::newRow("FileSave1") << "FileSave1"
                             << "&Save" << QKeySequence("Ctrl+S") << "Save"
                             << "Сохранить образ HDD";
  QTest::newRow("FileSaveAs1") << "FileSaveAs1"
                               << "Save &As..." << QKeySequence() << "Save As"
                               << "Save current file with different name";
  QTest::newRow("FileExit1") << "FileExit1"
                             << "E&xit" << QKeySequence() << "Exit"
                             << "Exit application";
  QTest::newRow("HelpAbout1") << "HelpAbout1"
                              << "&About..." << QKeySequence() << "About"
                              << "Displays program information, version number, and copyright";
  QTest::newRow("N2") << "N2"
                      << "Вставить" << QKeySequence(Qt::Key_Insert) << "Вставить/Добавить"
                      << "Вставить/Добавить";
  QTest::newRow("N3") << "N3"
                      << "Удалить" << QKeySequence(Qt::Key_Delete) << "Удалить текущий"
                      << "Удалить текущий";
  QTest::newRow("MoveFddUp") << "MoveFddUp"
                             << "Переместить вверх" << QKeySequence("Ctrl+Up") << "Вверх"
                             << "Переместить образ FDD на строку выше";
  QTest::newRow("MoveFddDown") << "MoveFddDown"
                               << "Переместить вниз" << QKeySequence("Ctrl+Down") << "Вниз"
                               << "Переместить образ FDD на строку ниже";
  QTest::newRow("HelpContents1") << "HelpContents1"
                                 << "Справка" << QKeySequence(Qt::Key_F1) << "Справка"
                                 << "Краткое руководство по окну программы";
}

void MainWindowTest::actions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QKeySequence, shortcut);
  QFETCH(QString, tooltip);
  QFETCH(QString, statusTip);
  auto* action = Control<QAction>(qPrintable(name));
  QCOMPARE(action->text(), caption);
  QCOMPARE(action->shortcut(), shortcut);
  QCOMPARE(action->toolTip(), tooltip);
  QCOMPARE(action->statusTip(), statusTip);
}

void MainWindowTest::menusAndToolBar() {
  auto* mainMenu = Control<QMenuBar>("MainMenu1");
  QCOMPARE(window_->menuBar(), mainMenu);
  const QList<QAction*> titles = mainMenu->actions();
  QCOMPARE(titles.size(), 3);
  const QStringList names{"File1", "Edit1", "Help1"};
  const QStringList captions{"&File", "&Edit", "&Help"};
  const QStringList hints{"File related commands", "Edit commands", "Help topics"};
  // The titles are compared by position, so the order of the menus counts as well. The hint is
  // read from the menu's own action, which is what the menu bar highlights.
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(titles[i]->menu()->objectName(), names[i]);
    QCOMPARE(titles[i]->text(), captions[i]);
    QCOMPARE(titles[i]->statusTip(), hints[i]);
  }
  QStringList fileEntries;
  for (QAction* entry : Control<QMenu>("File1")->actions()) {
    // Separators have no object name to compare, so each becomes "-" and its place in the menu is
    // checked along with the entries.
    fileEntries << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
  }
  QCOMPARE(fileEntries, (QStringList{"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1",
                                     "FileWriteCard1", "-", "FileExit1"}));
  // The menu stays in the bar without entries of its own; inserting, deleting and moving rows are
  // in the grid's popup, TabMenu.
  QVERIFY(Control<QMenu>("Edit1")->actions().isEmpty());
  const QList<QAction*> help = Control<QMenu>("Help1")->actions();
  QCOMPARE(help.size(), 5);
  // The actions are compared as pointers: the menu has to hold the very objects found by name, not
  // copies with the same caption. Enabling or renaming an action then shows in each place that
  // uses it.
  QCOMPARE(help.mid(0, 2),
           (QList<QAction*>{Control<QAction>("HelpContents1"), Control<QAction>("HelpAbout1")}));
  QVERIFY(help[2]->isSeparator());
  QCOMPARE(help.mid(3), (QList<QAction*>{Control<QAction>("LanguageRussian"),
                                         Control<QAction>("LanguageEnglish")}));
  QStringList popupEntries;
  for (QAction* entry : Control<QMenu>("TabMenu")->actions()) {
    popupEntries << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
  }
  QCOMPARE(popupEntries, (QStringList{"N2", "N3", "-", "MoveFddUp", "MoveFddDown", "-",
                                      "ExtractFloppy", "NewCard", "NewFloppy"}));
  for (QAction* entry : Control<QMenu>("TabMenu")->actions()) QVERIFY(entry->icon().isNull());

  auto* toolBar = Control<QToolBar>("ToolBar1");
  const QList<QAction*> buttons = toolBar->actions();
  QCOMPARE(buttons.size(), 4);
  QCOMPARE(buttons[0], Control<QAction>("FileNew1"));
  QCOMPARE(buttons[1], Control<QAction>("FileOpen1"));
  QCOMPARE(buttons[2], Control<QAction>("FileSave1"));
  QVERIFY(buttons[3]->isSeparator());
  // The buttons share their actions with the File menu, so one change of state serves both. The
  // numbers in the button names do not follow their order on the bar: New is 9, Open is 1, Save is
  // 2.
  QCOMPARE(Control<QToolButton>("ToolButton9")->defaultAction(), buttons[0]);
  QCOMPARE(Control<QToolButton>("ToolButton1")->defaultAction(), buttons[1]);
  QCOMPARE(Control<QToolButton>("ToolButton2")->defaultAction(), buttons[2]);
  QCOMPARE(Control<QToolButton>("ToolButton2")->toolTip(), QStringLiteral("Save"));
  for (int i = 0; i < 3; ++i) QVERIFY(!buttons[i]->icon().isNull());
}

void MainWindowTest::chooseAndSave_data() {
  // The three rows cover both kinds of boot source and the list with names, with full names and
  // left out. They are not every combination of the three flags.
  QTest::addColumn<bool>("floppyBoot");
  QTest::addColumn<bool>("writeList");
  QTest::addColumn<bool>("namesOnly");
  QTest::newRow("OS file, list of names") << false << true << true;
  QTest::newRow("boot floppy, list of full names") << true << true << false;
  QTest::newRow("OS file, no list") << false << false << true;
}

void MainWindowTest::chooseAndSave() {
  QFETCH(bool, floppyBoot);
  QFETCH(bool, writeList);
  QFETCH(bool, namesOnly);
  const QByteArray bootFloppy = BootFloppy(819200);
  const std::string bootName = floppyBoot ? WriteFixture(*dir_, "boot.fdd", bootFloppy) : osName_;

  Choose(kMbrRow, {mbrName_});
  QCOMPARE(Control<QLabel>("Label1")->palette().color(QPalette::Window), kGreen);
  QCOMPARE(Control<QLabel>("Label2")->palette().color(QPalette::Window), kRed);
  Choose(kBootRow, {bootName});
  QCOMPARE(Control<QLabel>("Label2")->palette().color(QPalette::Window), kGreen);
  // An OS file needs a start address, so the box is open for it. A boot floppy brings the address
  // in its own record, and the box only shows it.
  QCOMPARE(Control<QComboBox>("CBox_Adr")->isEnabled(), !floppyBoot);
  QCOMPARE(Control<QComboBox>("CBox_Adr")->currentText(), QStringLiteral("0100h"));
  Choose(kFirstFddRow, {floppyAName_, floppyBName_});
  QCOMPARE(Control<QLabel>("Label3")->palette().color(QPalette::Window), kGreen);
  QCOMPARE(Log(), (Lines{"open " + kMbrFilter, "open " + kBootFilter, "open " + kFddFilter}));

  const QString directory = QtFileName(window_->Table().Row(kMbrRow).Directory);
  // The directory ends in a slash, so a full name is just directory plus file name. The list with
  // full names below is put together the same way.
  QCOMPARE(directory, QDir(dir_->path()).absolutePath() + QLatin1Char('/'));
  QCOMPARE(Grid()->model()->rowCount(), 6);
  const QStringList tags{"", "MBR", "Boot", "1/01", "2/02", "+FDD"};
  const QStringList files{"Файл источник", "mbr.img", QtFileName(bootName).section('/', -1),
                          "a.fdd",         "b.fdd",   ""};
  for (int row = 0; row < 6; ++row) {
    QCOMPARE(Cell(row, 0), tags[row]);
    QCOMPARE(Cell(row, 1), files[row]);
    QCOMPARE(Cell(row, 2), row == 0 || row == 5 ? QString() : directory);
  }
  QCOMPARE(Panel(1)->text(), QStringLiteral("HDD = 2 FDD"));
  QVERIFY(window_->Table().Modified());

  // Both boxes start ticked, so a click is needed only where the row wants one off. Unticking the
  // first disables the second, so a row that wanted both off could not do it in this order.
  if (!writeList) QTest::mouseClick(Control<QCheckBox>("CBox1"), Qt::LeftButton);
  if (!namesOnly) QTest::mouseClick(Control<QCheckBox>("CBox2"), Qt::LeftButton);
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  const std::string listName = CoreFileName(dir_->filePath("work.txt"));
  dialogs_->AnswerSave(imageName);
  // The focused widget is remembered because the controls are disabled during the write, and a
  // disabled widget loses the focus. The window has to give it back, which the last line checks.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);

  QCOMPARE(dialogs_->Log(), Lines{"save"});
  // Still the three open dialogs from the choices: the save's own dialog is recorded by dialogs_,
  // and a save that succeeds shows no notice.
  QCOMPARE(Log().size(), std::size_t{3});
  // A boot floppy gives its first 40960 bytes as they are. An OS file gets a record built around
  // it, with 0x01 as the high byte of the address 0100h.
  const QByteArray bootArea = floppyBoot ? bootFloppy.left(kBootArea) : OsBootArea(os_, 0x01);
  const QByteArray image = ReadFixture(imageName);
  QCOMPARE(image.size(), kMbrArea + kBootArea + 2 * kSlot);
  // The MBR file has 2048 bytes and only its first 1024 go into the image. QVERIFY with == is used
  // for the large blocks, and the size check above tells a short image from a wrong one.
  QVERIFY(image.left(kMbrArea) == mbr_.left(kMbrArea));
  QVERIFY(image.mid(kMbrArea, kBootArea) == bootArea);
  QVERIFY(image.mid(kMbrArea + kBootArea, kSlot) == Slot(floppyA_));
  QVERIFY(image.mid(kMbrArea + kBootArea + kSlot, kSlot) == Slot(floppyB_));

  if (writeList) {
    const QString dir = namesOnly ? QString() : directory;
    // Each line has the tag right-aligned to six places, two spaces and the name, and ends in
    // CRLF: "   MBR  ", "  Boot  " and "  1/01  " are eight characters each. The first line names
    // the image without its directory in either mode.
    const QString expected = QStringLiteral("work.hdd\r\n\r\n") + "   MBR  " + dir + "mbr.img\r\n" +
                             "  Boot  " + dir + QtFileName(bootName).section('/', -1) + "\r\n" +
                             "  1/01  " + dir + "a.fdd\r\n" + "  2/02  " + dir + "b.fdd\r\n";
    QCOMPARE(QString::fromUtf8(ReadFixture(listName)), expected);
  } else {
    QVERIFY(!QFile::exists(QtFileName(listName)));
  }

  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл записан."));
  // Four steps: the MBR, the boot area and one for each of the two floppies. The value is back at
  // 0 after the write while the maximum stays.
  QCOMPARE(Control<QProgressBar>("PrBar")->maximum(), 4);
  QCOMPARE(Control<QProgressBar>("PrBar")->value(), 0);
  QVERIFY(!window_->Table().Modified());
  // The controls take input again, and the focus is back where it was.
  QVERIFY(Grid()->isEnabled());
  QCOMPARE(Control<QComboBox>("CBox_Adr")->isEnabled(), !floppyBoot);
  QCOMPARE(Control<QCheckBox>("CBox2")->isEnabled(), writeList);
  QCOMPARE(QApplication::focusWidget(), focus);
}

void MainWindowTest::saveNeedsAllThreeSteps() {
  Choose(kMbrRow, {mbrName_});
  Choose(kBootRow, {osName_});
  // Only the floppies are missing here. The save is refused before the bar is prepared, so the
  // maximum is still the 100 of the start, and no name is asked for.
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Log().back(), kNotAllComponents);
  QVERIFY(dialogs_->Log().empty());
  QCOMPARE(Control<QProgressBar>("PrBar")->maximum(), 100);
  // Every save tells its outcome.
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл НЕ записан."));
  QVERIFY(window_->Table().Modified());
}

void MainWindowTest::openDeleteSave() {
  // A card of two floppies with its list, then a fresh table.
  ChooseEverything();
  // The save writes card.txt beside card.hdd. Opening the image later takes the file names from
  // that list, which is why the rows can show "a.fdd" again.
  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  const QByteArray before = ReadFixture(imageName);
  QCOMPARE(before.size(), kMbrArea + kBootArea + 2 * kSlot);
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(Grid()->model()->rowCount(), 4);

  // Open: the table becomes the card's areas, named after its list.
  ui_->PickFiles({imageName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Log().back(), "open " + kOpenFilter);
  QCOMPARE(Grid()->model()->rowCount(), 6);
  const QStringList files{"mbr.img", "os.rom", "a.fdd", "b.fdd"};
  const QString card = QtFileName(imageName);
  // Rows opened from an image show where in the image they come from, not the directory of the
  // first source. Row 4 is "b.fdd" with the origin "card.hdd #2".
  const QStringList origins{card + " MBR", card + " Boot", card + " #1", card + " #2"};
  for (int row = kMbrRow; row <= kFirstFddRow + 1; ++row) {
    QCOMPARE(Cell(row, 1), files[row - 1]);
    QCOMPARE(Cell(row, 2), origins[row - 1]);
  }
  // A cell's tip holds its whole text, and where an image's row comes from.
  QCOMPARE(Grid()->model()->index(kFirstFddRow + 1, 1).data(Qt::ToolTipRole).toString(),
           QStringLiteral("b.fdd\nСлот 2 образа ") + card);
  QCOMPARE(Grid()->model()->index(kFirstFddRow + 1, 2).data(Qt::ToolTipRole).toString(),
           QStringLiteral("Слот 2 образа ") + card);
  QVERIFY(!window_->Table().Modified());
  for (const char* label : {"Label1", "Label2", "Label3"}) {
    QCOMPARE(Control<QLabel>(label)->palette().color(QPalette::Window), kGreen);
  }
  QCOMPARE(Panel(1)->text(), QStringLiteral("HDD = 2 FDD"));
  // The OS file's boot area is taken whole: the box shows its address, locked.
  QVERIFY(!Control<QComboBox>("CBox_Adr")->isEnabled());
  QCOMPARE(Control<QComboBox>("CBox_Adr")->currentText(), QStringLiteral("0100h"));

  // Delete slot 1 and save over the same card: the save offers its name.
  ClickCell(kFirstFddRow, 1);
  ui_->AnswerQuestion(true);
  QTest::keyClick(Grid(), Qt::Key_Delete);
  QCOMPARE(Log().back(), std::string("ask Удаление: a.fdd  Удалить из HDD ?"));
  // The card on disk has a slot more: the save's warnings say so first.
  dialogs_->AnswerQuestion(true);
  // The warnings and the name are both answered through dialogs_, and the question about the
  // deletion through ui_. All have to be queued before the key that asks for them.
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  // The last line of the log is the "save" of the name dialog, so the warnings are the one before
  // it. This fixes the order: the warnings are told before a name is asked.
  QCOMPARE(dialogs_->Log().at(dialogs_->Log().size() - 2),
           std::string("warnings Источники образа:\n\ncard.hdd: образ из 2 FDD будет заменён "
                       "образом из 1 FDD, FDD 2 потеряна\n\nЗаписать образ HDD?"));
  QCOMPARE(dialogs_->Offers().back(), imageName);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл записан."));
  const QByteArray after = ReadFixture(imageName);
  QCOMPARE(after.size(), kMbrArea + kBootArea + kSlot);
  // The rows read from the same file the save replaces, so their bytes have to be taken before the
  // old image is gone. The first 41984 bytes must come through unchanged.
  QVERIFY(after.left(kMbrArea + kBootArea) == before.left(kMbrArea + kBootArea));
  // With slot 1 deleted, the former slot 2 becomes the first and only slot. The list below is
  // renumbered to match, with b.fdd at 1/01.
  QVERIFY(after.mid(kMbrArea + kBootArea, kSlot) ==
          before.mid(kMbrArea + kBootArea + kSlot, kSlot));
  QCOMPARE(
      QString::fromUtf8(ReadFixture(CoreFileName(dir_->filePath("card.txt")))),
      QStringLiteral("card.hdd\r\n\r\n   MBR  mbr.img\r\n  Boot  os.rom\r\n  1/01  b.fdd\r\n"));
  QVERIFY(!window_->Table().Modified());
  // The next save offers the name last chosen again.
  dialogs_->CancelSave();
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogs_->Offers().back(), std::string());
}

void MainWindowTest::openRefusesWhatItCannotRead() {
  ChooseEverything();
  const int rows = Grid()->model()->rowCount();
  // With changes in the table Open asks first; No keeps them.
  ui_->AnswerQuestion(false);
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  // The last log line is still the question, so the No ended the command before a file dialog was
  // opened.
  QCOMPARE(Log().back(), kAskOpen);
  // A floppy is no image: a notice, and the table stays.
  ui_->AnswerQuestion(true);
  ui_->PickFiles({floppyAName_});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QVERIFY(Log().back().starts_with("notify Файл " + floppyAName_ + " НЕ является образом HDD"));
  QCOMPARE(Grid()->model()->rowCount(), rows);
  QCOMPARE(Cell(kFirstFddRow, 1), QStringLiteral("a.fdd"));
  QVERIFY(window_->Table().Modified());
  // Every queued answer was taken, so the questions and the dialog really came up. Without this
  // check an Open that did nothing would leave the same table.
  QVERIFY(ui_->AllAnswersUsed());
}

void MainWindowTest::saveCancelled() {
  ChooseEverything();
  dialogs_->CancelSave();
  // Save As goes through the same name dialog as Save.
  Control<QAction>("FileSaveAs1")->trigger();
  QCOMPARE(dialogs_->Log(), Lines{"save"});
  // The maximum of 4 shows that the bar is prepared before the name is asked for. The cancel
  // leaves it so, with the value at 0.
  QCOMPARE(Control<QProgressBar>("PrBar")->maximum(), 4);
  QCOMPARE(Control<QProgressBar>("PrBar")->value(), 0);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл НЕ записан."));
  QVERIFY(window_->Table().Modified());
  // Neither an image nor a list may appear, not even an empty one, when no name was chosen.
  QVERIFY(QDir(dir_->path()).entryList({"*.hdd", "*.txt"}).isEmpty());
}

void MainWindowTest::newCommand_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<bool>("clears");
  QTest::newRow("not modified: cleared without a question") << false << false << false << true;
  QTest::newRow("modified, Yes: cleared") << true << true << true << true;
  QTest::newRow("modified, No: kept") << true << false << true << false;
}

void MainWindowTest::newCommand() {
  QFETCH(bool, modified);
  QFETCH(bool, answer);
  QFETCH(bool, asks);
  QFETCH(bool, clears);
  ChooseEverything();
  // A save is how a full table becomes unmodified, which sets the case without a question apart
  // from the other two.
  if (!modified) {
    dialogs_->AnswerSave(CoreFileName(dir_->filePath("work.hdd")));
    Control<QAction>("FileSave1")->trigger();
    QVERIFY(!window_->Table().Modified());
  }
  const std::size_t before = Log().size();
  // An answer is queued only where a question is expected, and the count of log lines then shows
  // that no other question came up.
  if (asks) ui_->AnswerQuestion(answer);
  Control<QAction>("FileNew1")->trigger();

  QCOMPARE(Log().size(), before + (asks ? 1 : 0));
  if (asks) QCOMPARE(Log().back(), kAskNew);
  QCOMPARE(Grid()->model()->rowCount(), clears ? 4 : 6);
  QCOMPARE(Cell(1, 1), clears ? QString() : QStringLiteral("mbr.img"));
  QCOMPARE(Cell(3, 0), clears ? QStringLiteral("+FDD") : QStringLiteral("1/01"));
  QCOMPARE(Control<QLabel>("Label1")->palette().color(QPalette::Window), clears ? kRed : kGreen);
  QCOMPARE(Control<QLabel>("Label3")->palette().color(QPalette::Window), clears ? kRed : kGreen);
  QCOMPARE(Panel(1)->text(), clears ? QString() : QStringLiteral("HDD = 2 FDD"));
  // After No the table is still modified. After Yes, or when it was saved before, the mark is off,
  // since an empty table has nothing to lose.
  QCOMPARE(window_->Table().Modified(), modified && !clears);
}

void MainWindowTest::newLeavesTheOtherControls() {
  ChooseEverything();
  // The second box has to be unticked before the first, because unticking the first disables it.
  // Both end up off, which shows that New sets neither back.
  QTest::mouseClick(Control<QCheckBox>("CBox2"), Qt::LeftButton);
  dialogs_->AnswerSave(CoreFileName(dir_->filePath("work.hdd")));
  Control<QAction>("FileSave1")->trigger();
  QTest::mouseClick(Control<QCheckBox>("CBox1"), Qt::LeftButton);
  const TOpenDialogState dialogBefore = window_->OpenDialogState();

  Control<QAction>("FileNew1")->trigger();
  QCOMPARE(Grid()->model()->rowCount(), 4);
  // The box was opened by the OS file and stays open after New. This differs from a fresh window,
  // where it is disabled.
  QVERIFY(Control<QComboBox>("CBox_Adr")->isEnabled());
  QCOMPARE(Control<QComboBox>("CBox_Adr")->currentText(), QStringLiteral("0100h"));
  QVERIFY(!Control<QCheckBox>("CBox1")->isChecked());
  QVERIFY(!Control<QCheckBox>("CBox2")->isChecked());
  QVERIFY(!Control<QCheckBox>("CBox2")->isEnabled());
  // The save's "Файл записан." is about a table that is gone: not kept.
  QCOMPARE(Panel(2)->text(), QString());
  // The maximum from the save of two floppies stays too; New does not put the bar back to 100.
  QCOMPARE(Control<QProgressBar>("PrBar")->maximum(), 4);
  // The file filter chosen in the open dialog is kept across New, so the snapshot has to be taken
  // before the command.
  QCOMPARE(window_->OpenDialogState().filter, dialogBefore.filter);
}

void MainWindowTest::exitCommand_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<bool>("closes");
  QTest::newRow("not modified: closes at once") << false << false << false << true;
  QTest::newRow("modified, Yes: closes") << true << true << true << true;
  QTest::newRow("modified, No: stays") << true << false << true << false;
}

void MainWindowTest::exitCommand() {
  QFETCH(bool, modified);
  QFETCH(bool, answer);
  QFETCH(bool, asks);
  QFETCH(bool, closes);
  if (modified) Choose(kMbrRow, {mbrName_});
  const std::size_t before = Log().size();
  if (asks) ui_->AnswerQuestion(answer);
  Control<QAction>("FileExit1")->trigger();
  QCOMPARE(Log().size(), before + (asks ? 1 : 0));
  if (asks) QCOMPARE(Log().back(), kAskExit);
  // Closing only hides the window; the object lives until cleanup(). That is why the grid can
  // still be read on the next line.
  QCOMPARE(window_->isVisible(), !closes);
  QCOMPARE(Cell(1, 1), modified ? QStringLiteral("mbr.img") : QString());
}

void MainWindowTest::closingByTheFrame_data() {
  // The same rows serve both tests, so Exit and the close of the frame cannot drift apart in when
  // they ask and what they do with the answer.
  exitCommand_data();
}

// The close box, Close in the system menu and Alt+F4 all ask for a close of
// the window, which asks as Exit does: unsaved changes were lost without a
// question before.
void MainWindowTest::closingByTheFrame() {
  QFETCH(bool, modified);
  QFETCH(bool, answer);
  QFETCH(bool, asks);
  QFETCH(bool, closes);
  if (modified) Choose(kMbrRow, {mbrName_});
  const std::size_t before = Log().size();
  if (asks) ui_->AnswerQuestion(answer);
  // close() returns false when the window refuses, so its result has to agree with whether the
  // window is still visible.
  QCOMPARE(window_->close(), closes);
  QCOMPARE(Log().size(), before + (asks ? 1 : 0));
  if (asks) QCOMPARE(Log().back(), kAskExit);
  QCOMPARE(window_->isVisible(), !closes);
  QCOMPARE(window_->Table().Modified(), modified);
  QCOMPARE(Cell(1, 1), modified ? QStringLiteral("mbr.img") : QString());
}

void MainWindowTest::saveListOptionGovernsNamesOnly() {
  auto* list = Control<QCheckBox>("CBox1");
  auto* namesOnly = Control<QCheckBox>("CBox2");
  QTest::mouseClick(list, Qt::LeftButton);
  QVERIFY(!list->isChecked());
  QVERIFY(!namesOnly->isEnabled());
  // Disabling keeps the tick, so the choice is there again when the list is turned back on.
  QVERIFY(namesOnly->isChecked());
  QTest::mouseClick(namesOnly, Qt::LeftButton);  // disabled: no change
  QVERIFY(namesOnly->isChecked());
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Space);
  QVERIFY(list->isChecked());
  QVERIFY(namesOnly->isEnabled());
  QVERIFY(namesOnly->isChecked());
}

void MainWindowTest::windowShortcuts_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("shown");
  // One row for each shortcut in each of the four controls that can hold the focus. The shortcuts
  // have to work for the whole window, the editable address box included.
  for (const char* focus : {"TabFN", "CBox_Adr", "CBox1", "CBox2"}) {
    QTest::addRow("Ctrl+N in %s", focus)
        << focus << int(Qt::Key_N) << QString::fromStdString(kAskNew);
    QTest::addRow("Ctrl+O in %s", focus)
        << focus << int(Qt::Key_O) << QString::fromStdString(kAskOpen);
    QTest::addRow("Ctrl+S in %s", focus)
        << focus << int(Qt::Key_S) << QString::fromStdString(kNotAllComponents);
  }
}

void MainWindowTest::windowShortcuts() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(QString, shown);
  Choose(kMbrRow, {mbrName_});
  Choose(kBootRow, {osName_});  // enables CBox_Adr
  auto* control = Control<QWidget>(qPrintable(focus));
  control->setFocus();
  // The address box is editable and has a line edit inside, so the focus may be on the control
  // itself or on a child of it. Either counts.
  QVERIFY(QApplication::focusWidget() == control ||
          control->isAncestorOf(QApplication::focusWidget()));
  // Both answers are queued for all rows, though Ctrl+S takes neither. For that reason the test
  // does not check that every answer was used.
  ui_->AnswerQuestion(false);
  ui_->CancelDialog();
  const std::size_t before = Log().size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(Log().size(), before + 1);
  QCOMPARE(QString::fromStdString(Log().back()), shown);
}

void MainWindowTest::gridKeys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("shown");  // empty: the key runs no command
  QTest::newRow("Insert in TabFN")
      << "TabFN" << int(Qt::Key_Insert) << QString::fromStdString("open " + kFddFilter);
  QTest::newRow("Delete in TabFN")
      << "TabFN" << int(Qt::Key_Delete) << QStringLiteral("ask Удаление: a.fdd  Удалить из HDD ?");
  // Outside the grid the two keys belong to the focused control. In the address box Delete erases
  // text, and it must not remove a floppy at the same time.
  for (const char* focus : {"CBox_Adr", "CBox1", "CBox2"}) {
    QTest::addRow("Insert in %s", focus) << focus << int(Qt::Key_Insert) << QString();
    QTest::addRow("Delete in %s", focus) << focus << int(Qt::Key_Delete) << QString();
  }
}

void MainWindowTest::gridKeys() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(QString, shown);
  Choose(kBootRow, {osName_});  // enables CBox_Adr
  Choose(kFirstFddRow, {floppyAName_});
  ClickCell(kFirstFddRow, 1);
  Control<QWidget>(qPrintable(focus))->setFocus();
  ui_->CancelDialog();
  ui_->AnswerQuestion(false);
  const std::size_t before = Log().size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  if (shown.isEmpty()) {
    QCOMPARE(Log().size(), before);
  } else {
    QCOMPARE(Log().size(), before + 1);
    QCOMPARE(QString::fromStdString(Log().back()), shown);
  }
  // Four rows of an empty table and one floppy. No row is added or removed in any case, since the
  // dialog is cancelled and the question is answered No.
  QCOMPARE(Grid()->model()->rowCount(), 5);
}

void MainWindowTest::currentRowRules() {
  QAbstractItemModel* model = Grid()->model();
  // None of the next three clicks may move the current cell from (1, 1): tags and header cannot be
  // current, and below the last row there is no cell.
  ClickCell(2, 0);  // tag column
  QCOMPARE(Grid()->currentIndex(), model->index(1, 1));
  ClickCell(0, 2);  // header row
  QCOMPARE(Grid()->currentIndex(), model->index(1, 1));
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                    QPoint(20, Grid()->viewport()->height() - 5));  // below the cells
  QCOMPARE(Grid()->currentIndex(), model->index(1, 1));
  ClickCell(2, 2);
  QCOMPARE(Grid()->currentIndex(), model->index(2, 2));

  // From row 2 the first Up reaches row 1 and the second stops there, as the header is never
  // entered. Left stops at column 1 in the same way, and five times Down at row 3, the closing
  // row.
  QTest::keyClick(Grid(), Qt::Key_Up);
  QTest::keyClick(Grid(), Qt::Key_Up);
  QCOMPARE(CurrentRow(), 1);
  QTest::keyClick(Grid(), Qt::Key_Left);
  QTest::keyClick(Grid(), Qt::Key_Left);
  QCOMPARE(Grid()->currentIndex(), model->index(1, 1));
  for (int i = 0; i < 5; ++i) QTest::keyClick(Grid(), Qt::Key_Down);
  QCOMPARE(CurrentRow(), 3);
  QVERIFY(Log().empty());
}

void MainWindowTest::pressAndDragKeepsTheCurrentRow_data() {
  QTest::addColumn<int>("fromRow");
  QTest::addColumn<int>("fromColumn");
  QTest::addColumn<int>("toRow");
  QTest::addColumn<int>("current");  // the current row afterwards
  QTest::newRow("from the MBR row down") << 1 << 1 << 4 << 1;
  QTest::newRow("from an FDD row up") << 4 << 2 << 1 << 4;
  QTest::newRow("from an FDD row down") << 3 << 1 << 5 << 3;
  QTest::newRow("from the closing row up") << 5 << 1 << 2 << 5;
  QTest::newRow("from a tag cell: the boot row stays current") << 3 << 0 << 5 << 2;
}

void MainWindowTest::pressAndDragKeepsTheCurrentRow() {
  QFETCH(int, fromRow);
  QFETCH(int, fromColumn);
  QFETCH(int, toRow);
  QFETCH(int, current);
  Choose(kFirstFddRow, {floppyAName_, floppyBName_});
  ClickCell(kBootRow, 1);
  // The system's drag would follow the real pointer, which these events do
  // not move: the test takes the drag's data instead.
  auto* grid = static_cast<TSourceGrid*>(Grid());
  // Empty until the runner is called, so it tells "no drag was started" from "row n was dragged".
  std::optional<int> dragged;
  grid->SetDragRunner([grid, &dragged](std::unique_ptr<QMimeData> data) {
    dragged = grid->DraggedRow(data.get());
  });
  QWidget* viewport = Grid()->viewport();
  const QPoint from = CellCentre(fromRow, fromColumn);
  const QPoint to = CellCentre(toRow, 1);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  // The way is walked in four steps, from a quarter of it to the full distance, because a drag
  // starts only once the pointer is some way from the press. A single jump would not show the
  // moves in between.
  for (int step = 1; step <= 4; ++step) {
    const QPoint at = from + (to - from) * step / 4;
    // A move names no button as its cause but the left one as held down. Without the held button
    // the grid would see a plain hover and no drag.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
  // Only an FDD row is dragged.
  const bool fddRow = fromRow >= kFirstFddRow && fromRow < Grid()->model()->rowCount() - 1;
  QCOMPARE(dragged, fddRow ? std::optional<int>(fromRow) : std::nullopt);
  QCOMPARE(CurrentRow(), current);
  // Only the current cell is selected. A view that selected every cell the pointer passed would
  // give more than one index here.
  QCOMPARE(Grid()->selectionModel()->selectedIndexes(), QModelIndexList{Grid()->currentIndex()});
  QCOMPARE(FddOrder(), QStringList({"a.fdd", "b.fdd"}));
}

// With three floppies the rows 3, 4 and 5 hold a, b and c, and row 6 closes the grid. A moved row
// takes its target's place and becomes current; a request that moves nothing leaves the row
// clicked first as current.
void MainWindowTest::moveRows_data() {
  QTest::addColumn<int>("row");          // made current first
  QTest::addColumn<QString>("request");  // "Ctrl+Up", "Ctrl+Down", a menu entry, "drop on <row>"
  QTest::addColumn<QStringList>("order");
  QTest::addColumn<int>("current");
  const QStringList kept{"a.fdd", "b.fdd", "c.fdd"};
  QTest::newRow("Ctrl+Up") << 4 << "Ctrl+Up" << QStringList{"b.fdd", "a.fdd", "c.fdd"} << 3;
  QTest::newRow("Ctrl+Down") << 4 << "Ctrl+Down" << QStringList{"a.fdd", "c.fdd", "b.fdd"} << 5;
  QTest::newRow("Ctrl+Up on the first FDD row") << 3 << "Ctrl+Up" << kept << 3;
  QTest::newRow("Ctrl+Down on the last FDD row") << 5 << "Ctrl+Down" << kept << 5;
  QTest::newRow("Ctrl+Up on the boot row") << 2 << "Ctrl+Up" << kept << 2;
  QTest::newRow("Ctrl+Down on the boot row") << 2 << "Ctrl+Down" << kept << 2;
  QTest::newRow("Ctrl+Up on the closing row") << 6 << "Ctrl+Up" << kept << 6;
  QTest::newRow("menu Move up") << 5 << "MoveFddUp" << QStringList{"a.fdd", "c.fdd", "b.fdd"} << 4;
  QTest::newRow("menu Move down") << 3 << "MoveFddDown" << QStringList{"b.fdd", "a.fdd", "c.fdd"}
                                  << 4;
  // The dragged row ends up at the target's place and those between move up by one: a taken from 3
  // to 5 leaves b at 3 and c at 4.
  QTest::newRow("drag the first onto the last")
      << 3 << "drop 3 on 5" << QStringList{"b.fdd", "c.fdd", "a.fdd"} << 5;
  QTest::newRow("drag the last onto the first")
      << 3 << "drop 5 on 3" << QStringList{"c.fdd", "a.fdd", "b.fdd"} << 3;
  QTest::newRow("drag onto the closing row: to the end")
      << 3 << "drop 4 on 6" << QStringList{"a.fdd", "c.fdd", "b.fdd"} << 5;
  QTest::newRow("drag onto itself") << 3 << "drop 4 on 4" << kept << 3;
  QTest::newRow("drag onto the boot row: refused") << 3 << "drop 4 on 2" << kept << 3;
}

void MainWindowTest::moveRows() {
  QFETCH(int, row);
  QFETCH(QString, request);
  QFETCH(QStringList, order);
  QFETCH(int, current);
  const std::string floppyCName = WriteFixture(*dir_, "c.fdd", ClearFloppy(819200, 6));
  Choose(kMbrRow, {mbrName_});
  Choose(kBootRow, {osName_});
  Choose(kFirstFddRow, {floppyAName_, floppyBName_, floppyCName});
  // The save clears the modified mark, so the mark afterwards tells whether the request changed
  // the order. It is not set by a move that goes nowhere.
  dialogs_->AnswerSave(CoreFileName(dir_->filePath("work.hdd")));
  Control<QAction>("FileSave1")->trigger();
  QVERIFY(!window_->Table().Modified());
  // The click is in column 2, not in the default column 1, to show that a move keeps the current
  // column too.
  ClickCell(row, 2);
  const Lines logBefore = Log();

  bool dropAccepted = false;
  if (request.startsWith("Ctrl+")) {
    QTest::keyClick(Grid(), request == "Ctrl+Up" ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
  } else if (request.startsWith("drop")) {
    // "drop 4 on 6" splits into four words; the second is the row dragged and the fourth the row
    // it is dropped on.
    const QStringList words = request.split(' ');
    dropAccepted = DropRow(words[1].toInt(), words[3].toInt());
  } else {
    Control<QAction>(qPrintable(request))->trigger();
  }

  const bool moved = order != QStringList({"a.fdd", "b.fdd", "c.fdd"});
  QCOMPARE(FddOrder(), order);
  QCOMPARE(CurrentRow(), current);
  QCOMPARE(Grid()->currentIndex().column(), 2);
  QCOMPARE(window_->Table().Modified(), moved);
  // Only the drop on the boot row is refused. A drop of a row onto itself is accepted although
  // nothing moves.
  if (request.startsWith("drop")) QCOMPARE(dropAccepted, !request.endsWith(" 2"));
  QCOMPARE(Grid()->model()->rowCount(), 7);
  QCOMPARE(Cell(6, 0), QStringLiteral("+FDD"));
  QCOMPARE(Panel(1)->text(), QStringLiteral("HDD = 3 FDD"));
  QCOMPARE(Log(), logBefore);
}

void MainWindowTest::onlyThisGridsRowsAreDropped() {
  Choose(kFirstFddRow, {floppyAName_, floppyBName_});
  TSourceGrid otherGrid;
  // The second grid shows the same model, so its row 4 is the same floppy. Only the grid the data
  // comes from differs, and that alone has to be enough to refuse it.
  otherGrid.setModel(Grid()->model());
  auto* grid = static_cast<TSourceGrid*>(Grid());
  const QPoint onFirst = CellCentre(kFirstFddRow, 1);

  // Files dropped from outside are chosen, not moved; the window's drop
  // tests cover them.
  const std::unique_ptr<QMimeData> foreignRow(otherGrid.RowDragData(4));
  QMimeData noNumber;
  // The format is that of a row but the content is no number. The grid has to read it as no row
  // and not as row 0.
  noNumber.setData(QLatin1String(TSourceGrid::kRowMimeType), QByteArray("x"));
  for (const QMimeData* data : {static_cast<const QMimeData*>(foreignRow.get()),
                                static_cast<const QMimeData*>(&noNumber)}) {
    QVERIFY(!grid->DraggedRow(data));
    QDragEnterEvent enter(onFirst, Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Grid()->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // The drop is sent although the enter was refused, unlike in DropRow(). The drop handler must
    // check the data itself and not lean on the enter before it.
    QDropEvent drop(onFirst, Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Grid()->viewport(), &drop);
    QVERIFY(!drop.isAccepted());
  }
  QCOMPARE(FddOrder(), QStringList({"a.fdd", "b.fdd"}));

  // A row of this grid that is no FDD row is not dragged either.
  const std::unique_ptr<QMimeData> bootRow(grid->RowDragData(kBootRow));
  QVERIFY(!grid->DraggedRow(bootRow.get()));
  const std::unique_ptr<QMimeData> secondRow(grid->RowDragData(4));
  QCOMPARE(grid->DraggedRow(secondRow.get()), std::optional<int>(4));
}

void MainWindowTest::doubleClickActsOnTheCurrentRow() {
  ClickCell(2, 1);
  // On the tag cell of row 3: the boot row stays current and is acted on.
  ui_->CancelDialog();
  DoubleClickCell(3, 0);
  QCOMPARE(CurrentRow(), 2);
  // Exactly one dialog: the two presses of a double click must not each run the command.
  QCOMPARE(Log(), Lines{"open " + kBootFilter});
  // On the file-name cell of the closing row: that row becomes current first.
  ui_->CancelDialog();
  DoubleClickCell(3, 1);
  QCOMPARE(CurrentRow(), 3);
  QCOMPARE(Log().back(), "open " + kFddFilter);
  // The right button's double click runs nothing.
  DoubleClickCell(1, 1, Qt::RightButton);
  QCOMPARE(CurrentRow(), 3);
  // Still the two dialogs from above. Row 1 did not become current either, so the right button
  // neither chooses nor moves.
  QCOMPARE(Log().size(), std::size_t{2});
}

void MainWindowTest::shrinkMakesTheClosingRowCurrent() {
  // The same file is given twice and gets two rows, as a floppy may be in the image more than
  // once. The rows are then 3, 4 and 5, with the closing row at 6.
  Choose(kFirstFddRow, {floppyAName_, floppyBName_, floppyAName_});
  ClickCell(5, 1);
  QCOMPARE(CurrentRow(), 5);
  ui_->AnswerQuestion(true);
  Control<QAction>("FileNew1")->trigger();
  QCOMPARE(Grid()->model()->rowCount(), 4);
  // Row 5 is gone when the table shrinks to four rows. The current cell goes to the new last row,
  // column 1, and does not become invalid, since the commands work on the current row.
  QCOMPARE(Grid()->currentIndex(), Grid()->model()->index(3, 1));
  // A choice there appends.
  ui_->PickFiles({floppyBName_});
  QTest::keyClick(Grid(), Qt::Key_Insert);
  QCOMPARE(Cell(3, 1), QStringLiteral("b.fdd"));
  QCOMPARE(Cell(4, 0), QStringLiteral("+FDD"));
  // The new floppy takes row 3 and the closing row moves on to 4. The current row stays with the
  // floppy.
  QCOMPARE(CurrentRow(), 3);
}

void MainWindowTest::rightClickKeepsTheCurrentRow() {
  Choose(kFirstFddRow, {floppyAName_, floppyBName_});
  ClickCell(3, 1);
  // The focus is put elsewhere first, so that the check after the menu closes shows that the right
  // click moved it to the grid.
  Control<QCheckBox>("CBox1")->setFocus();
  RightClickCell(4, 2);
  auto* menu = Control<QMenu>("TabMenu");
  QVERIFY(menu->isVisible());
  QCOMPARE(CurrentRow(), 3);
  QCOMPARE(Grid()->currentIndex().column(), 1);
  menu->close();
  QCOMPARE(QApplication::focusWidget(), Grid());
  RightClickCell(4, 2);
  QVERIFY(menu->isVisible());
  ui_->AnswerQuestion(false);
  // Entry 1 of the popup is N3, the deletion. It asks about a.fdd, the current row 3, although the
  // click was on row 4 with b.fdd.
  menu->actions().at(1)->trigger();
  menu->close();
  QCOMPARE(Log().back(), std::string("ask Удаление: a.fdd  Удалить из HDD ?"));
  QCOMPARE(Grid()->model()->rowCount(), 6);
}

void MainWindowTest::startAddressBoxFollowsBothWays() {
  // The bytes are those of os.rom, so the name alone decides: with .r0m the box shows 0000h where
  // .rom gives 0100h.
  const std::string zeroStart = WriteFixture(*dir_, "os.r0m", os_);
  Choose(kBootRow, {zeroStart});
  auto* address = Control<QComboBox>("CBox_Adr");
  QVERIFY(address->isEnabled());
  QCOMPARE(address->currentText(), QStringLiteral("0000h"));
  QCOMPARE(address->currentIndex(), 0);

  // Typed text reaches the box's state; Delete keeps its meaning there.
  address->setFocus();
  address->lineEdit()->selectAll();
  QTest::keyClicks(address->lineEdit(), QStringLiteral("C300h"));
  QCOMPARE(window_->StartAddress().text, std::string("C300h"));
  // A text that is none of the items leaves no item selected. The state has to carry the text,
  // because an index alone could not tell C300h.
  QCOMPARE(window_->StartAddress().itemIndex, TStartAddressBox::kNoItem);
  QTest::keyClick(address->lineEdit(), Qt::Key_Home);
  // With the caret at the start, Delete takes the C and leaves "300h". The state follows every
  // edit, even to a text of only three digits.
  QTest::keyClick(address->lineEdit(), Qt::Key_Delete);
  QCOMPARE(window_->StartAddress().text, std::string("300h"));

  // Picking an item selects it.
  address->setCurrentIndex(1);
  QCOMPARE(window_->StartAddress().text, std::string("0100h"));
  QCOMPARE(window_->StartAddress().itemIndex, 1);

  // A boot floppy locks the box on its own start address.
  QByteArray floppy = BootFloppy(819200);
  floppy[1] = static_cast<char>(0xC3);
  Choose(kBootRow, {WriteFixture(*dir_, "boot.fdd", floppy)});
  QVERIFY(!address->isEnabled());
  // The floppy's own address replaces the text picked before, although C300h is none of the two
  // items.
  QCOMPARE(address->currentText(), QStringLiteral("C300h"));
}

void MainWindowTest::statusBarHints_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("shown");
  QTest::newRow("TabFN") << "TabFN"
                         << "Двойной клик ЛКМ - выбор источника";
  QTest::newRow("Label1") << "Label1"
                          << "Выбрать образ CF/SD содержащий MBR";
  QTest::newRow("Label2") << "Label2"
                          << "Выбрать файл OS или образ FDD";
  QTest::newRow("Label3") << "Label3"
                          << "Добавить образы дискет для его копирования на образ HDD";
  QTest::newRow("CBox_Adr, disabled") << "CBox_Adr"
                                      << "Стартовый адрес для файла OS (для Boot FDD)";
  QTest::newRow("tool button Save") << "ToolButton2"
                                    << "Сохранить образ HDD";
  QTest::newRow("tool button New") << "ToolButton9"
                                   << "Create a new file";
  QTest::newRow("Label4, no hint") << "Label4"
                                   << "";
  QTest::newRow("CBox1, no hint") << "CBox1"
                                  << "";
  QTest::newRow("PrBar, no hint") << "PrBar"
                                  << "";
  QTest::newRow("background") << "ClientArea"
                              << "";
}

void MainWindowTest::statusBarHints() {
  QFETCH(QString, control);
  QFETCH(QString, shown);
  // The panel is filled first so that a control without a hint is seen to clear it. On an empty
  // panel those rows would pass without any work being done.
  Panel(0)->setText(QStringLiteral("before"));
  auto* widget = Control<QWidget>(qPrintable(control));
  // A table receives the pointer through its viewport; the grid widget itself would not see the
  // move.
  if (auto* grid = qobject_cast<QTableView*>(widget)) widget = grid->viewport();
  // The point lies in the bare area: right of the grid, which ends at 545, below the second check
  // box, which ends at 289, and above the progress bar at 432.
  const QPoint where = control == "ClientArea" ? QPoint(600, 400) : widget->rect().center();
  QTest::mouseMove(widget, where);
  QCOMPARE(Panel(0)->text(), shown);
  if (control.startsWith("Label") && !shown.isEmpty()) {
    QCOMPARE(widget->toolTip(), shown);
  }
}

void MainWindowTest::menuHints() {
  auto* mainMenu = Control<QMenuBar>("MainMenu1");
  auto* file = Control<QMenu>("File1");
  // The first hint is that of the menu's title, the next ones those of the highlighted entries.
  mainMenu->setActiveAction(file->menuAction());
  QTRY_VERIFY(file->isVisible());
  QCOMPARE(Panel(0)->text(), QStringLiteral("File related commands"));
  file->setActiveAction(Control<QAction>("FileSave1"));
  QCOMPARE(Panel(0)->text(), QStringLiteral("Сохранить образ HDD"));
  file->setActiveAction(Control<QAction>("FileExit1"));
  QCOMPARE(Panel(0)->text(), QStringLiteral("Exit application"));
  file->close();
  // The hint goes away once the closing has been handled, which may take a turn of the event loop,
  // so the check waits for it.
  QTRY_COMPARE(Panel(0)->text(), QString());

  auto* popup = Control<QMenu>("TabMenu");
  popup->popup(Grid()->mapToGlobal(QPoint(50, 50)));
  QTRY_VERIFY(popup->isVisible());
  popup->setActiveAction(Control<QAction>("N2"));
  QCOMPARE(Panel(0)->text(), QStringLiteral("Вставить/Добавить"));
  popup->close();
  QTRY_COMPARE(Panel(0)->text(), QString());
  QVERIFY(Log().empty());
}

void MainWindowTest::aboutBox() {
  bool modal = false;
  // The start values are those of a failure. If the queued steps never run, both checks below fail
  // and the test does not pass by default.
  bool escapeClosed = true;
  // The command blocks while the box is open, so the steps are queued first and run in the event
  // loop of the box. The results go into variables because a failed check in there would return
  // only from the lambda.
  QMetaObject::invokeMethod(
      this,
      [&] {
        modal = QApplication::activeModalWidget() == about_.get();
        QTest::keyClick(about_.get(), Qt::Key_Escape);
        escapeClosed = !about_->isVisible();
        QTest::keyClick(about_.get(), Qt::Key_Return);
        // Keeps the test from hanging when Return does not close the box. The result is then
        // Rejected, and the check for Accepted fails.
        if (about_->isVisible()) about_->done(QDialog::Rejected);
      },
      Qt::QueuedConnection);
  Control<QAction>("HelpAbout1")->trigger();
  QVERIFY(modal);
  QVERIFY(!escapeClosed);
  QVERIFY(!about_->isVisible());
  QCOMPARE(about_->result(), int(QDialog::Accepted));
  QVERIFY(window_->isVisible());
}

void MainWindowTest::failingSaveShowsTheErrorBox() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  dialogs_->AnswerSave(imageName);
  // The floppy vanishes after the look inside the sources, before the write.
  dialogs_->OnNextSave([this] { QVERIFY(QFile::remove(QtFileName(floppyBName_))); });
  Control<QAction>("FileSave1")->trigger();
  const std::string& floppy = floppyBName_;
  QCOMPARE(dialogs_->Log(),
           (Lines{"save", "error " + floppy + "\n\nоткрытие " + floppy + ": Файл не найден."}));
  // The failure is the save's outcome, not "Запись файла..." left over.
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл НЕ записан."));
  // The MBR, the boot area and the first floppy were done when the second one failed, so the bar
  // stands at 3 of 4. It is not set back as it is after a finished or cancelled save.
  QCOMPARE(Control<QProgressBar>("PrBar")->value(), 3);
  QVERIFY(window_->Table().Modified());
  // A write that fails part of the way leaves no image under the chosen name, and no list for an
  // image that does not exist.
  QVERIFY(!QFile::exists(QtFileName(imageName)));
  QVERIFY(!QFile::exists(dir_->filePath("work.txt")));
  // The window goes on as the command left it.
  QVERIFY(Grid()->isEnabled());
  QVERIFY(Control<QAction>("FileNew1")->isEnabled());
  QVERIFY(Control<QComboBox>("CBox_Adr")->isEnabled());
  QCOMPARE(Grid()->model()->rowCount(), 6);
}

void MainWindowTest::refusedSaveShowsANotice() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  dialogs_->AnswerSave(imageName);
  // The OS file grows past its limit after the check, before the write.
  dialogs_->OnNextSave([this] { WriteFixture(*dir_, "os.rom", PatternBytes(40833, 9)); });
  Control<QAction>("FileSave1")->trigger();
  // A source that does not fit is a refusal, told as a notice through ui_. The error box of
  // dialogs_ is for input and output that fails, so its log holds only the name dialog.
  QCOMPARE(dialogs_->Log(), Lines{"save"});
  QCOMPARE(Log().back(),
           std::string("notify Файл OS os.rom более 40832 байт и НЕ поместится в Boot HDD!"));
  QVERIFY(!QFile::exists(QtFileName(imageName)));
  QVERIFY(Grid()->isEnabled());
}

// The list's name is checked before anything is written: a save whose list
// cannot be written is refused with a notice, the earlier image stays and
// "Файл записан." is not shown.
void MainWindowTest::listThatCannotBeWrittenRefusesTheSave() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  WriteFixture(*dir_, "work.hdd", PatternBytes(500, 9));
  // A folder with the list's name makes the list impossible to write on every system, with no need
  // to change permissions, which may not bind the user who runs the tests.
  QVERIFY(QDir(dir_->path()).mkdir("work.txt"));
  dialogs_->AnswerSave(imageName);
  Control<QAction>("FileSave1")->trigger();
  QCOMPARE(dialogs_->Log(), Lines{"save"});
  QCOMPARE(Log().back(), "notify Образ HDD НЕ записан: список FDD " +
                             CoreFileName(dir_->filePath("work.txt")) +
                             " НЕ может быть записан (Это папка, а не обычный файл, который можно "
                             "заменить при записи).");
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл НЕ записан."));
  QVERIFY(window_->Table().Modified());
  // The earlier file is compared whole: an image replaced first and a list refused afterwards
  // would show up here.
  QCOMPARE(ReadFixture(imageName), PatternBytes(500, 9));
}

void MainWindowTest::nothingChangesDuringAWrite() {
  ChooseEverything();
  ClickCell(kFirstFddRow, 1);
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  dialogs_->AnswerSave(imageName);
  bool ranDuringWrite = false;
  // The steps cannot run in the hook itself, because the write has not begun there. They are
  // queued, and the writer reaches them when it lets events through.
  dialogs_->OnNextSave([&] {
    // Handled at the writer's first yield.
    QMetaObject::invokeMethod(
        this,
        [&] {
          // Taken first, and checked at the end. If the steps ran before or after the write,
          // nothing below would say how the window behaves during it.
          ranDuringWrite = window_->Writing();
          QTest::keyClick(Grid(), Qt::Key_Delete);
          QTest::keyClick(Grid(), Qt::Key_Insert);
          QTest::keyClick(Grid(), Qt::Key_Down, Qt::ControlModifier);
          DropRow(kFirstFddRow, 4);
          DoubleClickCell(4, 1);
          QTest::keyClick(window_.get(), Qt::Key_N, Qt::ControlModifier);
          QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
          QTest::mouseClick(Control<QCheckBox>("CBox1"), Qt::LeftButton);
          QTest::mouseClick(Control<QCheckBox>("CBox2"), Qt::LeftButton);
          QTest::keyClicks(Control<QComboBox>("CBox_Adr")->lineEdit(), QStringLiteral("FF"));
          // Exit and About are triggered directly, which a disabled action ignores. An About box
          // that opened here would block the test in its own event loop.
          Control<QAction>("FileExit1")->trigger();
          Control<QAction>("HelpAbout1")->trigger();
        },
        Qt::QueuedConnection);
  });
  const Lines logBefore = Log();
  Control<QAction>("FileSave1")->trigger();

  QVERIFY(ranDuringWrite);
  // No answers were queued for these requests, and both logs have to stay free of them: a question
  // or a dialog in the middle of the write would add a line.
  QCOMPARE(Log(), logBefore);
  QCOMPARE(dialogs_->Log(), Lines{"save"});
  QVERIFY(window_->isVisible());
  QCOMPARE(Grid()->model()->rowCount(), 6);
  QCOMPARE(FddOrder(), QStringList({"a.fdd", "b.fdd"}));
  QCOMPARE(CurrentRow(), kFirstFddRow);
  QVERIFY(Control<QCheckBox>("CBox1")->isChecked());
  QVERIFY(Control<QCheckBox>("CBox2")->isChecked());
  QCOMPARE(window_->StartAddress().text, std::string("0100h"));
  // The size and the list show that the write went on to its end in spite of the events handled in
  // between.
  QCOMPARE(ReadFixture(imageName).size(), kMbrArea + kBootArea + 2 * kSlot);
  QVERIFY(QFile::exists(dir_->filePath("work.txt")));
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл записан."));
  // Afterwards everything takes input again.
  for (const char* name : {"TabFN", "CBox_Adr", "CBox1", "CBox2"}) {
    QVERIFY2(Control<QWidget>(name)->isEnabled(), name);
  }
  for (const char* name : {"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1", "FileExit1",
                           "HelpAbout1", "N2", "N3"}) {
    QVERIFY2(Control<QAction>(name)->isEnabled(), name);
  }
  // The first of two FDD rows is current: it can move down, not up.
  QCOMPARE(CurrentRow(), kFirstFddRow);
  QVERIFY(!Control<QAction>("MoveFddUp")->isEnabled());
  QVERIFY(Control<QAction>("MoveFddDown")->isEnabled());
}

void MainWindowTest::closeDuringAWriteWaitsForItsEnd() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  dialogs_->AnswerSave(imageName);
  bool closedAtOnce = true;
  bool ranDuringWrite = false;
  dialogs_->OnNextSave([&] {
    QMetaObject::invokeMethod(
        this,
        [&] {
          ranDuringWrite = window_->Writing();
          // The request is refused for the moment but remembered: the window stays until the image
          // is complete and then closes by itself, without a second request.
          closedAtOnce = window_->close();
          closedAtOnce = closedAtOnce || !window_->isVisible();
        },
        Qt::QueuedConnection);
  });
  Control<QAction>("FileSave1")->trigger();
  QVERIFY(ranDuringWrite);
  QVERIFY(!closedAtOnce);
  QVERIFY(!window_->isVisible());
  QCOMPARE(ReadFixture(imageName).size(), kMbrArea + kBootArea + 2 * kSlot);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл записан."));
  QVERIFY(!window_->Table().Modified());
  // Only the three open dialogs of ChooseEverything(). The save has cleared the modified mark by
  // the time the window closes, so no question about unsaved changes is asked.
  QVERIFY(Log().size() == 3);
}

// Another program changes the opened image: on coming back the window says
// so in the status bar, and a save over it asks first, naming the file and
// what changed, No (the default) keeping the file as the other program left
// it.
void MainWindowTest::outsideChangeIsToldAndAskedBeforeASave() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  ui_->PickFiles({imageName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(window_->Table().FddCount(), 2);
  // A put into slot 1 by another program: the same size, a later time.
  QByteArray changed = ReadFixture(imageName);
  // The first byte of slot 1, at offset 41984, belongs to the floppy's directory and was E5h, so
  // the new value does change the file. Its size stays the same, and only the time can give the
  // change away.
  changed[kMbrArea + kBootArea] = '\x11';
  WriteFixture(*dir_, "card.hdd", changed);
  QFile file(QtFileName(imageName));
  QVERIFY(file.open(QIODevice::ReadWrite));
  // The time is set a minute ahead because the save and this change come so close together that a
  // file system with coarse times might give both the same one. The file has to be open for
  // setFileTime().
  QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                           QFileDevice::FileModificationTime));
  file.close();

  // Sent by hand in place of a real change of windows. The event is what makes the window look at
  // the files again.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(window_.get(), &activate);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Изменён на диске: card.hdd (время изменения другое)"));
  QVERIFY(Panel(2)->toolTip().startsWith(QtFileName(imageName)));

  // A row changed in the window, then the save over the image.
  ClickCell(kFirstFddRow + 1, 1);
  ui_->AnswerQuestion(true);
  QTest::keyClick(Grid(), Qt::Key_Delete);
  // The length of the log before the save. Exactly three lines follow: the warnings, the name and
  // the question about the change.
  const qsizetype asked = qsizetype(dialogs_->Log().size());
  dialogs_->AnswerQuestion(true);  // the warnings, the loss of slot 2 first
  dialogs_->AnswerSave(imageName);
  dialogs_->AnswerQuestion(false);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  const std::vector<std::string>& log = dialogs_->Log();
  QCOMPARE(qsizetype(log.size()), asked + 3);
  QCOMPARE(log.back(), "ask-no Сохранить образ HDD: Файл " + imageName +
                           " изменён на диске после того, как Morvane его прочёл (время "
                           "изменения другое). Записать образ поверх него? Изменения, "
                           "сделанные в файле, будут потеряны.");
  // After No the file is byte for byte what the other program wrote, and the table still holds the
  // changes, so nothing is lost on either side.
  QVERIFY(ReadFixture(imageName) == changed);
  QVERIFY(window_->Table().Modified());
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл НЕ записан."));

  // Yes writes the table over it, and the window knows the new version:
  // the warnings, the name, the change, the loss of slot 2 for the name.
  dialogs_->AnswerQuestion(true);
  dialogs_->AnswerSave(imageName);
  dialogs_->AnswerQuestion(true);
  dialogs_->AnswerQuestion(true);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!window_->Table().Modified());
  QCOMPARE(QFileInfo(QtFileName(imageName)).size(), qint64(kMbrArea + kBootArea + kSlot));
  // The window's own write gives the file a new time too. It has to be recorded as the known
  // version, or the window would report its own save as a change from outside.
  QVERIFY(window_->Versions().Changes().empty());
  QVERIFY(ui_->AllAnswersUsed());
}

void MainWindowTest::captionNamesTheImage() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  ChooseEverything();
  // Nothing opened or saved yet: no name and no mark, changes or not.
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  QVERIFY(!window_->isWindowModified());

  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  // The "[*]" is Qt's placeholder: it stays in windowTitle() and becomes "*" or nothing in the
  // title the system gets. That is why the tests read the title of windowHandle() to see the mark.
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane — card.hdd[*]"));
  QVERIFY(!window_->isWindowModified());
  QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Morvane — card.hdd"));

  // A change marks it; a save clears the mark again.
  ClickCell(kFirstFddRow, 1);
  ui_->AnswerQuestion(true);
  QTest::keyClick(Grid(), Qt::Key_Delete);
  QVERIFY(window_->isWindowModified());
  QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Morvane — card.hdd*"));
  const std::string other = CoreFileName(dir_->filePath("other.hdd"));
  // The name is new and there is no image to replace, so no warning about a lost slot comes up and
  // one answer is enough.
  dialogs_->AnswerSave(other);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Morvane — other.hdd"));

  // New forgets the image; Open names the opened one.
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  ui_->PickFiles({imageName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Morvane — card.hdd"));
  QVERIFY(ui_->AllAnswersUsed());
}

// The program's own list opened when its floppies are gone: the table holds
// no floppy, so the FDD step is not done, the caption names no image and
// the save is refused before any dialog.
void MainWindowTest::listWithoutItsFloppiesHoldsNoImage() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  // The files go after the save, so the list names floppies that existed when it was written.
  QVERIFY(QFile::remove(QtFileName(floppyAName_)));
  QVERIFY(QFile::remove(QtFileName(floppyBName_)));
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);
  ui_->PickFiles({CoreFileName(dir_->filePath("card.txt"))});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QVERIFY(Log().back().starts_with("notify Файлы из списка НЕ найдены"));
  QCOMPARE(Panel(1)->text(), QStringLiteral("HDD = 0 FDD"));
  // Compared with green only, since the point is that the step does not count as done. The MBR and
  // boot files are still there, and the floppies alone stop the save.
  QVERIFY(Control<QLabel>("Label3")->palette().color(QPalette::Window) != kGreen);
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  const qsizetype dialogsBefore = qsizetype(dialogs_->Log().size());
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Log().back(), kNotAllComponents);
  QCOMPARE(qsizetype(dialogs_->Log().size()), dialogsBefore);
  // The image saved before is untouched: a refused save must not replace two floppies by none.
  QCOMPARE(QFileInfo(QtFileName(imageName)).size(), qint64(kMbrArea + kBootArea + 2 * kSlot));
  QVERIFY(ui_->AllAnswersUsed());
}

void MainWindowTest::openTellsWhatItOpened() {
  ChooseEverything();
  const std::string imageName = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Файл записан."));
  ui_->PickFiles({imageName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Образ открыт: card.hdd"));
  // The panel shows the bare file name and the tooltip the full path, which would not fit the
  // panel's 300 pixels.
  QCOMPARE(Panel(2)->toolTip(), "Образ открыт: " + QtFileName(imageName));
  // The list beside it opens the same image, told as a list.
  const std::string listName = CoreFileName(dir_->filePath("card.txt"));
  ui_->PickFiles({listName});
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Список открыт: card.txt"));
  // A cancelled Open leaves the panel as it was.
  ui_->CancelDialog();
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Panel(2)->text(), QStringLiteral("Список открыт: card.txt"));
  QVERIFY(ui_->AllAnswersUsed());
}

void MainWindowTest::fileOnTheCommandLine_data() {
  QTest::addColumn<QStringList>("files");  // names in the test's directory
  QTest::addColumn<int>("rows");           // the grid's rows afterwards
  // The directory is a new one in each run, so the table holds {dir} and the test puts the path
  // in.
  QTest::addColumn<QString>("notice");     // {dir} for the directory
  QTest::newRow("an image") << QStringList{"card.hdd"} << 6 << QString();
  QTest::newRow("its list") << QStringList{"card.txt"} << 6 << QString();
  // One file is opened and the others are named in a notice. The first one is opened all the same,
  // hence the 6 rows.
  QTest::newRow("a second file is refused")
      << QStringList{"card.hdd", "a.fdd"} << 6
      << "Morvane открывает один файл. НЕ открыты:\n{dir}/a.fdd";
  QTest::newRow("no image") << QStringList{"a.fdd"} << 4 << "{dir}/a.fdd";
}

void MainWindowTest::fileOnTheCommandLine() {
  QFETCH(QStringList, files);
  QFETCH(int, rows);
  QFETCH(QString, notice);
  ChooseEverything();
  dialogs_->AnswerSave(CoreFileName(dir_->filePath("card.hdd")));
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  // An empty table, as the program starts, and the files of its command line.
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
  const std::size_t before = Log().size();
  QStringList paths;
  for (const QString& file : files) paths << dir_->filePath(file);
  window_->OpenFiles(paths);
  QCOMPARE(Grid()->model()->rowCount(), rows);
  QVERIFY(!window_->Table().Modified());
  if (notice.isEmpty()) {
    QCOMPARE(Log().size(), before);
  } else {
    QCOMPARE(Log().size(), before + 1);
    const QString shown = QtText(Log().back());
    notice.replace("{dir}", dir_->path());
    QVERIFY2(shown.startsWith("notify ") && shown.contains(notice), qPrintable(shown));
  }
  // The list is titled with its image as well: card.txt gives "card.hdd", because that is the file
  // a save would replace.
  if (rows == 6) QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Morvane — card.hdd"));
}

void MainWindowTest::dialogTitles() {
  // The open dialog is titled for what it chooses.
  Choose(kMbrRow, {mbrName_});
  Choose(kBootRow, {osName_});
  Choose(kFirstFddRow, {floppyAName_});
  ui_->AnswerQuestion(true);  // the changes may go
  ui_->CancelDialog();
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QStringList titles;
  QStringList names;
  // The dialogs are in the order they were opened: three choices and the Open at the end. The
  // cancelled one counts as well, as it was shown.
  for (const TOpenDialogState& dialog : ui_->SeenDialogs()) {
    titles << QtText(dialog.title);
    names << QString::fromStdString(dialog.name);
  }
  QCOMPARE(titles,
           (QStringList{"Источник MBR", "Источник BOOT", "Образы FDD", "Открыть образ HDD"}));
  // Each keeps its folder under a name of its own, the same in any language.
  QCOMPARE(names,
           (QStringList{kMbrSourceDialog, kBootSourceDialog, kFddImagesDialog, kOpenImageDialog}));
}

void MainWindowTest::moveActionsWhereTheRowCanMove_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("up");
  QTest::addColumn<bool>("down");
  // Three FDD rows, 3 to 5; the closing row is 6.
  QTest::newRow("MBR row") << int{kMbrRow} << false << false;
  QTest::newRow("boot row") << int{kBootRow} << false << false;
  QTest::newRow("first FDD row") << 3 << false << true;
  QTest::newRow("middle FDD row") << 4 << true << true;
  QTest::newRow("last FDD row") << 5 << true << false;
  QTest::newRow("closing row") << 6 << false << false;
}

void MainWindowTest::moveActionsWhereTheRowCanMove() {
  QFETCH(int, row);
  QFETCH(bool, up);
  QFETCH(bool, down);
  Choose(kFirstFddRow, {floppyAName_, floppyBName_, floppyAName_});
  ClickCell(row, 1);
  QCOMPARE(CurrentRow(), row);
  QCOMPARE(Control<QAction>("MoveFddUp")->isEnabled(), up);
  QCOMPARE(Control<QAction>("MoveFddDown")->isEnabled(), down);
  // Ctrl+Up and Ctrl+Down where the row cannot move change nothing, not even
  // the current row.
  const QStringList order = FddOrder();
  Grid()->setFocus();
  // A plain Up or Down would change the current row. With Ctrl the key must stay without any
  // effect where the row cannot move, and not fall back to that.
  if (!up) QTest::keyClick(Grid(), Qt::Key_Up, Qt::ControlModifier);
  if (!down) QTest::keyClick(Grid(), Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(CurrentRow(), row);
  QCOMPARE(FddOrder(), order);
}

void MainWindowTest::guideIsBundled() {
  // The guide is made at the first request. The second request at the end has to bring back the
  // same one, so the count stays at 1.
  QVERIFY(!window_->findChild<THelpGuide*>());
  QTest::keyClick(Grid(), Qt::Key_F1);
  auto* guide = window_->findChild<THelpGuide*>(QStringLiteral("HelpGuide"));
  QVERIFY(guide);
  QTRY_VERIFY(guide->isVisible());
  QCOMPARE(guide->windowTitle(), QStringLiteral("Справка"));
  QVERIFY(QFile::exists(QLatin1String(THelpGuide::kGuideResource)));
  // The guide itself, in Russian, not the notice of a missing one.
  const QString text = guide->Text();
  QVERIFY2(text.contains("Записать на карту") && text.contains("Ctrl+S"), qPrintable(text));
  // It tells the new card, the files of a floppy and the diskette count.
  for (const char* topic : {"Новая карта...", "Добавить файлы...", "Число дискет", "84h–85h"}) {
    QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
  }
  // The main window still takes input beside it.
  QVERIFY(!guide->isModal());
  Control<QAction>("HelpContents1")->trigger();
  QCOMPARE(window_->findChildren<THelpGuide*>().size(), 1);
}

// The focus goes from the grid to the file list below it, then to the
// start-address box and the two list options at the grid's right.
void MainWindowTest::tabOrder() {
  const QStringList controls{"TabFN", "FileList", "CBox_Adr", "CBox1", "CBox2"};
  QStringList order;
  QWidget* widget = Grid();
  // The focus chain is a ring over all widgets of the window, many of which are not among the
  // five. Those are passed over, and the loop ends when it is back at the grid.
  do {
    if (controls.contains(widget->objectName())) order << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != Grid());
  QCOMPARE(order, (QStringList{"TabFN", "FileList", "CBox_Adr", "CBox1", "CBox2"}));
}

// Tab leaves the file list for the next control; Shift+F10 opens the popup
// of the grid and of the file list; Delete is on only where it removes.
void MainWindowTest::keyboardReachesEverything() {
  ChooseEverything();
  auto* fileList = Control<QTableView>("FileList");
  // The MBR row's fields fill the list with cells to cycle through.
  ClickCell(kMbrRow, 1);
  QVERIFY(fileList->model()->rowCount() > 1);
  fileList->setFocus();
  // A table with a current cell would normally use Tab to go to its next cell. With more than one
  // row there is a next cell, so leaving the list is a real choice here.
  fileList->setCurrentIndex(fileList->model()->index(0, 0));
  QVERIFY(fileList->hasFocus());
  QTest::keyClick(fileList, Qt::Key_Tab);
  // The address box is next only because an OS file was chosen; a disabled box would be skipped.
  // Where the box passes its focus to another widget, that one is expected.
  QCOMPARE(QApplication::focusWidget(), Control<QWidget>("CBox_Adr")->focusProxy()
                                            ? Control<QWidget>("CBox_Adr")->focusProxy()
                                            : Control<QWidget>("CBox_Adr"));

  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_F10, Qt::ShiftModifier);
  QTRY_VERIFY(Control<QMenu>("TabMenu")->isVisible());
  Control<QMenu>("TabMenu")->close();
  QTRY_VERIFY(!QApplication::activePopupWidget());
  fileList->setFocus();
  QTest::keyClick(fileList, Qt::Key_F10, Qt::ShiftModifier);
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  auto* filesMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(filesMenu);
  // The popup is known by its PutFiles entry. The grid's TabMenu opening here instead would also
  // be a visible menu.
  QVERIFY(filesMenu->actions().contains(Control<QAction>("PutFiles")));
  filesMenu->close();
  QTRY_VERIFY(!QApplication::activePopupWidget());

  // With two floppies row 5 is the closing row. None of these three rows holds a floppy that could
  // be removed, so the action is off and its key brings up no notice.
  for (int row : {kMbrRow, kBootRow, kFirstFddRow + 2}) {
    ClickCell(row, 1);
    QVERIFY2(!Control<QAction>("N3")->isEnabled(), qPrintable(QString::number(row)));
  }
  ClickCell(kFirstFddRow, 1);
  QVERIFY(Control<QAction>("N3")->isEnabled());
  QVERIFY(Log().size() == 0 || !Log().back().starts_with("notify"));
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc makes for it has to be included
// here, after the class. Without it the program does not link.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
