#pragma once

// The questions, notices and status texts of the window and the page, in
// Russian: those of the choose, remove, open and save commands. The words for
// what the core reports as values (a verdict's reason, a save's refusal, a
// file that is not an image) are in texts/.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/mbr_area.h"
#include "platform/file_lock.h"

namespace morvane {

// Captions and texts shown to the user.
inline constexpr char kWarningCaption[] = "Внимание!";
// Yes to these questions cancels the choice. Without an MBR's count:
inline constexpr char kManyFddQuestion[] = "МикроДос НЕ поддержит более 40 Дискет. Отменить?";
// With the MBR's diskette count, which `total` floppies would pass.
std::string ManyFddQuestion(int disketteCount, int total);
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
std::string NoticeMissingFiles(const std::vector<std::string>& missing);
std::string NoticeListNotRead(const std::string& listName, const std::string& why);

// The save's notices.
inline constexpr char kNoticeNotAllComponents[] = "В образ добавлены НЕ все компоненты!";
// A source too short for the area the image takes from it, named by its
// row ("MBR cf.txt", "1/01 empty.fdd").
struct TShortSource {
  std::string row;
  std::int64_t size = 0;
  bool mbr = false;  // an MBR source (1024 bytes), else a floppy (40960)
};
std::string NoticeShortSources(const std::vector<TShortSource>& sources);
// The status bar after a save that wrote nothing.
inline constexpr char kStatusNotWritten[] = "Файл НЕ записан.";
// Another process (the holder, where the system told it) was changing the
// file that a save or an extract was to replace, past the window's wait.
std::string NoticeFileLocked(const std::string& fileName, const TLockHolder& holder);

// File > "Записать на карту..." while the table holds unsaved changes: the
// card gets the image file as it lies on the disk (`imageName`, empty when
// none is known yet). Yes saves the table first.
inline constexpr char kCardCaption[] = "Записать на карту";
std::string CardUnsavedQuestion(const std::string& imageName);

// The smallest card, in whole MiB, that holds this many diskettes; nothing
// when no card the MBR can describe holds them.
std::optional<std::int64_t> SmallestCardFor(int diskettes);
// "65M", "2G": a size of whole MiB as the new card's dialog takes it.
std::string CardSizeText(std::int64_t bytes);

// MicroDOS handles at most this many floppies; more are possible only after
// the user has agreed.
inline constexpr int kMicroDosFddLimit = 40;

}  // namespace morvane
