// The window's Russian words. First the fixed questions, notices, captions
// and status texts that the window's commands show, each word for word, as
// the window shows it (a table: one case each); the captions and hints of the
// controls and the About box are checked with their controls (main window
// and About box tests). Then the words the window makes from the core's kinds
// and numbers: counts, the save's warnings and the file list's values.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QtTest>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/boot_record_info.h"
#include "disk/mbr_info.h"
#include "fixture_files.h"
#include "table/save_warnings.h"
#include "table/source_table.h"
#include "testing/floppy_maker.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "texts/warning_texts.h"
#include "ui/qt_text.h"
#include "ui/window_language.h"
#include "window_fixture.h"

using namespace morvane;
using morvane::testing::BootRecordBytes;
using morvane::testing::FloppyImage;
using morvane::testing::MbrBytes;
using morvane::testing::PatternBytes;
using morvane::testing::WriteFixture;

namespace {

// What is done in the window to make it show a fixed text.
enum class TScene {
  kStart,                // the window as it opens
  kShortMbr,             // an MBR source of 512 bytes
  kOddSizedBootFloppy,   // a boot floppy of an unusual size, its record right
  kBootRecordDiffers,    // a boot floppy whose record is not the template
  kShortBootFloppy,      // a boot floppy of 40959 bytes
  kLargeOsFile,          // an OS file (.COM) of 32769 bytes
  kOddSizedFdd,          // an FDD image of 1000 bytes
  kOver40Fdd,            // 41 FDD images picked at once
  kOver255Fdd,           // 256 FDD images picked at once
  kRemoveFixedRow,       // Delete on the MBR row
  kRemoveFdd,            // Delete on an FDD row
  kTwoFdd,               // two FDD images chosen
  kSaveIncomplete,       // Save with no FDD image chosen
  kSaveFailsInTheWrite,  // a source vanishes once the write has begun
  kSaved,                // a whole save
  kNewWithChanges,       // New while the table holds changes
  kExitWithChanges,      // Exit while the table holds changes
};

// Where the window shows the text: the user interface's last line ("ask
// <caption>: <text>", "notify <text>"), a cell of the grid's header row or a
// panel of the status bar.
enum class TPlace { kLastShown, kHeaderCell, kFddCountPanel, kWriteStatusPanel };

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

}  // namespace

Q_DECLARE_METATYPE(TScene)
Q_DECLARE_METATYPE(TPlace)
Q_DECLARE_METATYPE(TSourceWarning)

