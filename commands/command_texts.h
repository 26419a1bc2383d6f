#pragma once

// The questions and notices of the choose and remove commands. The
// command-line tool cites the same texts where it cannot ask.

#include <string>

namespace morvane {

// Captions and texts shown to the user.
inline constexpr char kWarningCaption[] = "Внимание!";
inline constexpr char kMbrDoubtQuestion[] = "Возможно файл НЕ содержит MBR для HDD. Применить?";
inline constexpr char kBootDoubtQuestion[] = "Возможно файл НЕ содержит Boot для HDD. Применить?";
inline constexpr char kBootRecordQuestion[] = "НЕ корректные данные MBR FDD! Применить?";
inline constexpr char kBootTooShortNotice[] = "Размер файла менее 9FFFh!";
inline constexpr char kBootTooLargeNotice[] = "Размер файла более 32Кб!";
inline constexpr char kFddSizeQuestion[] = "Размер файла НЕ соответствует FDD. Применить?";
// Yes to this question cancels the choice.
inline constexpr char kManyFddQuestion[] = "МикроДос НЕ поддержит более 40 Дискет. Отменить?";
inline constexpr char kTooManyFddNotice[] = "В HDD не поместить больше 255 FDD!";
inline constexpr char kCannotRemoveNotice[] = "Выбранный элемент таблицы не удалить.";
inline constexpr char kRemoveCaption[] = "Удаление";
// Follows the row's file name directly; it starts with two blanks.
inline constexpr char kRemoveQuestionTail[] = "  Удалить из HDD ?";

// The question of New and Open while the table holds unsaved changes.
inline constexpr char kNewCaption[] = "Новый образ HDD";
inline constexpr char kOpenCaption[] = "Открыть образ HDD";
inline constexpr char kDiscardChangesQuestion[] =
    "Были сделаны изменения, они НЕ вступят в силу. Очистить таблицу?";

// What Open shows when a file cannot be read.
inline std::string NoticeNotOpened(const std::string& fullName, const std::string& failureText) {
  return "Файл " + fullName + " НЕ открыт: " + failureText;
}

// MicroDOS handles at most this many floppies; more are possible only after
// the user has agreed.
inline constexpr int kMicroDosFddLimit = 40;

}  // namespace morvane
