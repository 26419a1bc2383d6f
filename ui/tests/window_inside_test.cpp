// The window's look inside its sources: the "Содержимое" column, the file
// list below the grid, the warnings at Save, files dropped from outside and
// "Extract floppy...".

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "disk/file_area.h"
#include "fixture_files.h"
#include "table/source_table.h"
#include "testing/floppy_maker.h"
#include "testing/scripted_user_interface.h"
#include "ui/drop_handling.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/window_language.h"
#include "window_fixture.h"

using namespace morvane;
using morvane::testing::BootRecordBytes;
using morvane::testing::FloppyImage;
using morvane::testing::MbrBytes;
using morvane::testing::PatternBytes;
using morvane::testing::ReadFixture;
using morvane::testing::TEntryFields;
using morvane::testing::WriteFixture;

namespace {

using Lines = std::vector<std::string>;

constexpr qsizetype kMbrArea = 1024;
constexpr qsizetype kBootArea = 40960;
constexpr qsizetype kSlot = 803840;
// Index of the "Содержимое" column in the grid's model, counted from zero; column 1 holds the file
// name and column 2 the path.
constexpr int kContents = 3;

// QByteArray copies the bytes here, so a temporary vector may be passed in, as CardMbr and Floppy
// do.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// The data area of slot `slot` (from 1) of a card image: its 803840 bytes
// after the MBR and boot areas and the slots before it.
TFileArea SlotArea(const QByteArray& card, int slot) {
  const QByteArray bytes = card.mid(kMbrArea + kBootArea + (slot - 1) * kSlot, kSlot);
  if (bytes.size() != kSlot) qFatal("the card holds no slot %d", slot);
  return TFileArea(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A card image's first bytes with its geometry and diskette count.
QByteArray CardMbr(std::uint16_t diskettes) {
  // The bytes around the geometry and count come from a pattern and not from zeros, so
  // saveWarnings can compare the saved MBR area byte by byte and notice one that was lost or
  // cleared.
  const QByteArray pattern = PatternBytes(2048, 1);
  return Bytes(
      MbrBytes(std::vector<std::uint8_t>(pattern.begin(), pattern.end()), 63, 16, 498, diskettes));
}

// A floppy image of 839680 bytes whose boot record matches the template
// (load address 0100h, byte 4 as given, checksum right) and whose directory
// holds the entries.
QByteArray Floppy(const std::vector<TEntryFields>& entries, std::uint8_t kib = 9) {
  return Bytes(FloppyImage(entries, 839680, BootRecordBytes(0x01, kib)));
}

const std::vector<TEntryFields> kThreeFiles{
    {0, "GAME", "COM", 0, 16, {2}},
    {1, "BIG", "DAT", 0, 128, {3, 4, 5, 6, 7, 8, 9, 10}, true, false, false},
    {0, "ALPHA", "TXT", 0, 8, {11}, false, true, true}};
// Two of three entries claim block 2: damaged.
const std::vector<TEntryFields> kDamaged{
    {0, "A", "COM", 0, 16, {2}}, {0, "B", "COM", 0, 16, {3}}, {0, "C", "COM", 0, 16, {2}}};

}  // namespace

class WindowInsideTest : public QObject, protected testing::TWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window's own texts, in Russian.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    KeepSettingsApart();
  }
  void init() { OpenWindow(); }
  void cleanup() { CloseWindow(); }

  void contentsColumn_data();
  void contentsColumn();
  void contentsAreReadOncePerChange();
  void fileListShowsTheCurrentRow();
  void fileListSortsByColumn();
  void gridKeepsItsRowsAtTheSmallestSize();
  void saveWarnings_data();
  void saveWarnings();
  void drops_data();
  void drops();
  void refusedDrops_data();
  void refusedDrops();
  void onlyLocalFilesCount_data();
  void onlyLocalFilesCount();
  void filesTakenWhereDropped_data();
  void filesTakenWhereDropped();
  void droppedImageAsksToOpen();
  void extractFloppy();
  void newCard_data();
  void newCard();
  void filesOfAFloppy();
  void everyColumnWholeAt1000Pixels();
  void fileActionsFollowTheRow();

 private:
  // Found by object name, so renaming the widget in the window means renaming it here too.
  QTableView* FileList() const {
    return window_->findChild<QTableView*>(QStringLiteral("FileList"));
  }
  // The row counts in the model that the view shows, so after a click on a header it follows the
  // sorted order and not the directory's.
  QString ListCell(int row, int column) const {
    return FileList()->model()->index(row, column).data().toString();
  }
  // Writes into the directory that init made anew, so the same file name can serve in several
  // tests. The returned name is in the form that Choose and DropFiles take.
  std::string Fixture(const QString& name, const QByteArray& bytes) {
    return WriteFixture(*dir_, name, bytes);
  }
  // Drags the files over `target` at `position` and drops them there when
  // the move is accepted; returns whether it was.
  bool DropFiles(QWidget* target, const QPoint& position, const Lines& files);
};