class RussianTextsTest : public QObject, protected testing::TWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window's own texts, in Russian.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    KeepSettingsApart();
  }
  void cleanup() { CloseWindow(); }

  void fixedTexts_data() {
    QTest::addColumn<TScene>("scene");
    QTest::addColumn<TPlace>("place");
    QTest::addColumn<QString>("shown");
    using enum TScene;
    using enum TPlace;
    QTest::newRow("header") << kStart << kHeaderCell << "Файл источник";
    QTest::newRow("doubtful MBR")
        << kShortMbr << kLastShown
        << "ask Внимание!: short.img: Возможно файл НЕ содержит MBR для HDD. Применить?";
    QTest::newRow("doubtful boot")
        << kOddSizedBootFloppy << kLastShown
        << "ask Внимание!: boot.fdd: Возможно файл НЕ содержит Boot для HDD. Применить?";
    QTest::newRow("boot record")
        << kBootRecordDiffers << kLastShown
        << "ask Внимание!: boot.fdd: НЕ корректные данные MBR FDD! Применить?";
    QTest::newRow("boot too short")
        << kShortBootFloppy << kLastShown << "notify boot.fdd: Размер файла менее 9FFFh!";
    QTest::newRow("boot too large")
        << kLargeOsFile << kLastShown << "notify os.com: Размер файла более 32Кб!";
    QTest::newRow("FDD size")
        << kOddSizedFdd << kLastShown
        << "ask Внимание!: odd.fdd: Размер файла НЕ соответствует FDD. Применить?";
    QTest::newRow("over 40 FDD")
        << kOver40Fdd << kLastShown
        << "ask Внимание!: МикроДос НЕ поддержит более 40 Дискет. Отменить?";
    QTest::newRow("over 255 FDD") << kOver255Fdd << kLastShown
                                  << "notify В HDD не поместить больше 255 FDD!";
    // Delete is off on the MBR row: nothing to refuse.
    QTest::newRow("fixed row kept") << kRemoveFixedRow << kLastShown << "(nothing shown)";
    // The file name, then two blanks before the first word.
    QTest::newRow("remove FDD") << kRemoveFdd << kLastShown
                                << "ask Удаление: a.fdd  Удалить из HDD ?";
    QTest::newRow("FDD count") << kTwoFdd << kFddCountPanel << "HDD = 2 FDD";
    QTest::newRow("steps missing")
        << kSaveIncomplete << kLastShown << "notify В образ добавлены НЕ все компоненты!";
    QTest::newRow("not written") << kSaveFailsInTheWrite << kWriteStatusPanel << "Файл НЕ записан.";
    QTest::newRow("written") << kSaved << kWriteStatusPanel << "Файл записан.";
    QTest::newRow("New") << kNewWithChanges << kLastShown
                         << "ask Новый образ HDD: Были сделаны изменения, они НЕ вступят в "
                            "силу. Очистить таблицу?";
    QTest::newRow("Exit") << kExitWithChanges << kLastShown
                          << "ask Выход из программы: Были сделаны изменения, они НЕ вступят "
                             "в силу. Выйти из программы?";
  }
  void fixedTexts() {
    QFETCH(TScene, scene);
    QFETCH(TPlace, place);
    QFETCH(QString, shown);
    OpenWindow();
    if (QTest::currentTestFailed()) return;
    Play(scene);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Shown(place), shown);
    // Every scripted answer was asked for: no question went missing.
    QVERIFY(ui_->AllAnswersUsed());
  }

  void counts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << qint64{0} << "0 файлов";
    QTest::newRow("1") << qint64{1} << "1 файл";
    QTest::newRow("2") << qint64{2} << "2 файла";
    QTest::newRow("4") << qint64{4} << "4 файла";
    QTest::newRow("5") << qint64{5} << "5 файлов";
    QTest::newRow("11") << qint64{11} << "11 файлов";
    QTest::newRow("12") << qint64{12} << "12 файлов";
    QTest::newRow("14") << qint64{14} << "14 файлов";
    QTest::newRow("21") << qint64{21} << "21 файл";
    QTest::newRow("22") << qint64{22} << "22 файла";
    QTest::newRow("111") << qint64{111} << "111 файлов";
    QTest::newRow("101") << qint64{101} << "101 файл";
    QTest::newRow("844800") << qint64{844800} << "844800 файлов";
  }
  void counts() {
    QFETCH(qint64, count);
    QFETCH(QString, shown);
    QCOMPARE(QtText(Fill(TrN("{1} file", "{1} files", count), {count})), shown);
  }

  void warnings_data() {
    QTest::addColumn<TSourceWarning>("warning");
    QTest::addColumn<QString>("shown");
    using enum TSourceWarningKind;
    QTest::newRow("not prepared")
        << TSourceWarning{.part = MbrPart(), .kind = kMbrNotPrepared, .disketteCount = 0xFFFF}
        << "число дискет в нём (байты 84h и 85h) равно FFFFh: карта не похожа на подготовленную";
    QTest::newRow("fewer diskettes")
        << TSourceWarning{.part = MbrPart(),
                          .kind = kFewerDiskettesThanFdd,
                          .disketteCount = 40,
                          .fddCount = 42}
        << "число дискет в нём 40, меньше числа образов FDD (42): МикроДос не достанет слоты "
           "41–42";
    QTest::newRow("one diskette short")
        << TSourceWarning{.part = MbrPart(),
                          .kind = kFewerDiskettesThanFdd,
                          .disketteCount = 2,
                          .fddCount = 3}
        << "число дискет в нём 2, меньше числа образов FDD (3): МикроДос не достанет слот 3";
    QTest::newRow("boot blocked")
        << TSourceWarning{.part = MbrPart(),
                          .kind = kBootBlockedAtCylinderZero,
                          .sectorsPerTrack = 1,
                          .sectorsRead = 20}
        << "1 сектор на дорожку (байт 80h) дают цилиндру 0 16 секторов, меньше 20, которые "
           "читает ПЗУ: система не загрузится с карты";
    QTest::newRow("loads elsewhere")
        << TSourceWarning{.part = BootPart(), .kind = kBootLoadsElsewhere, .loadAddress = 0x2000}
        << "байты 0 и 1 в ней равны 2000h, а не 0100h: с дискеты она загрузится (ПЗУ грузит "
           "дискету в 0100h), а с карты загрузится в 2000h (она копируется без изменений)";
    QTest::newRow("not МикроДос") << TSourceWarning{.part = FloppyPart(0),
                                                    .kind = kNotMicroDosDirectory}
                                  << "не каталог МикроДос (взят как есть)";
    QTest::newRow("damaged") << TSourceWarning{.part = FloppyPart(0),
                                               .kind = kDamagedDirectory,
                                               .problems = {{.entry = 1},
                                                            {.entry = 4},
                                                            {.entry = 7}}}
                             << "каталог повреждён (взят как есть): 3 ошибки в записях";
    QTest::newRow("beyond the slot")
        << TSourceWarning{.part = FloppyPart(0),
                          .kind = kDataBeyondSlot,
                          .firstByteLost = 844800,
                          .lastByteLost = 849919}
        << "байты 844800–849919 лежат за слотом и содержат данные, которые образ потеряет";
  }
  void warnings() {
    QFETCH(TSourceWarning, warning);
    QFETCH(QString, shown);
    QCOMPARE(QtText(SourceWarningText(warning, TWording::kBrief)), shown);
  }

  // The question names each row and counts what it does not list.
  void question() {
    TSourceTable table;
    table.InitTable();
    table.SetMbrSource("/cards/cf.img");
    table.OpenFddRows(table.ClosingRow(), 14);
    for (int i = 0; i < 14; ++i) table.SetFddRow(kFirstFddRow + i, "/f/game.fdd");
    std::vector<TSourceWarning> warnings{{.part = MbrPart(),
                                          .kind = TSourceWarningKind::kFewerDiskettesThanFdd,
                                          .disketteCount = 13,
                                          .fddCount = 14}};
    for (int i = 0; i < 13; ++i) {
      warnings.push_back(
          {.part = FloppyPart(i), .kind = TSourceWarningKind::kNotMicroDosDirectory});
    }
    const QString text = QtText(SourceWarningsQuestion(table, warnings));
    QVERIFY2(text.startsWith("Источники образа:\n\nMBR cf.img: число дискет в нём 13, меньше "
                             "числа образов FDD (14): МикроДос не достанет слот 14\n1/01 "
                             "game.fdd: не каталог МикроДос (взят как есть)\n"),
             qPrintable(text));
    // Twelve listed, the other two counted.
    QCOMPARE(text.count("\n"), 1 + 12 + 1 + 2);
    QVERIFY(text.contains("\n11/0B game.fdd: "));
    QVERIFY(!text.contains("12/0C"));
    QVERIFY(text.endsWith("\n... и ещё 2\n\nЗаписать образ HDD?"));
    QVERIFY(!text.contains("diskette") && !text.contains("directory"));
  }

  void fileListValues() {
    TMbrInfo mbr;
    mbr.sectorsPerTrack = 63;
    mbr.heads = 16;
    mbr.cylinders = 498;
    mbr.disketteCount = 155;
    QCOMPARE(QtText(GeometryText(mbr)),
             QStringLiteral("63 сектора на дорожку, 16 головок, 498 цилиндров: 257015808 байт"));
    QCOMPARE(QtText(DisketteCountText(mbr)),
             QStringLiteral("155 дискет, их вмещает образ в 124637184 байта"));
    mbr.disketteCount = 0;
    QCOMPARE(QtText(DisketteCountText(mbr)), QStringLiteral("0000h дискет: карта не подготовлена"));

    TBootRecordInfo record;
    record.matchesTemplate = true;
    record.checksum = 0xF7;
    record.expectedChecksum = 0xF7;
    record.kibRead = 9;
    QCOMPARE(QtText(BootRecordText(record)),
             QStringLiteral("совпадает с шаблоном, контрольная сумма F7h верна"));
    QCOMPARE(QtText(KibReadText(record)), QStringLiteral("9 КиБ, системе достаётся 9088 байт"));
    record.matchesTemplate = false;
    record.expectedChecksum = 0x12;
    record.kibRead = 0xE5;
    QCOMPARE(QtText(BootRecordText(record)),
             QStringLiteral("не совпадает с шаблоном, контрольная сумма F7h неверна (байты 0–30 "
                            "дают 12h)"));
    QCOMPARE(QtText(KibReadText(record)), QStringLiteral("E5h: ПЗУ не загружает систему"));
  }

 private:
  std::string Fixture(const QString& name, const QByteArray& bytes) {
    return WriteFixture(*dir_, name, bytes);
  }
  // An FDD image of a standard size with an empty directory.
  std::string Floppy(const QString& name) { return Fixture(name, Bytes(FloppyImage({}, 819200))); }
  // Every step done with sources that give the save no warning.
  void ChooseEverything(const std::string& floppy) {
    const QByteArray mbr = PatternBytes(1024, 1);
    Choose(kMbrRow,
           {Fixture("cf.img", Bytes(MbrBytes(std::vector<std::uint8_t>(mbr.begin(), mbr.end()), 63,
                                             16, 498, 4)))});
    Choose(kBootRow, {Fixture("os.rom", PatternBytes(1000, 2))});
    Choose(kFirstFddRow, {floppy});
  }
  void Trigger(const char* action) {
    auto* found = window_->findChild<QAction*>(QLatin1String(action));
    if (!found) qFatal("no action %s", action);
    found->trigger();
  }
  void PressDelete(int row) {
    ClickCell(row, 1);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Delete);
  }

  void Play(TScene scene) {
    switch (scene) {
      case TScene::kStart:
        return;
      case TScene::kShortMbr:
        ui_->AnswerQuestion(false);
        Choose(kMbrRow, {Fixture("short.img", PatternBytes(512, 1))});
        return;
      case TScene::kOddSizedBootFloppy:
        ui_->AnswerQuestion(false);
        Choose(kBootRow,
               {Fixture("boot.fdd", Bytes(FloppyImage({}, 500000, BootRecordBytes(0x01, 9))))});
        return;
      case TScene::kBootRecordDiffers:
        ui_->AnswerQuestion(false);
        Choose(kBootRow, {Fixture("boot.fdd", Bytes(FloppyImage({}, 819200)))});
        return;
      case TScene::kShortBootFloppy:
        Choose(kBootRow, {Fixture("boot.fdd", PatternBytes(40959, 3))});
        return;
      case TScene::kLargeOsFile:
        Choose(kBootRow, {Fixture("os.com", PatternBytes(32769, 3))});
        return;
      case TScene::kOddSizedFdd:
        ui_->AnswerQuestion(false);
        Choose(kFirstFddRow, {Fixture("odd.fdd", PatternBytes(1000, 4))});
        return;
      case TScene::kOver40Fdd:
        ui_->AnswerQuestion(true);  // Yes cancels
        Choose(kFirstFddRow, std::vector<std::string>(41, Floppy("a.fdd")));
        return;
      case TScene::kOver255Fdd:
        ui_->AnswerQuestion(false);  // over 40: go on
        Choose(kFirstFddRow, std::vector<std::string>(256, Floppy("a.fdd")));
        return;
      case TScene::kRemoveFixedRow:
        PressDelete(kMbrRow);
        return;
      case TScene::kRemoveFdd:
        Choose(kFirstFddRow, {Floppy("a.fdd")});
        ui_->AnswerQuestion(false);
        PressDelete(kFirstFddRow);
        return;
      case TScene::kTwoFdd:
        Choose(kFirstFddRow, {Floppy("a.fdd"), Floppy("b.fdd")});
        return;
      case TScene::kSaveIncomplete:
        Choose(kMbrRow, {Fixture("cf.img", PatternBytes(1024, 1))});
        Trigger("FileSave1");
        return;
      case TScene::kSaveFailsInTheWrite: {
        const std::string floppy = Floppy("a.fdd");
        ChooseEverything(floppy);
        dialogs_->AnswerSave(CoreFileName(dir_->filePath("card.hdd")));
        // Gone after the look inside the sources, before its slot is copied.
        dialogs_->OnNextSave([floppy] { QVERIFY(QFile::remove(QtFileName(floppy))); });
        Trigger("FileSave1");
        QCOMPARE(dialogs_->Log().size(), std::size_t{2});
        QVERIFY(dialogs_->Log().back().starts_with("error "));
        return;
      }
      case TScene::kSaved:
        ChooseEverything(Floppy("a.fdd"));
        dialogs_->AnswerSave(CoreFileName(dir_->filePath("card.hdd")));
        Trigger("FileSave1");
        QCOMPARE(dialogs_->Log(), std::vector<std::string>{"save"});
        return;
      case TScene::kNewWithChanges:
        Choose(kMbrRow, {Fixture("cf.img", PatternBytes(1024, 1))});
        ui_->AnswerQuestion(false);
        Trigger("FileNew1");
        return;
      case TScene::kExitWithChanges:
        Choose(kMbrRow, {Fixture("cf.img", PatternBytes(1024, 1))});
        ui_->AnswerQuestion(false);
        Trigger("FileExit1");
        QVERIFY(window_->isVisible());
        return;
    }
    QFAIL("a scene without its steps");
  }

  QString Shown(TPlace place) const {
    switch (place) {
      case TPlace::kLastShown:
        return Log().empty() ? QStringLiteral("(nothing shown)") : QtText(Log().back());
      case TPlace::kHeaderCell:
        return Cell(kHeaderRow, 1);
      case TPlace::kFddCountPanel:
        return Panel(1);
      case TPlace::kWriteStatusPanel:
        return Panel(2);
    }
    return {};
  }
  QString Panel(int i) const {
    auto* panel = window_->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    if (!panel) qFatal("no status panel %d", i);
    return panel->text();
  }
};

// Supplies main() and runs the slots. The moc output is included after it because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(RussianTextsTest)
#include "russian_texts_test.moc"
