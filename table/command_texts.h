#pragma once

// The questions, notices and status texts of the window and the page: those
// of the choose, remove, open and save commands. The constants are catalog
// texts: they are shown through Tr. The words for what the core reports as
// values (a verdict's reason, a save's refusal, a file that is not an image)
// are in texts/.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/mbr_area.h"
#include "platform/file_lock.h"
#include "texts/catalog.h"

namespace morvane {

// Captions and texts shown to the user.
inline constexpr const char* kWarningCaption = TrNoop("Warning!");
// Yes to these questions cancels the choice. Without an MBR's count:
inline constexpr const char* kManyFddQuestion =
    TrNoop("MicroDOS will NOT support more than 40 diskettes. Cancel?");
// With the MBR's diskette count, which `total` floppies would pass.
std::string ManyFddQuestion(int disketteCount, int total);
inline constexpr const char* kTooManyFddNotice = TrNoop("No more than 255 FDD fit into an HDD!");
inline constexpr const char* kCannotRemoveNotice =
    TrNoop("The selected table item cannot be removed.");
inline constexpr const char* kRemoveCaption = TrNoop("Removal");
// The row's file name, two blanks and the question.
std::string RemoveQuestion(const std::string& fileName);

// "All Files (*.*)|*.*": the last filter of every open and save dialog.
std::string AllFilesFilter();
// "HDD (*.hdd)|*.hdd|All Files (*.*)|*.*": the filters of a dialog for an
// HDD image.
std::string HddImageFilter();
// "FDD (*.fdd)|*.fdd|All Files (*.*)|*.*": the same for an FDD image.
std::string FddImageFilter();

// The question of New and Open while the table holds unsaved changes.
inline constexpr const char* kNewCaption = TrNoop("New HDD image");
inline constexpr const char* kOpenCaption = TrNoop("Open HDD image");
inline constexpr const char* kDiscardChangesQuestion =
    TrNoop("Changes were made, they will NOT take effect. Clear the table?");

// What Open shows when a file cannot be read.
inline std::string NoticeNotOpened(const std::string& fullName, const std::string& failureText) {
  return Fill(Tr("The file {1} was NOT opened: {2}"), {fullName, failureText});
}
std::string NoticeMissingFiles(const std::vector<std::string>& missing);
std::string NoticeListNotRead(const std::string& listName, const std::string& why);

// The save's notices.
inline constexpr const char* kNoticeNotAllComponents =
    TrNoop("NOT all components were added to the image!");
// A source too short for the area the image takes from it, named by its
// row ("MBR cf.txt", "1/01 empty.fdd").
struct TShortSource {
  std::string row;
  std::int64_t size = 0;
  bool mbr = false;  // an MBR source (1024 bytes), else a floppy (40960)
};
std::string NoticeShortSources(const std::vector<TShortSource>& sources);
// The status bar after a save that wrote nothing.
inline constexpr const char* kStatusNotWritten = TrNoop("The file was NOT written.");
// Another process (the holder, where the system told it) was changing the
// file that a save or an extract was to replace, past the window's wait.
std::string NoticeFileLocked(const std::string& fileName, const TLockHolder& holder);

// File > "Записать на карту..." while the table holds unsaved changes: the
// card gets the image file as it lies on the disk (`imageName`, empty when
// none is known yet). Yes saves the table first.
inline constexpr const char* kCardCaption = TrNoop("Write to card");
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