// The position is in the coordinates of `target`. For the grid and the file list the target has to
// be the viewport, since that is where a scroll area receives its drag events.
bool WindowInsideTest::DropFiles(QWidget* target, const QPoint& position, const Lines& files) {
  QList<QUrl> urls;
  for (const std::string& file : files) urls << QUrl::fromLocalFile(QtFileName(file));
  QMimeData data;
  data.setUrls(urls);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  // The enter event has to come first: QApplication remembers the widget that accepted it, which
  // may be a parent of `target`, and hands the move and the drop to that widget.
  QDragEnterEvent enter(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  // The move decides, because acceptance depends on the position: a grid may take the enter event
  // and still refuse the row under the pointer. As in a real drag, nothing is dropped after a
  // refusal.
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(position), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// The rows cover the wording as well as the facts: counts 1, 42 and 155 need three different
// Russian plural forms, and a count of 0 reads as a card that is not prepared.
void WindowInsideTest::contentsColumn_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");
  QTest::newRow("MBR of a prepared card")
      << kMbrRow << "cf.img" << CardMbr(155) << "CHS 498/16/63, 155 дискет";
  QTest::newRow("MBR of a card of one diskette")
      << kMbrRow << "cf.img" << CardMbr(1) << "CHS 498/16/63, 1 дискета";
  QTest::newRow("MBR of a card of 42 diskettes")
      << kMbrRow << "cf.img" << CardMbr(42) << "CHS 498/16/63, 42 дискеты";
  QTest::newRow("MBR of a blank card")
      << kMbrRow << "cf.img" << CardMbr(0) << "CHS 498/16/63, карта не подготовлена";
  QTest::newRow("too short for an MBR")
      << kMbrRow << "cf.img" << PatternBytes(100, 1) << "слишком короток для MBR: 100 байт";
  // The 9 KiB come from the default byte 4 of the boot record that Floppy writes; the next row
  // puts E5h there and expects the text to change.
  QTest::newRow("boot floppy") << kBootRow << "boot.fdd" << Floppy({})
                               << "дискета, адрес 0100h, 9 КиБ, запись верна";
  QTest::newRow("boot floppy the ROM gives up on")
      << kBootRow << "boot.fdd" << Floppy({}, 0xE5)
      << "дискета, адрес 0100h, ПЗУ не загрузит (E5h), запись верна";
  QTest::newRow("OS file") << kBootRow << "os.rom" << PatternBytes(8192, 2)
                           << "файл OS, 8192 байта, адрес 0100h, 9 КиБ";
  // Of 390 blocks two go to the directory, which leaves 388, or 776 KiB. The ten blocks of
  // kThreeFiles take 20 KiB of that, so 756 KiB are free.
  QTest::newRow("floppy with files") << kFirstFddRow << "game.fdd" << Floppy(kThreeFiles)
                                     << "3 файла, занято 20 КиБ, свободно 756 КиБ";
  // Blocks 2 and 3 are in use and block 2 is counted once although two entries claim it: 4 KiB
  // taken, and 776 - 4 = 772 KiB free.
  QTest::newRow("damaged floppy") << kFirstFddRow << "bad.fdd" << Floppy(kDamaged)
                                  << "повреждён: 3 файла, занято 4 КиБ, свободно 772 КиБ";
  QTest::newRow("no МикроДос floppy")
      << kFirstFddRow << "junk.fdd" << PatternBytes(839680, 7) << "не каталог МикроДос";
  // 41000 bytes reach just 40 bytes past the boot area of 40960, so there is no room for a
  // directory.
  QTest::newRow("too short for a directory")
      << kFirstFddRow << "tiny.fdd" << PatternBytes(41000, 7) << "нет каталога: 41000 байт";
}

void WindowInsideTest::contentsColumn() {
  QFETCH(int, row);
  QFETCH(QString, fileName);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  // A source too short for its kind is taken after the choose command's
  // question.
  const bool doubtful = bytes.size() < 1024 || (row >= kFirstFddRow && bytes.size() < 819200);
  // The answer must be queued before Choose, which asks while it handles the key. Two rows of the
  // data need it: the MBR of 100 bytes and the floppy of 41000.
  if (doubtful) ui_->AnswerQuestion(true);
  Choose(row, {Fixture(fileName, bytes)});
  // Fails if an answer was queued but no question came, so the two short sources also prove that
  // the window asks.
  QVERIFY(ui_->AllAnswersUsed());
  QCOMPARE(Cell(row, kContents), shown);
  // The cell's tip holds all of its words, however narrow the column.
  QCOMPARE(Grid()->model()->index(row, kContents).data(Qt::ToolTipRole).toString(), shown);
  QCOMPARE(Cell(kHeaderRow, kContents), QStringLiteral("Содержимое"));
  // The last row is the closing one, which has no source and therefore an empty cell.
  QCOMPARE(Cell(Grid()->model()->rowCount() - 1, kContents), QString());
}

void WindowInsideTest::contentsAreReadOncePerChange() {
  const std::string a = Fixture("a.fdd", Floppy(kThreeFiles));
  const std::string b = Fixture("b.fdd", Floppy({}));
  Choose(kFirstFddRow, {a, b});
  // The count is taken after both floppies are in the table: one read for each file. Later checks
  // compare with this number, so an extra read anywhere shows up.
  const int reads = window_->Contents().ReadCount();
  QCOMPARE(reads, 2);
  // Painting and asking for the cells read nothing.
  Grid()->viewport()->repaint();
  for (int i = 0; i < 10; ++i) Cell(kFirstFddRow, kContents);
  QCOMPARE(window_->Contents().ReadCount(), reads);
  // Rows that move keep what was read for them.
  ClickCell(kFirstFddRow, 1);
  // Delete on the grid asks before it removes the row; the answer removes a.fdd, and b.fdd moves
  // up into its row.
  ui_->AnswerQuestion(true);
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_Delete);
  QCOMPARE(Cell(kFirstFddRow, 1), QStringLiteral("b.fdd"));
  QCOMPARE(Cell(kFirstFddRow, kContents),
           QStringLiteral("0 файлов, занято 0 КиБ, свободно 776 КиБ"));
  // The row index of b.fdd changed but its file did not, so what was read has to travel with the
  // source and not stay with the row number.
  QCOMPARE(window_->Contents().ReadCount(), reads);
  // A file changed while another program had the focus is read again when
  // the window is active again; the others are not.
  QFile::remove(QtFileName(b));
  // The new file has the same name and the same 839680 bytes as the old one, so name and size
  // alone cannot reveal the change.
  Fixture("b.fdd", Floppy(kDamaged));
  // Sent by hand in place of a real change of focus, which would depend on the desktop the test
  // runs on.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  QCOMPARE(window_->Contents().ReadCount(), reads + 1);
  QCOMPARE(Cell(kFirstFddRow, kContents),
           QStringLiteral("повреждён: 3 файла, занято 4 КиБ, свободно 772 КиБ"));
}

