/*
 * Words the disk layer's refusals in Russian, choosing the sentence by the kind of refusal and
 * handing a bad name on to the text for names.
 */
#include "table/russian_disk_texts.h"

namespace morvane {
namespace {

std::string KiBText(std::int64_t kib) {
  return std::to_string(kib) + " КиБ";
}

}  // namespace

std::string RussianCpmNameProblemText(const TCpmNameProblem&) {
  return "имя не годится для МикроДос: до 8 знаков, точка и до 3 знаков из латинских букв, цифр "
         "и ! # $ % & ' ( ) + - @ ^";
}

std::string RussianAreaRefusalText(const TAreaRefusal& refusal) {
  switch (refusal.kind) {
    case TAreaRefusalKind::kBadName:
      return RussianCpmNameProblemText(refusal.nameProblem);
    case TAreaRefusalKind::kBadUser:
      return "номер пользователя не от 0 до 15";
    case TAreaRefusalKind::kDirectoryNotGood:
      return "каталог дискеты повреждён или не каталог МикроДос, в нём ничего не меняется";
    case TAreaRefusalKind::kExists:
      return "такой файл на дискете уже есть";
    case TAreaRefusalKind::kDirectoryFull:
      return "в каталоге дискеты нет свободных записей";
    // Compares the need with what is free now, so removing files can help.
    case TAreaRefusalKind::kDiskFull:
      return "на дискете свободно " + KiBText(refusal.freeKiB) + ", нужно " +
             KiBText(refusal.neededKiB);
    // Compares the need with the whole floppy, so an empty one would not do either: a file needing
    // 800 KiB cannot go on a medium of 776.
    case TAreaRefusalKind::kTooLarge:
      return "файл больше дискеты: нужно " + KiBText(refusal.neededKiB) + ", дискета вмещает " +
             KiBText(refusal.mediumKiB);
    case TAreaRefusalKind::kNoSuchFile:
      return "такого файла на дискете нет";
  }
  // Every kind listed returns above; a value outside them gives an empty text.
  return {};
}

}  // namespace morvane
