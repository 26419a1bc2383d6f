// The words for the core's values in both languages: under Russian the
// window's and the page's texts, under English the command line's, each word
// for word, and the Russian forms of a count for 1, 2, 5, 11 and 21.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/language_guard.h"
#include "texts/contents_texts.h"
#include "texts/disk_texts.h"
#include "texts/extract_texts.h"
#include "texts/save_texts.h"
#include "texts/verdict_texts.h"
#include "texts/warning_texts.h"

namespace morvane {
namespace {

// One text with its expected wording in both languages. The name goes into the failure trace,
// which is how a failing row of a long table is found.
struct TTextCase {
  std::string name;
  // A function and not a ready string, because the words depend on the language in force when the
  // text is made. It is called twice, once under either guard, and later than the row is built, so
  // whatever it captures must still be alive then.
  std::function<std::string()> text;
  std::string english;
  std::string russian;
};

void ExpectInBothLanguages(const std::vector<TTextCase>& cases) {
  for (const TTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends the English guard before the Russian one begins, so the two do not
      // nest. EXPECT lets the Russian check and the rows after it run even when the English one
      // fails.
      TLanguageGuard english(TLanguage::kEnglish);
      EXPECT_EQ(c.text(), c.english);
    }
    TLanguageGuard russian(TLanguage::kRussian);
    EXPECT_EQ(c.text(), c.russian);
  }
}

constexpr TWording kBrief = TWording::kBrief;
constexpr TWording kFull = TWording::kFull;

TEST(ValueTextsTest, Verdicts) {
  using enum TVerdictReason;
  // VerdictText's brief wording asks or exclaims, its full one gives the limits in numbers, and
  // kNone gives an empty text in both languages. An image size must equal 41984 + N * 803840:
  // 819200 - 41984 leaves 777216, less than one step of 803840, and 1000 is below 41984 already,
  // so neither size fits. For the floppies the bound is 255, and 256 is the first count past it.
  ExpectInBothLanguages({
      {"brief MBR doubt", [] { return VerdictText(kMbrDoubt, kBrief); },
       "Perhaps the file does NOT hold an MBR for an HDD. Apply?",
       "Возможно файл НЕ содержит MBR для HDD. Применить?"},
      {"brief boot too large", [] { return VerdictText(kBootTooLarge, kBrief); },
       "The file is larger than 32 KB!", "Размер файла более 32Кб!"},
      {"brief boot record", [] { return VerdictText(kBootRecordDiffers, kBrief); },
       "The FDD's MBR data are NOT correct! Apply?", "НЕ корректные данные MBR FDD! Применить?"},
      {"full MBR doubt", [] { return VerdictText(kMbrDoubt, kFull); },
       "perhaps no MBR of a card: shorter than 1024 bytes",
       "возможно, не MBR карты: короче 1024 байт"},
      {"full odd floppy", [] { return VerdictText(kFddOddSize, kFull); },
       "not the size of a floppy image (819200, 839680 or 849920 bytes)",
       "не тот размер, что у образа дискеты (819200, 839680 или 849920 байт)"},
      {"no reason", [] { return VerdictText(kNone, kFull); }, "", ""},
      {"on a file", [] { return VerdictOnFileText("a.fdd", kFddOddSize); },
       "a.fdd: The file's size does NOT match an FDD. Apply?",
       "a.fdd: Размер файла НЕ соответствует FDD. Применить?"},
      {"start address", [] { return StartAddressInvalidText("12"); },
       "start address \"12\" is not valid: it takes two hexadecimal digits and 00h, such as 0100h",
       "Старт адрес \"12\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например "
       "0100h."},
      {"not an image, brief", [] { return NotAnImageText("disk.fdd", 819200, kBrief); },
       "The file disk.fdd is NOT an HDD image or an FDD list: its size is 819200 bytes, and an "
       "HDD image takes 41984 + N * 803840 bytes (N from 0 to 255).",
       "Файл disk.fdd НЕ является образом HDD или списком FDD: его размер 819200 байт, а образ "
       "HDD занимает 41984 + N × 803840 байт (N от 0 до 255)."},
      {"not an image, full", [] { return NotAnImageText("x.img", 1000, kFull); },
       "x.img is not a hard-disk image: its size is 1000 bytes, an image has 41984 + N * 803840 "
       "(N from 0 to 255)",
       "x.img не образ HDD: его размер 1000 байт, а образ занимает 41984 + N × 803840 (N от 0 до "
       "255)"},
      {"too many floppies", [] { return TooManyFddText(256); },
       "256 FDD images: a card holds at most 255 FDD images",
       "256 образов FDD: карта вмещает не больше 255 образов FDD"},
  });
}

TEST(ValueTextsTest, SaveRefusalsAndStatus) {
  using enum TSaveRefusalKind;
  // Two rows read this one refusal: the brief text cuts the path /d/os.bin down to os.bin, the
  // full one keeps it. Capture by reference works here because the cases are called inside
  // ExpectInBothLanguages, before osFile goes out of scope.
  const TSaveRefusal osFile{.kind = kOsFileTooLarge, .file = "/d/os.bin"};
  ExpectInBothLanguages({
      {"OS file, brief", [&] { return SaveRefusalText(osFile, kBrief); },
       "os.bin: an OS file over 40832 bytes does not fit into the boot area",
       "Файл OS os.bin более 40832 байт и НЕ поместится в Boot HDD!"},
      {"OS file, full", [&] { return SaveRefusalText(osFile, kFull); },
       "/d/os.bin: an OS file over 40832 bytes does not fit into the boot area",
       "Файл OS /d/os.bin более 40832 байт и НЕ поместится в Boot HDD!"},
      {"list names a source",
       [] {
         return SaveRefusalText({.kind = kListNamesSource, .file = "cf.txt", .other = "cf.txt"},
                                kFull);
       },
       "the image is not written: the list cf.txt would replace the source cf.txt",
       "Образ HDD НЕ записан: список FDD cf.txt заменил бы источник cf.txt."},
      {"list not written", [] { return ListNotWrittenText("/d/image.txt"); },
       "the list is not written: its name /d/image.txt is the image's own",
       "Список FDD НЕ записан: имя файла /d/image.txt совпадает с именем образа HDD."},
      {"writing", [] { return StatusText(TWriteStatus::kWriting); }, "Writing the file...",
       "Запись файла..."},
      {"written", [] { return StatusText(TWriteStatus::kWritten); }, "The file is written.",
       "Файл записан."},
  });
}

TEST(ValueTextsTest, NewCardRefusals) {
  using enum TNewMbrRefusalKind;
  // The Russian noun follows "для" and so stands in the genitive, which has two forms here:
  // дискеты for 1 and 21, дискет for 2, 5 and 11. The last digit alone does not decide, as 11 ends
  // in 1 and still takes the plural. English has its singular for 1 and not for 21.
  const struct {
    int count;
    const char* english;
    const char* russian;
  } counts[] = {{1, "diskette", "дискеты"},
                {2, "diskettes", "дискет"},
                {5, "diskettes", "дискет"},
                {11, "diskettes", "дискет"},
                {21, "diskettes", "дискеты"}};
  std::vector<TTextCase> cases;
  for (const auto& c : counts) {
    const TNewMbrRefusal refusal{
        .kind = kTooFewDiskettes, .diskettesHeld = 0, .disketteCount = c.count};
    const std::string n = std::to_string(c.count);
    // The refusal is captured by value: it belongs to this turn of the loop, while the case is
    // called after the loop has ended, when a reference would dangle.
    cases.push_back({"brief, " + n,
                     [refusal] {
                       return NewMbrRefusalText(refusal, kBrief,
                                                {.card = "64M", .smallest = "128M"});
                     },
                     "A card of 64M holds at most 0 diskettes, not " + n + ": for " + n + " " +
                         c.english + " a card from 128M will do.",
                     "Карта размером 64M вмещает не более 0 дискет, а не " + n + ": для " + n +
                         " " + c.russian + " подойдёт карта от 128M."});
  }
  // Without a smallest card the closing offer gives way to the statement that no card holds so
  // many.
  cases.push_back({"brief, no card holds them",
                   [] {
                     return NewMbrRefusalText(
                         {.kind = kTooFewDiskettes, .diskettesHeld = 83, .disketteCount = 60000},
                         kBrief, {.card = "64M", .smallest = std::nullopt});
                   },
                   "A card of 64M holds at most 83 diskettes, not 60000: no card holds that many "
                   "diskettes.",
                   "Карта размером 64M вмещает не более 83 дискет, а не 60000: столько дискет не "
                   "вмещает ни одна карта."});
  // The brief text shows the sectors per track and the boot sectors; the full one adds the 32
  // sectors of cylinder 0 and the 6 needed, and names no card, so its call passes none.
  const TNewMbrRefusal outOfReach{.kind = kBootOutOfReach,
                                  .sectorsPerTrack = 2,
                                  .bootSectors = 80,
                                  .cylinderZeroSectors = 32,
                                  .sectorsPerTrackNeeded = 6};
  cases.push_back({"brief, boot out of reach",
                   [outOfReach] { return NewMbrRefusalText(outOfReach, kBrief, {.card = "1M"}); },
                   "A card of 1M does NOT do: at 2 sectors per track the boot ROM cannot read the "
                   "Boot (80 sectors) from cylinder 0.",
                   "Карта размером 1M НЕ годится: при 2 секторах на дорожку ПЗУ не прочтёт Boot "
                   "(80 секторов) с цилиндра 0."});
  cases.push_back({"full, boot out of reach",
                   [outOfReach] { return NewMbrRefusalText(outOfReach, kFull); },
                   "at 2 sectors per track the boot ROM cannot read a whole boot area (80 sectors) "
                   "from cylinder 0, which holds 32; give at least 6 sectors per track",
                   "при 2 секторах на дорожку ПЗУ не прочтёт всю область загрузки (80 секторов) с "
                   "цилиндра 0, в котором их 32; нужно не менее 6 секторов на дорожку"});
  cases.push_back({"full, no card", [] { return NewMbrRefusalText({.kind = kNoCard}, kFull); },
                   "the geometry describes no card", "геометрия не описывает карту"});
  ExpectInBothLanguages(cases);
}

TEST(ValueTextsTest, ExtractRefusalsCountTheSlots) {
  // Here the counted noun has three Russian forms: слот for 1 and 21, слота for 2, слотов for 5
  // and 11. The genitive of the new-card refusals joins the last two, so a table from one test
  // cannot stand in for the other.
  const struct {
    int slots;
    const char* english;
    const char* russian;
  } counts[] = {{1, "slot", "слот"},
                {2, "slots", "слота"},
                {5, "slots", "слотов"},
                {11, "slots", "слотов"},
                {21, "slots", "слот"}};
  std::vector<TTextCase> cases;
  for (const auto& c : counts) {
    TExtractRefusal refusal;
    refusal.kind = TExtractRefusalKind::kNoSuchSlot;
    refusal.file = "card.hdd";
    refusal.slots = c.slots;
    // Slot 30 lies beyond the largest count in the table, 21, so the refusal is true of each row.
    refusal.slot = 30;
    const std::string n = std::to_string(c.slots);
    cases.push_back({n + " slots", [refusal] { return ExtractRefusalText(refusal); },
                     "card.hdd: holds " + n + " FDD " + c.english + ", no slot 30",
                     "card.hdd: в образе " + n + " " + c.russian + " FDD, слота 30 нет"});
  }
  cases.push_back(
      {"block beyond",
       [] {
         TExtractRefusal refusal;
         refusal.kind = TExtractRefusalKind::kBlockBeyond;
         refusal.user = 3;
         refusal.fileName = "GAME.COM";
         refusal.block = 400;
         refusal.floppyBlocks = 390;
         refusal.floppySize = 819200;
         return ExtractRefusalText(refusal);
       },
       "user 3 GAME.COM: block 400 lies beyond the 390 blocks of a floppy of 819200 "
       "bytes",
       "GAME.COM (пользователь 3): блок 400 лежит за 390 блоками дискеты в 819200 байт"});
  cases.push_back({"names a source",
                   [] {
                     TExtractRefusal refusal;
                     refusal.kind = TExtractRefusalKind::kNamesSource;
                     refusal.file = "out.fdd";
                     return ExtractRefusalText(refusal);
                   },
                   "out.fdd: names a source of the floppy", "out.fdd: это источник самой дискеты"});
  ExpectInBothLanguages(cases);
}

TEST(ValueTextsTest, ContentsCountTheirDisketteesAndFiles) {
  // The bytes are 41984 + count * 803840: for 2 that is 41984 + 1607680 = 1649664. They are
  // written out, so the test does not repeat the sum that it checks. The expected Russian text can
  // keep "байта" fixed, because such a size ends in 04, 24, 44, 64 or 84, whatever the count, and
  // those endings take that form.
  const struct {
    int count;
    const char* bytes;
    const char* english;
    const char* russian;
    const char* files;
  } counts[] = {{1, "845824", "diskette", "дискета", "файл"},
                {2, "1649664", "diskettes", "дискеты", "файла"},
                {5, "4061184", "diskettes", "дискет", "файлов"},
                {11, "8884224", "diskettes", "дискет", "файлов"},
                {21, "16922624", "diskettes", "дискета", "файл"}};
  std::vector<TTextCase> cases;
  for (const auto& c : counts) {
    TMbrInfo mbr;
    mbr.disketteCount = static_cast<std::uint16_t>(c.count);
    const std::string n = std::to_string(c.count);
    cases.push_back({n + " diskettes", [mbr] { return DisketteCountText(mbr); },
                     n + " " + c.english + ", reached by an image of " + c.bytes + " bytes",
                     n + " " + c.russian + ", их вмещает образ в " + c.bytes + " байта"});
    TDirectory directory;
    directory.files.resize(static_cast<std::size_t>(c.count));
    // Ten used blocks read as 20 KiB, so a block is 2 KiB and 390 blocks are 780 KiB. The free
    // space expected is 756 KiB and not 760: 4 KiB, or two blocks, count neither as used nor as
    // free.
    directory.capacityBlocks = 390;
    directory.usedBlocks = 10;
    cases.push_back({n + " files", [directory] { return DirectorySummaryText(directory); },
                     n + (c.count == 1 ? " file" : " files") + ", 20 KiB used, 756 KiB free",
                     n + " " + c.files + ", занято 20 КиБ, свободно 756 КиБ"});
  }
  // The size in bytes is the product of the three numbers and a 512-byte sector: 63 * 16 * 498 =
  // 501984 sectors, times 512 = 257015808. The numbers also take different Russian forms, сектора
  // after 63 but головок after 16 and цилиндров after 498.
  TMbrInfo mbr;
  mbr.sectorsPerTrack = 63;
  mbr.heads = 16;
  mbr.cylinders = 498;
  cases.push_back({"geometry", [mbr] { return GeometryText(mbr); },
                   "63 sectors per track, 16 heads, 498 cylinders: 257015808 bytes",
                   "63 сектора на дорожку, 16 головок, 498 цилиндров: 257015808 байт"});
  // This mbr has a geometry but no diskette count set; the text then shows the raw word 0000h and
  // says that the card is not prepared, with no image size after it.
  cases.push_back({"not prepared", [mbr] { return DisketteCountText(mbr); },
                   "0000h diskettes: not a prepared card", "0000h дискет: карта не подготовлена"});
  cases.push_back({"MBR cell",
                   [mbr] {
                     // The contents take their own copy of mbr, so the count of 155 is set there
                     // and the outer mbr stays without one. The summary orders the geometry as
                     // cylinders, heads, sectors, the reverse of the order in which GeometryText
                     // gives them.
                     TSourceContents contents;
                     contents.hasSource = true;
                     contents.mbr = mbr;
                     contents.mbr->disketteCount = 155;
                     return ContentsSummaryText(contents, TPlanPartKind::kMbr, "0100h");
                   },
                   "CHS 498/16/63, 155 diskettes", "CHS 498/16/63, 155 дискет"});
  // Two marks meet in this case, and their order is part of the text: that the floppy was changed
  // comes first, then the health of its directory, then the same summary as for a sound one. Three
  // files also test файла on a count that the table lacks.
  TDirectory damaged;
  damaged.files.resize(3);
  damaged.capacityBlocks = 390;
  damaged.usedBlocks = 10;
  damaged.health = TDirectoryHealth::kDamaged;
  cases.push_back({"changed damaged floppy",
                   [damaged] {
                     TSourceContents contents;
                     contents.hasSource = true;
                     contents.directory = damaged;
                     contents.changed = true;
                     return ContentsSummaryText(contents, TPlanPartKind::kFloppy, "0100h");
                   },
                   "changed: damaged: 3 files, 20 KiB used, 756 KiB free",
                   "изменена: повреждён: 3 файла, занято 20 КиБ, свободно 756 КиБ"});
  cases.push_back({"not МикроДос", [] { return HealthText(TDirectoryHealth::kNotMicroDos); },
                   "not a МикроДос directory", "не каталог МикроДос"});
  // Equal ends give one slot in the singular. A true range is written with "to" in English and
  // with an en dash, without spaces, in Russian.
  cases.push_back({"one slot", [] { return SlotRangeText(3, 3); }, "slot 3", "слот 3"});
  cases.push_back({"slots", [] { return SlotRangeText(41, 42); }, "slots 41 to 42", "слоты 41–42"});
  ExpectInBothLanguages(cases);
}

TEST(ValueTextsTest, BootRecords) {
  // The checksum reads as right when it equals the expected one. Of the 9 KiB read, 9 * 1024 =
  // 9216 bytes, the system gets 9088, which is 128 fewer.
  TBootRecordInfo record;
  record.matchesTemplate = true;
  record.checksum = 0xF7;
  record.expectedChecksum = 0xF7;
  record.kibRead = 9;
  // A copy that keeps the checksum F7h, so both texts show the same stored value and differ in the
  // verdict; the expected 12h appears in the wrong one alone. For kibRead, E5h is not taken as 229
  // KiB: the text gives the byte in hexadecimal and says that the boot ROM gives up.
  TBootRecordInfo wrong = record;
  wrong.matchesTemplate = false;
  wrong.expectedChecksum = 0x12;
  wrong.kibRead = 0xE5;
  ExpectInBothLanguages({
      {"right", [record] { return BootRecordText(record); },
       "matches the template, checksum F7h right",
       "совпадает с шаблоном, контрольная сумма F7h верна"},
      {"KiB read", [record] { return KibReadText(record); }, "9 KiB, the system gets 9088 bytes",
       "9 КиБ, системе достаётся 9088 байт"},
      {"wrong", [wrong] { return BootRecordText(wrong); },
       "does not match the template, checksum F7h wrong (bytes 0 to 30 give 12h)",
       "не совпадает с шаблоном, контрольная сумма F7h неверна (байты 0–30 дают 12h)"},
      {"gives up", [wrong] { return KibReadText(wrong); }, "E5h: the boot ROM gives up",
       "E5h: ПЗУ не загружает систему"},
  });
}

TEST(ValueTextsTest, WarningsCountTheirSectorsAndErrors) {
  const struct {
    int count;
    const char* english;
    const char* russian;
  } counts[] = {{1, "error", "ошибка"},
                {2, "errors", "ошибки"},
                {5, "errors", "ошибок"},
                {11, "errors", "ошибок"},
                {21, "errors", "ошибка"}};
  std::vector<TTextCase> cases;
  for (const auto& c : counts) {
    TSourceWarning warning{.part = FloppyPart(0), .kind = TSourceWarningKind::kDamagedDirectory};
    // The brief warning gives the number of problems and none of their details, so default entries
    // are enough. The full wording, tested below, lists them one by one.
    warning.problems.resize(static_cast<std::size_t>(c.count));
    const std::string n = std::to_string(c.count);
    cases.push_back({n + " errors", [warning] { return SourceWarningText(warning, kBrief); },
                     "the directory is damaged (taken all the same): " + n + " " + c.english +
                         " in its entries",
                     "каталог повреждён (взят как есть): " + n + " " + c.russian + " в записях"});
  }
  cases.push_back(
      {"damaged, in full",
       [] {
         TSourceWarning warning{.part = FloppyPart(0),
                                .kind = TSourceWarningKind::kDamagedDirectory};
         // The full text joins the problems with a semicolon and picks the detail by kind: the
         // user byte in hexadecimal for kNoFile, the name for kBlankName. The blank name is shown
         // with its spaces untouched, so four spaces stand before the dot in the expected line,
         // one that separates and three of the name. An editor that squeezes spaces would break
         // the test.
         warning.problems = {
             {.entry = 1, .kind = TDirectoryProblemKind::kNoFile, .byte = 0x31},
             {.entry = 2, .kind = TDirectoryProblemKind::kBlankName, .fileName = "   .   "}};
         return SourceWarningText(warning, kFull);
       },
       "the directory is damaged (taken all the same): entry 1 is no file: its user "
       "byte is 31h; entry 2    .   : a blank name",
       "каталог повреждён (взят как есть): запись каталога 1 не файл: её байт "
       "пользователя 31h; запись каталога 2    .   : пустое имя"});
  cases.push_back({"fewer diskettes",
                   [] {
                     // The slots out of reach run from the count plus one up to the number of
                     // images: a count of 40 with 42 images leaves 41 to 42.
                     return SourceWarningText({.part = MbrPart(),
                                               .kind = TSourceWarningKind::kFewerDiskettesThanFdd,
                                               .disketteCount = 40,
                                               .fddCount = 42},
                                              kBrief);
                   },
                   "its diskette count is 40, fewer than the 42 FDD images: МикроДос cannot "
                   "reach slots 41 to 42",
                   "число дискет в нём 40, меньше числа образов FDD (42): МикроДос не достанет "
                   "слоты 41–42"});
  cases.push_back({"boot blocked",
                   [] {
                     // The 16 sectors in the text are in no field of this warning; they are worked
                     // out from the sectors per track, 1 * 16. As 16 is less than the 20 sectors
                     // read, the boot is blocked.
                     return SourceWarningText(
                         {.part = MbrPart(),
                          .kind = TSourceWarningKind::kBootBlockedAtCylinderZero,
                          .sectorsPerTrack = 1,
                          .sectorsRead = 20},
                         kFull);
                   },
                   "its 1 sector per track (byte 80h) give cylinder 0 16 sectors, fewer than the "
                   "20 the boot ROM reads: the system will not boot from the card",
                   "1 сектор на дорожку (байт 80h) дают цилиндру 0 16 секторов, меньше 20, "
                   "которые читает ПЗУ: система не загрузится с карты"});
  cases.push_back({"raise the count", [] { return RaiseCountOfferText(42); },
                   "Raise the MBR's diskette count to the FDD count (42)",
                   "Поднять число дискет в MBR до числа FDD (42)"});
  // The arguments after the name are the old number of images and the new one, and the lost ones
  // run from new + 1 to old. From 2 to 1 that is FDD 2 alone, which takes the singular; from 40 to
  // 0, in the next case, it is FDD 1 to 40.
  cases.push_back({"one slot lost", [] { return SlotLossText("card.hdd", 2, 1); },
                   "card.hdd: the image of 2 FDD will be replaced by one of 1 FDD, FDD 2 is lost",
                   "card.hdd: образ из 2 FDD будет заменён образом из 1 FDD, FDD 2 потеряна"});
  cases.push_back({"slots lost", [] { return SlotLossText("card.hdd", 40, 0); },
                   "card.hdd: the image of 40 FDD will be replaced by one of 0 FDD, FDD 1 to 40 "
                   "are lost",
                   "card.hdd: образ из 40 FDD будет заменён образом из 0 FDD, FDD 1–40 потеряны"});
  ExpectInBothLanguages(cases);
}

TEST(ValueTextsTest, AreaRefusals) {
  using enum TAreaRefusalKind;
  // The brief text leaves out the file's name and gives the two sizes, the full one says which
  // file needs the space. The file needs 400 KiB and 372 are free, so it falls short by 28.
  const TAreaRefusal diskFull{
      .kind = kDiskFull, .fileName = "NEW.COM", .neededKiB = 400, .freeKiB = 372};
  // The refusal carries the name's problem inside it. The brief wording passes over the details
  // and states the whole rule for names, while the full one quotes my_game and points at the
  // underscore, which is missing from the characters that the rule allows.
  const TAreaRefusal badName{.kind = kBadName,
                             .nameProblem = {.kind = TCpmNameProblemKind::kForbiddenCharacter,
                                             .fileName = "my_game",
                                             .character = '_'}};
  ExpectInBothLanguages({
      {"disk full, brief", [diskFull] { return AreaRefusalText(diskFull, kBrief); },
       "the floppy has 372 KiB free, 400 KiB are needed",
       "на дискете свободно 372 КиБ, нужно 400 КиБ"},
      {"disk full, full", [diskFull] { return AreaRefusalText(diskFull, kFull); },
       "the disk is full: 372 KiB free, NEW.COM needs 400 KiB",
       "диск полон: свободно 372 КиБ, NEW.COM нужно 400 КиБ"},
      {"exists, brief",
       [] { return AreaRefusalText({.kind = kExists, .user = 3, .fileName = "A.COM"}, kBrief); },
       "the floppy already has such a file", "такой файл на дискете уже есть"},
      {"bad name, brief", [badName] { return AreaRefusalText(badName, kBrief); },
       "the name does not suit МикроДос: up to 8 characters, a dot and up to 3 characters of "
       "Latin letters, digits and ! # $ % & ' ( ) + - @ ^",
       "имя не годится для МикроДос: до 8 знаков, точка и до 3 знаков из латинских букв, цифр и "
       "! # $ % & ' ( ) + - @ ^"},
      {"bad name, full", [badName] { return AreaRefusalText(badName, kFull); },
       "\"my_game\": it holds the character _, which МикроДос cannot take in a name",
       "\"my_game\": в нём есть знак _, которого МикроДос не принимает в имени"},
      {"too large, brief",
       [] {
         // Unlike a full disk, this refusal compares the file with what the floppy holds in total,
         // 800 KiB against 780, so deleting other files would not help.
         return AreaRefusalText({.kind = kTooLarge, .neededKiB = 800, .mediumKiB = 780}, kBrief);
       },
       "the file is larger than the floppy: 800 KiB needed, the floppy holds 780 KiB",
       "файл больше дискеты: нужно 800 КиБ, дискета вмещает 780 КиБ"},
  });
}

}  // namespace
}  // namespace morvane