void WindowInsideTest::fileListShowsTheCurrentRow() {
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(2))});
  Choose(kBootRow, {Fixture("boot.fdd", Floppy({}, 0xE5))});
  Choose(kFirstFddRow, {Fixture("game.fdd", Floppy(kThreeFiles))});

  ClickCell(kFirstFddRow, 1);
  // This pointer is used for the FDD, boot, MBR and closing rows alike, so the test relies on the
  // window refilling one model and not setting a new one when the current row changes.
  QAbstractItemModel* list = FileList()->model();
  QCOMPARE(list->columnCount(), 4);
  const QStringList headers{"Польз.", "Имя", "Размер", "Атрибуты"};
  for (int column = 0; column < 4; ++column) {
    QCOMPARE(list->headerData(column, Qt::Horizontal).toString(), headers[column]);
  }
  // The directory's order until a header is clicked.
  QCOMPARE(list->rowCount(), 3);
  // Size is records times 128: GAME.COM has 16, hence 2048. The attributes have fixed places, with
  // a dash for one that is not set.
  const QStringList lines[] = {{"0", "GAME.COM", "2048", "---"},
                               {"1", "BIG.DAT", "16384", "R--"},
                               {"0", "ALPHA.TXT", "1024", "-SA"}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(ListCell(row, column), lines[row][column]);
    }
  }

  // The boot row: what its record says.
  ClickCell(kBootRow, 1);
  // The same list changes its shape with the row: four columns for a directory, two for the fields
  // of a boot record or an MBR.
  QCOMPARE(list->columnCount(), 2);
  QStringList fields;
  for (int row = 0; row < list->rowCount(); ++row) {
    // Joined as "field: value", so the checks below do not depend on the order of the fields, and
    // a failure can print them together.
    fields << ListCell(row, 0) + ": " + ListCell(row, 1);
  }
  QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Поле"));
  QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Значение"));
  QVERIFY2(fields.contains("Источник: системная область дискеты"), qPrintable(fields.join('\n')));
  QVERIFY(fields.contains("Адрес загрузки: 0100h"));
  QVERIFY(fields.contains("Читает ПЗУ: E5h: ПЗУ не загружает систему"));
  // The expected checksum is read from byte 31 of the same generated image, so it follows the
  // template if that changes. The cast to unsigned char keeps a byte above 7Fh from turning
  // negative before it is written as two hex digits.
  QVERIFY(fields.contains("Запись: совпадает с шаблоном, контрольная сумма " +
                          QString::number(static_cast<unsigned char>(Floppy({}, 0xE5).at(31)), 16)
                              .toUpper()
                              .rightJustified(2, '0') +
                          "h верна"));

  ClickCell(kMbrRow, 1);
  QCOMPARE(ListCell(0, 0), QStringLiteral("Геометрия"));
  QCOMPARE(ListCell(1, 0), QStringLiteral("Дискеты"));
  QCOMPARE(ListCell(1, 1), QStringLiteral("2 дискеты, их вмещает образ в 1649664 байта"));

  // The closing row holds nothing; so does an MBR row before a choice.
  ClickCell(Grid()->model()->rowCount() - 1, 1);
  // The model must be emptied, or the MBR fields of the row clicked before would still be shown.
  QCOMPARE(list->rowCount(), 0);
}

