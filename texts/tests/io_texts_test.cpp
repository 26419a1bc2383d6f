/*
 * Checks the words of file operation failures in both languages. Cases() pairs failures with their
 * exact texts, and one test for each language runs the table. The Russian run also uses
 * HasLatinBeyond to find words left in English, and a further test applies it to system errors,
 * steps and file kinds that the table does not reach. A last test words the reason of a stopped
 * wait on its own.
 */
#include "texts/io_texts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/language_guard.h"

namespace morvane {
namespace {

// Whether the text holds a Latin letter outside the given names and the
// window's own terms HDD and FDD.
bool HasLatinBeyond(std::string text, std::vector<std::string> names) {
  // The names are taken by value because the list is extended and sorted here.
  names.insert(names.end(), {"HDD", "FDD"});
  // The longer names first, so that a folder does not cut a file's name.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // With "/x/" and "/x/out.hdd" both given, removing the folder first would leave "out.hdd", which
  // no longer matches the longer name and would count as Latin text.
  for (const std::string& name : names) {
    // Removes each occurrence, searching from the start again after an erase. An empty name is
    // skipped, since find would return 0 for it each time and the loop would not end.
    for (std::size_t at; !name.empty() && (at = text.find(name)) != std::string::npos;) {
      text.erase(at, name.size());
    }
  }
  // Looking at single bytes is enough: in UTF-8 the bytes of a Cyrillic letter are all above the
  // ASCII range.
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

// A failure, with its note if it has one, and the full text expected in each language.
struct TWordingCase {
  TIoFailure failure;
  const char* english;
  const char* russian;
};

TWordingCase Case(TIoReason reason, TIoStep step, const char* english, const char* russian,
                  TIoNote note = {}) {
  // Copied before the step is moved from: arguments have no fixed order of evaluation, so reading
  // step.name in the call below could find it already emptied.
  const std::string name = step.name;
  // A row without a note passes an empty one, which must add nothing to the text.
  return {TIoFailure(std::move(reason), std::move(step), name).WithNote(std::move(note)), english,
          russian};
}

// Codes with words of their own ignore the system error: kErrFileNotFound with ENOENT shows no
// number. kErrSystem gives the system's words and number, or "System error 1117" for a number
// without words, and a code that is itself unknown becomes "I/O error 1117". The numbers expected
// for the errno names are those of Linux.
std::vector<TWordingCase> Cases() {
  const std::string a = "/x/a.fdd";
  // The full stop after the reason is dropped where the reason ends with the bracket of an I/O
  // error number, and a note follows after a space in either case. The lock rows go from no known
  // holder, which leaves the brackets out, to a pid alone and a command with its pid. A wait of
  // 30000 ms is told as 30 s, one of 250 ms stays in milliseconds. An empty file name is shown as
  // "".
  return {
      Case({.code = kErrFileNotFound, .systemError = ENOENT},
           {.kind = TIoStepKind::kOpening, .name = a}, "opening /x/a.fdd: File not found.",
           "открытие /x/a.fdd: Файл не найден."),
      Case({.code = kErrReadBeyondEnd}, {.kind = TIoStepKind::kReading, .name = a},
           "reading /x/a.fdd: Read beyond end of file.",
           "чтение /x/a.fdd: Чтение за концом файла."),
      Case({.code = kErrReadBeyondEnd},
           {.kind = TIoStepKind::kReadingAt, .name = "/x/card.img", .offset = 2990},
           "reading /x/card.img at byte 2990: Read beyond end of file.",
           "чтение /x/card.img с байта 2990: Чтение за концом файла."),
      Case({.code = kErrDiskFull},
           {.kind = TIoStepKind::kWritingAt, .name = "/dev/sdb", .offset = 512},
           "writing /dev/sdb at byte 512: Disk full.",
           "запись /dev/sdb с байта 512: Диск заполнен."),
      Case({.code = kErrInvalidFileName}, {.kind = TIoStepKind::kWriting, .name = ""},
           "writing \"\": Invalid filename.", "запись \"\": Недопустимое имя файла."),
      Case({.code = kErrAccessDenied, .systemError = EACCES},
           {.kind = TIoStepKind::kCreatingTemporary, .name = "/x/"},
           "creating the temporary file in /x/: File access denied.",
           "создание временного файла в /x/: Доступ к файлу запрещён."),
      Case({.code = kErrSystem, .systemError = EFBIG},
           {.kind = TIoStepKind::kWritingTemporary, .name = "/x/out.hdd"},
           "writing the temporary file for /x/out.hdd: File too large (I/O error 27)",
           "запись временного файла для /x/out.hdd: Файл слишком велик (ошибка ввода-вывода 27)"),
      Case({.code = kErrSystem, .systemError = EIO},
           {.kind = TIoStepKind::kFlushingTemporary, .name = "/x/out.hdd"},
           "flushing the temporary file for /x/out.hdd: Input/output error (I/O error 5)",
           "сброс на диск временного файла для /x/out.hdd: Ошибка ввода-вывода (ошибка "
           "ввода-вывода 5)"),
      Case(
          {.code = kErrSystem, .systemError = EROFS},
          {.kind = TIoStepKind::kPlacingTemporary, .name = "/x/out.hdd"},
          "putting the temporary file in place of /x/out.hdd: Read-only file system (I/O error 30)",
          "замена /x/out.hdd временным файлом: Файловая система только для чтения (ошибка "
          "ввода-вывода 30)"),
      Case({.code = kErrSystem, .systemError = EIO},
           {.kind = TIoStepKind::kFlushingDirectory, .name = "/x/"},
           "flushing the directory /x/: Input/output error (I/O error 5) The new /x/out.hdd is in "
           "place, but may not survive a power cut.",
           "сброс на диск папки /x/: Ошибка ввода-вывода (ошибка ввода-вывода 5) Новый /x/out.hdd "
           "на месте, но может не пережить отключения питания.",
           {.kind = TIoNoteKind::kInPlaceMayNotSurvive, .name = "/x/out.hdd"}),
      Case({.code = kErrNotAFile, .fileKind = TFileKind::kDirectory, .need = TFileNeed::kReadable},
           {.kind = TIoStepKind::kOpening, .name = "/x/disks"},
           "opening /x/disks: Is a directory, not a file or a block device to read.",
           "открытие /x/disks: Это папка, а не файл или блочное устройство для чтения."),
      Case({.code = kErrNotAFile, .fileKind = TFileKind::kFifo, .need = TFileNeed::kReplaceable},
           {.kind = TIoStepKind::kWriting, .name = "/x/out.txt"},
           "writing /x/out.txt: Is a FIFO, not a regular file that a save may replace.",
           "запись /x/out.txt: Это именованный канал, а не обычный файл, который можно заменить "
           "при записи."),
      Case({.code = kErrNotAFile,
            .fileKind = TFileKind::kCharacterDevice,
            .need = TFileNeed::kDeviceOrFile},
           {.kind = TIoStepKind::kOpening, .name = "/dev/zero"},
           "opening /dev/zero: Is a character device, not a block device or a file.",
           "открытие /dev/zero: Это символьное устройство, а не блочное устройство или файл."),
      Case({.code = kErrLocked}, {.kind = TIoStepKind::kLocking, .name = "/x/w.hdd"},
           "locking /x/w.hdd: Locked by another process.",
           "блокировка /x/w.hdd: Заблокирован другим процессом."),
      Case({.code = kErrLocked,
            .holder = {.pid = 4242, .command = "morvane-cli"},
            .lockEnd = TLockEnd::kWaited,
            .waited = std::chrono::milliseconds(30000)},
           {.kind = TIoStepKind::kLocking, .name = "/x/w.hdd"},
           "locking /x/w.hdd: Locked by another process (morvane-cli, pid 4242); waited 30 s.",
           "блокировка /x/w.hdd: Заблокирован другим процессом (morvane-cli, процесс 4242); "
           "ожидание длилось 30 с."),
      Case({.code = kErrLocked,
            .holder = {.pid = 7, .command = ""},
            .lockEnd = TLockEnd::kWaited,
            .waited = std::chrono::milliseconds(250)},
           {.kind = TIoStepKind::kLocking, .name = "/x/w.hdd"},
           "locking /x/w.hdd: Locked by another process (pid 7); waited 250 ms.",
           "блокировка /x/w.hdd: Заблокирован другим процессом (процесс 7); ожидание длилось 250 "
           "мс."),
      Case({.code = kErrOutOfMemory}, {.kind = TIoStepKind::kReading, .name = a},
           "reading /x/a.fdd: Not enough memory for its bytes.",
           "чтение /x/a.fdd: Не хватает памяти для его байтов."),
      Case({.code = kErrSystem, .systemError = 1117},
           {.kind = TIoStepKind::kTakingSize, .name = "/dev/sdb"},
           "taking the size of /dev/sdb: System error 1117.",
           "определение размера /dev/sdb: Системная ошибка 1117."),
      Case({.code = 1117}, {.kind = TIoStepKind::kClosing, .name = a},
           "closing /x/a.fdd: I/O error 1117.", "закрытие /x/a.fdd: Ошибка ввода-вывода 1117."),
      Case({.code = kErrSystem, .systemError = ENOMEM}, {.kind = TIoStepKind::kListingBlockDevices},
           "listing the block devices: Cannot allocate memory (I/O error 12)",
           "получение списка блочных устройств: Не удаётся выделить память (ошибка ввода-вывода "
           "12)"),
      Case({.code = kErrSystem, .systemError = EPIPE},
           {.kind = TIoStepKind::kWritingStandardOutput},
           "writing the standard output: Broken pipe (I/O error 32)",
           "запись в стандартный вывод: Канал разорван (ошибка ввода-вывода 32)"),
      Case({.code = kErrSystem, .systemError = ENOSPC},
           {.kind = TIoStepKind::kPlacingTemporary, .name = "/x/out.txt"},
           "putting the temporary file in place of /x/out.txt: No space left on device (I/O error "
           "28) The new image /x/out.hdd is in place; the list file beside it is not the new one.",
           "замена /x/out.txt временным файлом: На устройстве не осталось места (ошибка "
           "ввода-вывода 28) Новый образ HDD /x/out.hdd на месте; список FDD рядом с ним — не "
           "новый.",
           {.kind = TIoNoteKind::kImageInPlaceListOld, .name = "/x/out.hdd"}),
  };
}

TEST(IoTextsTest, FailuresAreWordedInEnglish) {
  TLanguageGuard english(TLanguage::kEnglish);
  // Cases() can be built under either language, as the failures hold codes and names and are
  // worded only by IoFailureText.
  for (const TWordingCase& c : Cases()) EXPECT_EQ(IoFailureText(c.failure), c.english);
}

TEST(IoTextsTest, FailuresAreWordedInRussianWithNoLatinBeyondTheNames) {
  TLanguageGuard russian(TLanguage::kRussian);
  for (const TWordingCase& c : Cases()) {
    const std::string text = IoFailureText(c.failure);
    EXPECT_EQ(text, c.russian);
    // The names of the step and of the note and the holder's command come from outside the catalog
    // and stay as they are, so they are taken out before the search. Those a row leaves empty are
    // skipped.
    EXPECT_FALSE(HasLatinBeyond(
        text, {c.failure.Step().name, c.failure.Note().name, c.failure.Reason().holder.command}))
        << text;
  }
}

// Every system error of the table, and a failure in each step, is worded in
// Russian without a Latin letter.
TEST(IoTextsTest, EverySystemErrorAndStepHasARussianText) {
  TLanguageGuard russian(TLanguage::kRussian);
  // Linux numbers its errors from 1 to 133; 0 means no error. The number is printed too, but
  // digits do not count as Latin letters.
  for (int error = 1; error < 134; ++error) {
    const std::string text = SystemErrorText(error);
    EXPECT_FALSE(HasLatinBeyond(text, {})) << error << ": " << text;
  }
  // Walks the enumeration by number, which needs its values to run from 0 without gaps and
  // kWritingStandardOutput to be the last. A kind added after that one is not reached until this
  // bound is moved.
  for (int kind = 0; kind <= static_cast<int>(TIoStepKind::kWritingStandardOutput); ++kind) {
    // The name is given for each kind, even for steps whose text has no place for one. The offset
    // keeps its default.
    const std::string text =
        IoStepText({.kind = static_cast<TIoStepKind>(kind), .name = "/x/a.fdd"});
    EXPECT_FALSE(HasLatinBeyond(text, {"/x/a.fdd"})) << kind << ": " << text;
  }
  // The same walk over the file kinds, bounded by kOther.
  for (int fileKind = 0; fileKind <= static_cast<int>(TFileKind::kOther); ++fileKind) {
    // No names are allowed for here, so an abbreviation such as FIFO must be translated as well.
    EXPECT_FALSE(HasLatinBeyond(FileKindText(static_cast<TFileKind>(fileKind)), {}));
  }
}

TEST(IoTextsTest, AStoppedWaitNamesTheSignal) {
  TLanguageGuard english(TLanguage::kEnglish);
  // Calls IoReasonText itself, so the text has no step before it and no closing full stop. The
  // signal is given by number and expected by name, and no holder is set, so none is told.
  EXPECT_EQ(IoReasonText({.code = kErrLocked, .lockEnd = TLockEnd::kStopped, .signal = SIGTERM}),
            "Locked by another process; the wait was stopped by SIGTERM");
}

}  // namespace
}  // namespace morvane
