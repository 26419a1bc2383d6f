// The window's own Russian words: counts, the save's warnings and the file
// list's values, worded from the core's kinds and numbers.

#include <QtTest>
#include <string>

#include "table/russian_counts.h"
#include "table/russian_warning_texts.h"
#include "table/save_warnings.h"
#include "disk/boot_record_info.h"
#include "disk/mbr_info.h"
#include "table/source_table.h"
#include "table/russian_contents_texts.h"
#include "ui/qt_text.h"

using namespace morvane;

Q_DECLARE_METATYPE(TSourceWarning)

class RussianTextsTest : public QObject {
  Q_OBJECT

 private slots:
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
    QCOMPARE(QtText(RussianCount(count, "файл", "файла", "файлов")), shown);
  }

  void warnings_data() {
    QTest::addColumn<TSourceWarning>("warning");
    QTest::addColumn<QString>("shown");
    using enum TSourceWarningKind;
    QTest::newRow("not prepared")
        << TSourceWarning{.row = kMbrRow, .kind = kMbrNotPrepared, .disketteCount = 0xFFFF}
        << "число дискет в нём (байты 84h и 85h) равно FFFFh: карта не похожа на подготовленную";
    QTest::newRow("fewer diskettes")
        << TSourceWarning{.row = kMbrRow,
                          .kind = kFewerDiskettesThanFdd,
                          .disketteCount = 40,
                          .fddCount = 42}
        << "число дискет в нём 40, меньше числа образов FDD (42): МикроДос не достанет слоты "
           "41–42";
    QTest::newRow("one diskette short")
        << TSourceWarning{.row = kMbrRow,
                          .kind = kFewerDiskettesThanFdd,
                          .disketteCount = 2,
                          .fddCount = 3}
        << "число дискет в нём 2, меньше числа образов FDD (3): МикроДос не достанет слот 3";
    QTest::newRow("boot blocked")
        << TSourceWarning{.row = kMbrRow,
                          .kind = kBootBlockedAtCylinderZero,
                          .sectorsPerTrack = 1,
                          .sectorsRead = 20}
        << "1 сектор на дорожку (байт 80h) дают цилиндру 0 16 секторов, меньше 20, которые "
           "читает ПЗУ: система не загрузится с карты";
    QTest::newRow("loads elsewhere")
        << TSourceWarning{.row = kBootRow, .kind = kBootLoadsElsewhere, .loadAddress = 0x2000}
        << "байты 0 и 1 в ней равны 2000h, а не 0100h: с дискеты она загрузится (ПЗУ грузит "
           "дискету в 0100h), а с карты загрузится в 2000h (она копируется без изменений)";
    QTest::newRow("not МикроДос") << TSourceWarning{.row = kFirstFddRow,
                                                    .kind = kNotMicroDosDirectory}
                                  << "не каталог МикроДос (взят как есть)";
    QTest::newRow("damaged") << TSourceWarning{.row = kFirstFddRow,
                                               .kind = kDamagedDirectory,
                                               .problems = {{.entry = 1},
                                                            {.entry = 4},
                                                            {.entry = 7}}}
                             << "каталог повреждён (взят как есть): 3 ошибки в записях";
    QTest::newRow("beyond the slot")
        << TSourceWarning{.row = kFirstFddRow,
                          .kind = kDataBeyondSlot,
                          .firstByteLost = 844800,
                          .lastByteLost = 849919}
        << "байты 844800–849919 лежат за слотом и содержат данные, которые образ потеряет";
  }
  void warnings() {
    QFETCH(TSourceWarning, warning);
    QFETCH(QString, shown);
    QCOMPARE(QtText(RussianWarningText(warning)), shown);
  }

  // The question names each row and counts what it does not list.
  void question() {
    TSourceTable table;
    table.InitTable();
    table.SetMbrSource("/cards/cf.img");
    table.OpenFddRows(table.ClosingRow(), 14);
    for (int i = 0; i < 14; ++i) table.SetFddRow(kFirstFddRow + i, "/f/game.fdd");
    std::vector<TSourceWarning> warnings{{.row = kMbrRow,
                                          .kind = TSourceWarningKind::kFewerDiskettesThanFdd,
                                          .disketteCount = 13,
                                          .fddCount = 14}};
    for (int i = 0; i < 13; ++i) {
      warnings.push_back(
          {.row = kFirstFddRow + i, .kind = TSourceWarningKind::kNotMicroDosDirectory});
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
    QCOMPARE(QtText(RussianGeometryText(mbr)),
             QStringLiteral("63 сектора на дорожку, 16 головок, 498 цилиндров: 257015808 байт"));
    QCOMPARE(QtText(RussianDisketteCountText(mbr)),
             QStringLiteral("155 дискет, их вмещает образ в 124637184 байта"));
    mbr.disketteCount = 0;
    QCOMPARE(QtText(RussianDisketteCountText(mbr)),
             QStringLiteral("0000h дискет: карта не подготовлена"));

    TBootRecordInfo record;
    record.matchesTemplate = true;
    record.checksum = 0xF7;
    record.expectedChecksum = 0xF7;
    record.kibRead = 9;
    QCOMPARE(QtText(RussianBootRecordText(record)),
             QStringLiteral("совпадает с шаблоном, контрольная сумма F7h верна"));
    QCOMPARE(QtText(RussianKibReadText(record)),
             QStringLiteral("9 КиБ, системе достаётся 9088 байт"));
    record.matchesTemplate = false;
    record.expectedChecksum = 0x12;
    record.kibRead = 0xE5;
    QCOMPARE(QtText(RussianBootRecordText(record)),
             QStringLiteral("не совпадает с шаблоном, контрольная сумма F7h неверна (байты 0–30 "
                            "дают 12h)"));
    QCOMPARE(QtText(RussianKibReadText(record)), QStringLiteral("E5h: ПЗУ не загружает систему"));
  }
};

QTEST_MAIN(RussianTextsTest)
#include "russian_texts_test.moc"