void WindowInsideTest::fileListSortsByColumn() {
  Choose(kFirstFddRow, {Fixture("game.fdd", Floppy(kThreeFiles))});
  ClickCell(kFirstFddRow, 1);
  QHeaderView* header = FileList()->horizontalHeader();
  // Collects one column from top to bottom as shown, so a sort is checked by the order of its
  // values.
  auto column = [this](int index) {
    QStringList values;
    for (int row = 0; row < FileList()->model()->rowCount(); ++row) values << ListCell(row, index);
    return values;
  };
  // Sizes sort as numbers, not as texts.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
  // As texts the order would be 1024, 16384, 2048, so this list tells the two ways of sorting
  // apart.
  QCOMPARE(column(2), (QStringList{"1024", "2048", "16384"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
  // A second click on the same header reverses the order.
  QCOMPARE(column(2), (QStringList{"16384", "2048", "1024"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  // A click on another header starts ascending again, although the size column was left
  // descending.
  QCOMPARE(column(1), (QStringList{"ALPHA.TXT", "BIG.DAT", "GAME.COM"}));
}

void WindowInsideTest::gridKeepsItsRowsAtTheSmallestSize() {
  Choose(kFirstFddRow, {Fixture("a.fdd", Floppy({})), Fixture("b.fdd", Floppy({}))});
  window_->resize(window_->minimumSize());
  // The window system may apply a resize later, so this check keeps running the event loop until
  // the size arrives or the time is up.
  QTRY_COMPARE(window_->size(), window_->minimumSize());
  auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("SourceSplitter"));
  auto* progress = window_->findChild<QWidget*>(QStringLiteral("PrBar"));
  // The layout may settle after the resize too, so this waits as well. The splitter has to end
  // above the progress bar, or the two would overlap at this size.
  QTRY_VERIFY(splitter->geometry().bottom() < progress->geometry().top());
  // The header, the MBR, boot and first FDD rows and the one after it show
  // whole, and the file list keeps a few lines.
  for (int row = kHeaderRow; row <= kFirstFddRow + 1; ++row) {
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, 1));
    // The viewport has to hold the full rectangle of the cell; a row cut off at the bottom edge
    // fails, and the message gives its number.
    QVERIFY2(Grid()->viewport()->rect().contains(cell), qPrintable(QString::number(row)));
  }
  QVERIFY(FileList()->isVisible());
  QVERIFY(FileList()->height() >= 60);
}

void WindowInsideTest::saveWarnings_data() {
  QTest::addColumn<int>("answer");  // 0 No, 1 Yes, 2 Yes with the count raised
  QTest::newRow("No ends the save") << 0;
  QTest::newRow("Yes saves") << 1;
  QTest::newRow("Yes raising the count") << 2;
}

void WindowInsideTest::saveWarnings() {
  QFETCH(int, answer);
  const bool goOn = answer != 0;
  // One diskette for two floppies, the second of them damaged.
  const QByteArray mbr = CardMbr(1);
  Choose(kMbrRow, {Fixture("cf.img", mbr)});
  Choose(kBootRow, {Fixture("os.rom", PatternBytes(1000, 2))});
  // The choice asks first, worded with the count; No takes both.
  ui_->AnswerQuestion(false);
  Choose(kFirstFddRow, {Fixture("a.fdd", Floppy({})), Fixture("b.fdd", Floppy(kDamaged))});
  QCOMPARE(Log().back(),
           std::string("ask Внимание!: Число дискет в MBR — 1: МикроДос НЕ увидит дискету 2. "
                       "Отменить?"));
  const std::size_t before = Log().size();
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  if (answer == 2) {
    dialogs_->AnswerRaisingCount();
  } else {
    dialogs_->AnswerQuestion(goOn);
  }
  if (goOn) dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);

  // The window words the warnings in Russian, in a question of its own; the
  // card's geometry holds both floppies, so the count may be raised.
  QCOMPARE(Log().size(), before);
  QVERIFY(!dialogs_->Log().empty());
  const QString asked = QtText(dialogs_->Log().front());
  QCOMPARE(asked, QStringLiteral("warnings Источники образа:\n"
                                 "\nMBR cf.img: число дискет в нём 1, меньше числа образов FDD "
                                 "(2): МикроДос не достанет слот 2"
                                 "\n2/02 b.fdd: каталог повреждён (взят как есть): 1 ошибка в "
                                 "записях"
                                 "\n\nЗаписать образ HDD?"
                                 "\n[ ] Поднять число дискет в MBR до числа FDD (2)"));
  const Lines shown = goOn ? Lines{asked.toStdString(), "save"} : Lines{asked.toStdString()};
  QCOMPARE(dialogs_->Log(), shown);
  QCOMPARE(QFile::exists(QtFileName(imageName)), goOn);
  QCOMPARE(window_->Table().Modified(), !goOn);
  if (goOn) {
    // Only bytes 84h-85h of the MBR area may differ from the source's.
    QFile image(QtFileName(imageName));
    QVERIFY(image.open(QIODevice::ReadOnly));
    QByteArray expected = mbr.left(1024);
    expected[0x84] = static_cast<char>(answer == 2 ? 2 : 1);
    expected[0x85] = 0;
    QCOMPARE(image.read(1024), expected);
  }
}

void WindowInsideTest::drops_data() {
  QTest::addColumn<QString>("where");  // a row, or "below" the rows
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("fileColumn");  // rows 1 on, the closing row left out
  QTest::newRow("MBR row") << "1" << QStringList{"cf.img"}
                           << QStringList{"cf.img", "", "a.fdd", "b.fdd"};
  QTest::newRow("boot row") << "2" << QStringList{"boot.fdd"}
                            << QStringList{"", "boot.fdd", "a.fdd", "b.fdd"};
  // Row 4 holds b.fdd. The dropped files go in before it: c.fdd takes row 4, d.fdd row 5, and
  // b.fdd moves to row 6.
  QTest::newRow("second FDD row") << "4" << QStringList{"c.fdd", "d.fdd"}
                                  << QStringList{"", "", "a.fdd", "c.fdd", "d.fdd", "b.fdd"};
  // With two floppies in rows 3 and 4 the closing row is 5; a file dropped there goes after the
  // last floppy, as it does below the rows.
  QTest::newRow("closing row") << "5" << QStringList{"c.fdd"}
                               << QStringList{"", "", "a.fdd", "b.fdd", "c.fdd"};
  QTest::newRow("below the rows") << "below" << QStringList{"c.fdd", "d.fdd"}
                                  << QStringList{"", "", "a.fdd", "b.fdd", "c.fdd", "d.fdd"};
}

void WindowInsideTest::drops() {
  QFETCH(QString, where);
  QFETCH(QStringList, files);
  QFETCH(QStringList, fileColumn);
  Fixture("cf.img", CardMbr(4));
  Fixture("boot.fdd", Floppy({}));
  for (const char* name : {"a.fdd", "b.fdd", "c.fdd", "d.fdd"}) Fixture(name, Floppy({}));
  Choose(kFirstFddRow,
         {CoreFileName(dir_->filePath("a.fdd")), CoreFileName(dir_->filePath("b.fdd"))});
  // Makes a row current that most cases do not drop on, so the last check can tell whether a drop
  // moved the current row.
  ClickCell(kMbrRow, 1);
  const std::size_t before = Log().size();
  const std::string keptName = window_->OpenDialogState().fileName;

  Lines dropped;
  for (const QString& file : files) dropped.push_back(CoreFileName(dir_->filePath(file)));
  // A point 3 pixels above the bottom edge of the viewport lies below the last row, where no cell
  // is found. The others aim at the centre of a file name cell.
  const QPoint position = where == "below"
                              ? QPoint(CellCentre(kMbrRow, 1).x(), Grid()->viewport()->height() - 3)
                              : CellCentre(where.toInt(), 1);
  QVERIFY(DropFiles(Grid()->viewport(), position, dropped));

  // Chosen as the dialog's files would be, without a dialog or a question.
  QCOMPARE(Log().size(), before);
  // The name kept for the Open dialog belongs to that dialog; a drop must not replace it.
  QCOMPARE(window_->OpenDialogState().fileName, keptName);
  // The expected list leaves out the header and the closing row, hence the 2. Since it starts with
  // the MBR row, row 1 is compared with entry 0.
  QCOMPARE(Grid()->model()->rowCount(), fileColumn.size() + 2);
  for (int row = kMbrRow; row <= fileColumn.size(); ++row) {
    QCOMPARE(Cell(row, 1), fileColumn[row - 1]);
  }
  QVERIFY(window_->Table().Modified());
  // The current row stays.
  QCOMPARE(Grid()->currentIndex().row(), kMbrRow);
}

void WindowInsideTest::refusedDrops_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QStringList>("files");
  QTest::newRow("two files on the MBR row") << int(kMbrRow) << QStringList{"a.fdd", "b.fdd"};
  QTest::newRow("two files on the boot row") << int(kBootRow) << QStringList{"a.fdd", "b.fdd"};
  QTest::newRow("files on the header row") << int(kHeaderRow) << QStringList{"a.fdd"};
}

void WindowInsideTest::refusedDrops() {
  QFETCH(int, row);
  QFETCH(QStringList, files);
  Lines dropped;
  for (const QString& file : files) dropped.push_back(Fixture(file, Floppy({})));
  // The refusal has to come at the move, so that the user sees it before letting go; DropFiles
  // then sends no drop.
  QVERIFY(!DropFiles(Grid()->viewport(), CellCentre(row, 1), dropped));
  QVERIFY(Log().empty());
  // Four rows are the header, the MBR, the boot and the closing row, that is, an empty table.
  QCOMPARE(Grid()->model()->rowCount(), 4);
  QVERIFY(!window_->Table().Modified());
}

void WindowInsideTest::onlyLocalFilesCount_data() {
  // A row dragged inside the grid, text and remote files are no files.
  QTest::addColumn<bool>("noData");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QByteArray>("formatBytes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<QUrl>>("urls");
  QTest::addColumn<QStringList>("files");
  QTest::newRow("grid row") << false << QStringLiteral("application/x-morvane-fdd-row")
                            << QByteArray("1:2:3") << QString() << QList<QUrl>{} << QStringList{};
  // The text looks like the path of a floppy image but was not dragged as a URL, so it does not
  // count as a file.
  QTest::newRow("text") << false << QString() << QByteArray() << QStringLiteral("/tmp/a.fdd")
                        << QList<QUrl>{} << QStringList{};
  QTest::newRow("remote and local")
      << false << QString() << QByteArray() << QString()
      << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.fdd")),
                     QUrl::fromLocalFile(QStringLiteral("/tmp/b.fdd"))}
      << QStringList{QStringLiteral("/tmp/b.fdd")};
  QTest::newRow("no data") << true << QString() << QByteArray() << QString() << QList<QUrl>{}
                           << QStringList{};
}

void WindowInsideTest::onlyLocalFilesCount() {
  QFETCH(bool, noData);
  QFETCH(QString, format);
  QFETCH(QByteArray, formatBytes);
  QFETCH(QString, text);
  QFETCH(QList<QUrl>, urls);
  QFETCH(QStringList, files);
  QMimeData data;
  // Formats that a row leaves empty are not set, so the data offers just what that kind of drag
  // would carry.
  if (!format.isEmpty()) data.setData(format, formatBytes);
  if (!text.isEmpty()) data.setText(text);
  if (!urls.isEmpty()) data.setUrls(urls);
  QCOMPARE(DroppedLocalFiles(noData ? nullptr : &data), files);
}

void WindowInsideTest::filesTakenWhereDropped_data() {
  // Where files are taken: one file on the MBR and boot rows, any number on
  // the FDD rows, the closing row and the space below (row count 6), a
  // single image anywhere, nothing on the header row.
  QTest::addColumn<int>("row");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<bool>("taken");
  const QStringList one{QStringLiteral("/x/a.fdd")};
  const QStringList two{QStringLiteral("/x/a.fdd"), QStringLiteral("/x/b.fdd")};
  const QStringList image{QStringLiteral("/x/card.hdd")};
  QTest::newRow("one on the MBR row") << kMbrRow << one << true;
  QTest::newRow("two on the boot row") << kBootRow << two << false;
  QTest::newRow("two on the first FDD row") << kFirstFddRow << two << true;
  // With a row count of 6 the rows are 0 to 5, so 5 is the closing row and 6 stands for the space
  // below; -1 means outside the grid.
  QTest::newRow("two on the closing row") << 5 << two << true;
  QTest::newRow("two below the rows") << 6 << two << true;
  QTest::newRow("one on the header row") << kHeaderRow << one << false;
  QTest::newRow("one outside the grid") << -1 << one << false;
  QTest::newRow("an image outside the grid") << -1 << image << true;
  QTest::newRow("an image on the header row") << kHeaderRow << image << true;
  QTest::newRow("none on an FDD row") << kFirstFddRow << QStringList{} << false;
}

void WindowInsideTest::filesTakenWhereDropped() {
  QFETCH(int, row);
  QFETCH(QStringList, files);
  QFETCH(bool, taken);
  // Tests the rule by itself, without events or the window's table; drops and refusedDrops send
  // real events to the grid.
  QCOMPARE(AcceptsDroppedFiles(row, 6, files), taken);
}

void WindowInsideTest::droppedImageAsksToOpen() {
  // A card of one floppy.
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(4))});
  Choose(kBootRow, {Fixture("boot.fdd", Floppy({}))});
  Choose(kFirstFddRow, {Fixture("a.fdd", Floppy(kThreeFiles))});
  const std::string card = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(card);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(QFile::exists(QtFileName(card)));
  // Empties the table before the card is dropped. No answer is queued for it, since the save just
  // before has left nothing modified.
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);

  // Dropped on a label, outside the grid: No takes nothing there.
  auto* label = window_->findChild<QLabel*>(QStringLiteral("Label2"));
  ui_->AnswerQuestion(false);
  QVERIFY(DropFiles(label, label->rect().center(), {card}));
  QCOMPARE(Log().back(), std::string("ask Открыть образ HDD: card.hdd  Открыть как образ HDD ?"));
  // Still four rows, an empty table: the No left nothing of the card behind.
  QCOMPARE(Grid()->model()->rowCount(), 4);
  // Other files are not taken outside the grid.
  QVERIFY(!DropFiles(label, label->rect().center(), {CoreFileName(dir_->filePath("a.fdd"))}));

  // Yes opens it as Open does, and the next save offers its name.
  ui_->AnswerQuestion(true);
  // Two plain files are refused on the MBR row and one would become its source, but an HDD image
  // is opened as a whole and brings its own floppy row.
  QVERIFY(DropFiles(Grid()->viewport(), CellCentre(kMbrRow, 1), {card}));
  QCOMPARE(Grid()->model()->rowCount(), 5);
  QCOMPARE(Cell(kFirstFddRow, 1), QStringLiteral("a.fdd"));
  // The source of an opened row is the image's name with the number of the slot in it, while
  // column 1 shows the floppy's own name.
  QCOMPARE(Cell(kFirstFddRow, 2), QtFileName(card) + " #1");
  // A slot in the card has 392 blocks: 784 KiB less 4 for the directory and 20 for the files
  // leaves 760, against 756 for the same floppy in its own file.
  QCOMPARE(Cell(kFirstFddRow, kContents),
           QStringLiteral("3 файла, занято 20 КиБ, свободно 760 КиБ"));
  QVERIFY(!window_->Table().Modified());
  // Cancelling is enough here: the dialog still records the name it was offered, and no file is
  // written.
  dialogs_->CancelSave();
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(dialogs_->Offers().back(), card);
  QVERIFY(ui_->AllAnswersUsed());
}

