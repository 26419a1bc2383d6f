/*
 * Compares the words for card problems and for a failed read-back with exact English and Russian
 * texts. Cases() builds a table of problems through Problem() and Mounted(), and the first test
 * words each row in both languages. The device's name and size are the same for the whole table,
 * while a row brings its own image size and front end. The second test does the same for one
 * read-back failure.
 */
#include "texts/card_texts.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/language_guard.h"

namespace morvane {
namespace {

constexpr char kDevice[] = "/dev/sdb";
// 2 MiB, less than the 2453504 bytes of the 3-slot image below, so the kTooSmall row quotes two
// sizes that really conflict.
constexpr std::int64_t kDeviceSize = 2097152;
// A 3-slot image.
constexpr std::int64_t kImageSize = 41984 + 3 * 803840;

// One problem with its expected words in both languages. The image size and the front end are
// passed to CardProblemText beside the problem, so a row sets them separately.
struct TProblemCase {
  TCardProblem problem;
  TCardFrontEnd frontEnd;
  std::int64_t imageSize;
  const char* english;
  const char* russian;
};

// Fills the fields by position, so it depends on their order in TCardProblem. The part is the
// whole device unless a row names a partition or an image file; what else a kind needs is set by
// the caller afterwards.
TCardProblem Problem(TCardProblemKind kind, std::string part = kDevice) {
  TCardProblem problem{kind, std::move(part), {}, {}, 0, {}};
  return problem;
}

// Adds what the mount kinds tell. An empty holder means that the part itself is mounted, and the
// text then has no "through dm-0" or the like.
TCardProblem Mounted(TCardProblemKind kind, std::string part, std::string holder,
                     std::string mountPoint) {
  TCardProblem problem = Problem(kind, std::move(part));
  problem.holder = std::move(holder);
  problem.mountPoint = std::move(mountPoint);
  return problem;
}

std::vector<TProblemCase> Cases() {
  using enum TCardProblemKind;
  constexpr TCardFrontEnd kCli = TCardFrontEnd::kCommandLine;
  constexpr TCardFrontEnd kWindow = TCardFrontEnd::kWindow;
  // These four problems carry a field that Problem() leaves empty, so they are completed here
  // before the table copies them.
  TCardProblem notFound = Problem(kNotFound);
  // The expected text shows this error both in words and by its number, 2.
  notFound.systemError = ENOENT;
  TCardProblem directory = Problem(kNotBlockDevice);
  directory.fileKind = TFileKind::kDirectory;
  TCardProblem denied = Problem(kAccessDenied);
  // The group's name appears twice in the expected advice: as the group that gives the right and
  // in the usermod command.
  denied.group = "disk";
  TCardProblem changing = Problem(kImageBeingChanged, "/x/card.hdd");
  changing.lockHolder = {.pid = 4242, .command = "morvane-cli"};
  // A part equal to the device is worded as "it", another part by its own name after the device's.
  // The kNotHddImage rows share one kind and differ by size alone: 839680 is a floppy image, 0 an
  // empty file, 1000 is below the 41984 bytes of an image without slots, 41985 is one byte off the
  // formula, and 256 slots give 205825024 bytes, over the 205021184 of 255 slots.
  return {
      {notFound, kCli, kImageSize, "/dev/sdb: No such file or directory (I/O error 2)",
       "/dev/sdb: Нет такого файла или папки (ошибка ввода-вывода 2)"},
      {directory, kWindow, kImageSize, "/dev/sdb: is a directory, not a block device",
       "/dev/sdb — папка, не блочное устройство"},
      {Mounted(kMounted, kDevice, "", "/media/card"), kWindow, kImageSize,
       "/dev/sdb: it is mounted on /media/card; unmount it first",
       "Устройство /dev/sdb смонтировано в /media/card. Сначала отмонтируйте его"},
      {Mounted(kMounted, "/dev/sdb1", "", "/media/card"), kCli, kImageSize,
       "/dev/sdb: /dev/sdb1 is mounted on /media/card; unmount it first",
       "Раздел /dev/sdb1 устройства /dev/sdb смонтирован в /media/card. Сначала отмонтируйте его"},
      {Mounted(kHoldsRoot, "/dev/sdb2", "", "/"), kCli, kImageSize,
       "/dev/sdb: /dev/sdb2 holds the root file system",
       "Раздел /dev/sdb2 устройства /dev/sdb содержит корневую файловую систему"},
      {Mounted(kHoldsRoot, kDevice, "dm-0", "/"), kWindow, kImageSize,
       "/dev/sdb: it holds the root file system (through dm-0)",
       "Устройство /dev/sdb содержит корневую файловую систему (через dm-0)"},
      {Mounted(kHolderMounted, "/dev/sdb1", "md0", "/srv"), kCli, kImageSize,
       "/dev/sdb: /dev/sdb1 carries md0, mounted on /srv",
       "Раздел /dev/sdb1 устройства /dev/sdb несёт md0, смонтированный в /srv"},
      {Problem(kTooSmall), kWindow, kImageSize,
       "/dev/sdb: has 2097152 bytes, fewer than the image's 2453504 bytes",
       "На /dev/sdb 2097152 байт, меньше образа (2453504 байт)"},
      // Each front end tells its own way to write a fixed disk.
      {Problem(kNotRemovable), kCli, kImageSize,
       "/dev/sdb: is not a removable device; --force-fixed writes a fixed disk all the same",
       "/dev/sdb: не съёмное устройство; --force-fixed всё равно пишет на несъёмный диск"},
      {Problem(kNotRemovable), kWindow, kImageSize,
       "/dev/sdb is a fixed disk. To write it, tick \"Show fixed disks\"",
       "/dev/sdb — несъёмный диск. Чтобы записать его, отметьте «Показать несъёмные диски»"},
      {denied, kWindow, kImageSize,
       "No permission to write /dev/sdb. The device's group gives it (disk: sudo usermod -aG "
       "disk \"$USER\" and log in again), or a udev rule in /etc/udev/rules.d",
       "Нет права записи на /dev/sdb. Его дают группа устройства (disk: sudo usermod -aG disk "
       "\"$USER\" и войти в систему снова) или правило udev в /etc/udev/rules.d"},
      {Problem(kHeldOpen), kWindow, kImageSize,
       "/dev/sdb: another program holds it open (another write?); try again once it ends",
       "/dev/sdb открыто другой программой (идёт другая запись?). Повторите, когда она "
       "закончится"},
      {Problem(kWriteProtected), kCli, kImageSize,
       "/dev/sdb: the card is write-protected (its lock switch, or a read-only device)",
       "/dev/sdb защищено от записи (переключатель на карте или устройство только для чтения)"},
      // An image is told by its size.
      {Problem(kNotHddImage, "/x/a.fdd"), kWindow, 839680,
       "/x/a.fdd: a floppy image, not a hard-disk image",
       "/x/a.fdd — образ дискеты, а не образ жёсткого диска"},
      {Problem(kNotHddImage, "/x/e.hdd"), kCli, 0, "/x/e.hdd: an empty file, not a hard-disk image",
       "/x/e.hdd — пустой файл, а не образ жёсткого диска"},
      {Problem(kNotHddImage, "/x/s.hdd"), kCli, 1000,
       "/x/s.hdd: 1000 bytes, fewer than the 41984 bytes of a hard-disk image: not a hard-disk "
       "image",
       "/x/s.hdd — 1000 байт, меньше 41984 байт образа жёсткого диска: не образ жёсткого диска"},
      {Problem(kNotHddImage, "/x/b.hdd"), kWindow, 41985,
       "/x/b.hdd: 41985 bytes, not 41984 + N * 803840: not a hard-disk image",
       "/x/b.hdd — не образ жёсткого диска: 41985 байт не равно 41984 + N × 803840 (N от 0 до "
       "255)"},
      {Problem(kNotHddImage, "/x/l.hdd"), kCli, 41984 + 256 * 803840,
       "/x/l.hdd: 205825024 bytes, more than a hard-disk image of 255 FDD slots (205021184 "
       "bytes)",
       "/x/l.hdd — 205825024 байт, больше образа жёсткого диска из 255 слотов FDD (205021184 "
       "байт)"},
      {changing, kWindow, kImageSize,
       "/x/card.hdd: another command is changing it (morvane-cli, pid 4242); write it once that "
       "one is done",
       "/x/card.hdd сейчас изменяет другая программа (morvane-cli, процесс 4242). Запишите "
       "карту, когда она закончит"},
  };
}

TEST(CardTextsTest, EachProblemInEachLanguage) {
  for (const TProblemCase& c : Cases()) {
    for (const auto& [language, expected] :
         {std::pair{TLanguage::kEnglish, c.english}, std::pair{TLanguage::kRussian, c.russian}}) {
      // Made inside the inner loop, so the language is set before the text is built and the guard
      // ends with each comparison.
      const TLanguageGuard guard(language);
      EXPECT_EQ(CardProblemText(c.problem, kDevice, kDeviceSize, c.imageSize, c.frontEnd),
                expected);
    }
  }
}

TEST(CardTextsTest, AFailedReadBackNamesTheByteWhatWasWrittenAndWhatWasFound) {
  // With blocks of 1 MiB the offset is 3 * 1048576 + 7 = 3145735, which lies in block 3. The byte
  // written comes before the byte found, and the two differ so that swapping them would change the
  // text.
  const TCardVerifyFailure failure(3 * kCardBlockSize + 7, 0xE5, 0x05);
  {
    // The braces end this guard before the Russian one is made, so the two do not overlap.
    const TLanguageGuard guard(TLanguage::kEnglish);
    EXPECT_EQ(CardVerifyFailureText(failure, kDevice),
              "/dev/sdb: byte 3145735 read back as 05h, not the E5h written to it (in the 1 MiB "
              "block 3, counted from 0): the card did not keep it; it may be write-protected or "
              "failing");
  }
  const TLanguageGuard guard(TLanguage::kRussian);
  // The same failure object is worded again: it was built from numbers alone, and the language
  // matters only when the text is made.
  EXPECT_EQ(CardVerifyFailureText(failure, kDevice),
            "/dev/sdb: байт 3145735 прочитан обратно как 05h, а не записанный в него E5h (в "
            "блоке по 1 МиБ номер 3, считая от 0): карта его не сохранила; возможно, она "
            "защищена от записи или неисправна");
}

}  // namespace
}  // namespace morvane