void WindowInsideTest::newCard_data() {
  QTest::addColumn<int>("diskettes");
  QTest::addColumn<QString>("size");
  QTest::addColumn<QByteArray>("fields");  // bytes 80h-85h; empty: refused
  QTest::addColumn<QString>("error");
  // 2G: 8192 cylinders of 16 heads of 32 sectors, 2671 diskettes.
  QTest::newRow("2G, 255 diskettes")
      << 255 << "2G" << QByteArray("\x20\x10\x00\x20\xFF\x00", 6) << QString();
  QTest::newRow("64M cannot hold 84")
      << 84 << "64M" << QByteArray()
      << QStringLiteral(
             "Карта размером 64M вмещает не более 83 дискет, а не 84: для 84 дискет подойдёт "
             "карта от 65M.");
  // Less than one cylinder of 16 heads of 32 sectors (256 KiB): no card.
  QTest::newRow("100K is no card")
      << 1 << "100K" << QByteArray()
      << QStringLiteral(
             "Карта размером 100K вмещает не более 0 дискет, а не 1: для 1 дискеты подойдёт "
             "карта от 1M.");
  QTest::newRow("no card holds 65535")
      << 65535 << "2G" << QByteArray()
      << QStringLiteral(
             "Карта размером 2G вмещает не более 2671 дискет, а не 65535: столько дискет не "
             "вмещает ни одна карта.");
  QTest::newRow("a size that is none")
      << 1 << "2 ГБ" << QByteArray()
      << QStringLiteral(
             "Размер карты \"2 ГБ\" не понят: нужно число байт или число с K, M, "
             "G или T, например 2G.");
}

// "Новая карта..." puts a new MBR in the MBR row, and the save takes it.
void WindowInsideTest::newCard() {
  QFETCH(int, diskettes);
  QFETCH(QString, size);
  QFETCH(QByteArray, fields);
  QFETCH(QString, error);
  Choose(kFirstFddRow, {Fixture("a.fdd", Floppy({})), Fixture("b.fdd", Floppy({}))});
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("TabMenu"));
  auto* newCard = window_->findChild<QAction*>(QStringLiteral("NewCard"));
  QVERIFY(menu->actions().contains(newCard));
  QCOMPARE(newCard->text(), QStringLiteral("Новая карта..."));
  ClickCell(kFirstFddRow, 1);
  // Emitting the signal lets the window update its actions for the current row without opening the
  // menu, which would wait for a user.
  emit menu->aboutToShow();
  QVERIFY(!newCard->isVisible());
  ClickCell(kMbrRow, 1);
  emit menu->aboutToShow();
  QVERIFY(newCard->isVisible());

  dialogs_->AnswerNewCard(TNewCard{diskettes, size.toStdString()});
  newCard->trigger();
  // The 2 matches the two floppies chosen above, which the dialog is told about when it opens.
  QCOMPARE(dialogs_->Log().front(), std::string("new card 2"));
  // A refusal shows one error after the dialog and leaves the MBR row without a source; there is
  // nothing to save, so the test ends here.
  if (fields.isEmpty()) {
    QCOMPARE(dialogs_->Log(), (Lines{"new card 2", "error " + error.toStdString()}));
    QVERIFY(!window_->Table().MbrReady());
    QCOMPARE(Cell(kMbrRow, 1), QString());
    return;
  }
  QCOMPARE(dialogs_->Log().size(), std::size_t{1});
  QVERIFY(window_->Table().MbrReady());
  QCOMPARE(Cell(kMbrRow, 1), QStringLiteral("Новая карта.mbr"));
  QVERIFY(window_->Table().Modified());

  // A save needs a boot source too. The new card's 255 diskettes cover both floppies, so no
  // warning about the count is expected and just a file name is queued.
  Choose(kBootRow, {Fixture("os.rom", PatternBytes(1000, 2))});
  const std::string imageName = CoreFileName(dir_->filePath("work.hdd"));
  dialogs_->AnswerSave(imageName);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QFile image(QtFileName(imageName));
  QVERIFY(image.open(QIODevice::ReadOnly));
  // Apart from the six bytes at 80h the new MBR area is expected to be zero, unlike the patterned
  // area that CardMbr makes.
  QByteArray expected(1024, '\0');
  expected.replace(0x80, 6, fields);
  QCOMPARE(image.read(1024), expected);
  // A cancelled dialog changes nothing.
  dialogs_->AnswerNewCard(std::nullopt);
  newCard->trigger();
  QCOMPARE(Cell(kMbrRow, 1), QStringLiteral("Новая карта.mbr"));
}

void WindowInsideTest::extractFloppy() {
  const QByteArray boot = Floppy({});
  const QByteArray floppy = Floppy(kThreeFiles);
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(4))});
  Choose(kBootRow, {Fixture("boot.fdd", boot)});
  Choose(kFirstFddRow, {Fixture("game.fdd", floppy)});
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("TabMenu"));
  auto* extract = window_->findChild<QAction*>(QStringLiteral("ExtractFloppy"));
  QVERIFY(menu->actions().contains(extract));
  QCOMPARE(extract->text(), QStringLiteral("Извлечь дискету..."));
  // A row of a plain file has nothing to extract.
  ClickCell(kFirstFddRow, 1);
  emit menu->aboutToShow();
  QVERIFY(!extract->isEnabled());

  const std::string card = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(card);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  ui_->PickFiles({card});
  QTest::keyClick(Grid(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(Grid(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Grid()->model()->rowCount(), 5);

  ClickCell(kFirstFddRow, 1);
  emit menu->aboutToShow();
  QVERIFY(extract->isEnabled());
  const std::string output = CoreFileName(dir_->filePath("back.fdd"));
  dialogs_->AnswerSave(output);
  extract->trigger();
  QCOMPARE(dialogs_->Log().back(), std::string("save floppy"));
  // The list beside the card named the row game.fdd: that name is offered.
  QCOMPARE(dialogs_->Offers().back(), CoreFileName(dir_->filePath("game.fdd")));
  const QByteArray written = ReadFixture(output);
  QCOMPARE(written.size(), qsizetype{839680});
  QVERIFY(written.left(kBootArea) == boot.left(kBootArea));
  QVERIFY(written.mid(kBootArea) == floppy.mid(kBootArea));
  // The status bar says what was done and to which file.
  auto* status = window_->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  QCOMPARE(status->text(), QStringLiteral("Дискета записана: back.fdd"));
  QCOMPARE(status->toolTip(), "Дискета записана: " + QtFileName(output));
  // The next change of the table leaves no old text behind.
  ui_->AnswerQuestion(true);
  QTest::keyClick(Grid(), Qt::Key_Delete);
  QCOMPARE(status->text(), QString());
  // A cancelled dialog writes nothing.
  dialogs_->CancelSave();
  QFile::remove(QtFileName(output));
  extract->trigger();
  QVERIFY(!QFile::exists(QtFileName(output)));
  QVERIFY(ui_->AllAnswersUsed());
}

// At 1000x600 every cell reads whole: where the contents need more room,
// the directory column gives up what its short texts leave over.
void WindowInsideTest::everyColumnWholeAt1000Pixels() {
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(4))});
  Choose(kBootRow, {Fixture("boot.fdd", Floppy({}))});
  Choose(kFirstFddRow, {Fixture("game.fdd", Floppy(kThreeFiles))});
  ClickCell(kFirstFddRow, 1);
  QVERIFY(DropFiles(FileList()->viewport(), FileList()->viewport()->rect().center(),
                    {Fixture("hello.com", PatternBytes(300, 4))}));
  QVERIFY(Cell(kFirstFddRow, kContents).startsWith(QStringLiteral("изменена: ")));
  window_->resize(1000, 600);
  QTRY_COMPARE(window_->size(), QSize(1000, 600));
  QTRY_VERIFY(Grid()->horizontalScrollBar()->maximum() == 0);
  const QFontMetrics metrics = Grid()->fontMetrics();
  for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
    for (int column = 1; column <= kContents; ++column) {
      const int text = metrics.horizontalAdvance(Cell(row, column));
      QVERIFY2(text + 8 <= Grid()->columnWidth(column),
               qPrintable(QStringLiteral("row %1, column %2: %3 in %4")
                              .arg(row)
                              .arg(column)
                              .arg(text)
                              .arg(Grid()->columnWidth(column))));
    }
  }
}

// A drop on the file list, a delete, files saved to a folder, a new floppy,
// and a save that writes the changed rows into the image while their
// sources stay as they were.
void WindowInsideTest::filesOfAFloppy() {
  const QByteArray floppy = Floppy(kThreeFiles);
  const std::string game = Fixture("game.fdd", floppy);
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(4))});
  Choose(kBootRow, {Fixture("boot.fdd", Floppy({}))});
  Choose(kFirstFddRow, {game});
  ClickCell(kFirstFddRow, 1);
  QCOMPARE(FileList()->model()->rowCount(), 3);

  const QByteArray hello = PatternBytes(300, 4);
  const std::string helloFile = Fixture("hello.com", hello);
  QVERIFY(DropFiles(FileList()->viewport(), FileList()->viewport()->rect().center(), {helloFile}));
  QCOMPARE(FileList()->model()->rowCount(), 4);
  QCOMPARE(ListCell(3, 1), QStringLiteral("HELLO.COM"));
  QCOMPARE(Cell(kFirstFddRow, kContents),
           QStringLiteral("изменена: 4 файла, занято 22 КиБ, свободно 754 КиБ"));
  QVERIFY(Grid()->model()->index(kFirstFddRow, 1).data(Qt::FontRole).value<QFont>().italic());
  QVERIFY(ReadFixture(game) == floppy);
  // The status bar says what happened to what: the row changed, its file not.
  auto* status = window_->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  QCOMPARE(status->text(),
           QStringLiteral("Дискета 1/01 изменена: файлы добавлены; в образ — при сохранении"));
  QVERIFY(status->toolTip().contains(QtFileName(game) + QStringLiteral(" НЕ изменяется")));

  // Delete on the list removes the selected file after a question naming it.
  FileList()->setFocus();
  FileList()->selectRow(0);
  ui_->AnswerQuestion(true);
  QTest::keyClick(FileList(), Qt::Key_Delete);
  QCOMPARE(Log().back(), std::string("ask Файлы дискеты: Удалить с дискеты 1/01: GAME.COM?"));
  QCOMPARE(FileList()->model()->rowCount(), 3);
  QCOMPARE(status->text(),
           QStringLiteral("Дискета 1/01 изменена: файлы удалены; в образ — при сохранении"));
  QCOMPARE(ListCell(0, 1), QStringLiteral("BIG.DAT"));

  // Saved to a folder: whole records, the last padded with 1Ah.
  const QString folder = dir_->filePath(QStringLiteral("got"));
  QVERIFY(QDir().mkpath(folder));
  FileList()->selectRow(2);
  QCOMPARE(ListCell(2, 1), QStringLiteral("HELLO.COM"));
  dialogs_->AnswerFolder(CoreFileName(folder));
  window_->findChild<QAction*>(QStringLiteral("SaveFiles"))->trigger();
  QCOMPARE(ReadFixture(CoreFileName(folder + QStringLiteral("/HELLO.COM"))),
           hello + QByteArray(84, '\x1A'));
  QCOMPARE(status->text(), QStringLiteral("Файлы сохранены в папку: got"));

  // A new floppy from the closing row's menu, and a file put on it.
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("TabMenu"));
  auto* newFloppy = window_->findChild<QAction*>(QStringLiteral("NewFloppy"));
  ClickCell(kFirstFddRow, 1);
  emit menu->aboutToShow();
  QVERIFY(!newFloppy->isVisible());
  ClickCell(kFirstFddRow + 1, 1);
  emit menu->aboutToShow();
  QVERIFY(newFloppy->isVisible());
  newFloppy->trigger();
  QCOMPARE(Grid()->model()->rowCount(), 6);
  QCOMPARE(Cell(kFirstFddRow + 1, 1), QStringLiteral("Новая дискета 1.fdd"));
  QCOMPARE(window_->CurrentRow(), kFirstFddRow + 1);
  QCOMPARE(FileList()->model()->rowCount(), 0);
  const std::string noteFile = Fixture("note.txt", QByteArray("note"));
  QVERIFY(DropFiles(FileList()->viewport(), FileList()->viewport()->rect().center(), {noteFile}));
  QCOMPARE(FileList()->model()->rowCount(), 1);

  const std::string card = CoreFileName(dir_->filePath("card.hdd"));
  dialogs_->AnswerSave(card);
  QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(QFile::exists(QtFileName(card)));
  QVERIFY(ReadFixture(game) == floppy);
  // The changes are in the image; the rows now read it and are no longer
  // marked.
  const QByteArray cardBytes = ReadFixture(card);
  QCOMPARE(cardBytes.size(), kMbrArea + kBootArea + 2 * kSlot);
  const TFileArea first = SlotArea(cardBytes, 1);
  std::vector<std::string> names;
  for (const TCatalogFile& file : first.Directory().files) names.push_back(file.FileName());
  QCOMPARE(names, (Lines{"BIG.DAT", "ALPHA.TXT", "HELLO.COM"}));
  const TCatalogFile helloOnCard = first.Directory().files.back();
  const std::vector<std::uint8_t> content = first.FileContent(helloOnCard);
  QVERIFY(Bytes(content) == hello + QByteArray(84, '\x1A'));
  const TFileArea second = SlotArea(cardBytes, 2);
  QCOMPARE(second.Directory().files.size(), std::size_t{1});
  QCOMPARE(second.Directory().files.front().FileName(), std::string("NOTE.TXT"));
  // A slot holds 392 blocks, two more than the floppy did.
  QCOMPARE(Cell(kFirstFddRow, kContents),
           QStringLiteral("3 файла, занято 20 КиБ, свободно 760 КиБ"));
  QVERIFY(!Grid()->model()->index(kFirstFddRow, 1).data(Qt::FontRole).value<QFont>().italic());
  QVERIFY(ui_->AllAnswersUsed());
}

// The file list's actions act on an FDD row's files only; a drop on the
// list of the MBR row is not taken.
void WindowInsideTest::fileActionsFollowTheRow() {
  Choose(kMbrRow, {Fixture("cf.img", CardMbr(4))});
  Choose(kFirstFddRow, {Fixture("game.fdd", Floppy(kThreeFiles))});
  auto* put = window_->findChild<QAction*>(QStringLiteral("PutFiles"));
  auto* save = window_->findChild<QAction*>(QStringLiteral("SaveFiles"));
  auto* remove = window_->findChild<QAction*>(QStringLiteral("RemoveFiles"));
  // Compares the order of the actions as well as which ones there are.
  QCOMPARE(FileList()->actions(), (QList<QAction*>{put, save, remove}));
  ClickCell(kFirstFddRow, 1);
  // Putting files needs an FDD row; saving and removing also need a selected file, so they stay
  // disabled until the next step selects one.
  QVERIFY(put->isEnabled());
  QVERIFY(!save->isEnabled());
  QVERIFY(!remove->isEnabled());
  FileList()->selectRow(1);
  QVERIFY(save->isEnabled());
  QVERIFY(remove->isEnabled());
  // A No keeps the file.
  ui_->AnswerQuestion(false);
  remove->trigger();
  QCOMPARE(FileList()->model()->rowCount(), 3);
  // The text starts with the count, so the mark "изменена:" is absent as well: an answer of No
  // does not make the floppy count as changed.
  QVERIFY(Cell(kFirstFddRow, kContents).startsWith(QStringLiteral("3 файла")));

  ClickCell(kMbrRow, 1);
  QVERIFY(!put->isEnabled());
  QVERIFY(!save->isEnabled());
  const std::string file = Fixture("x.com", QByteArray("x"));
  QVERIFY(!DropFiles(FileList()->viewport(), FileList()->viewport()->rect().center(), {file}));
  // The refused file must not end up as the source of the MBR row either, although a single file
  // dropped on that row of the grid would.
  QCOMPARE(Cell(kMbrRow, 1), QStringLiteral("cf.img"));
  QVERIFY(ui_->AllAnswersUsed());
}

// Makes the main function with a QApplication, which the widgets need. The .moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WindowInsideTest)
#include "window_inside_test.moc"
