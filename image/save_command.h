#pragma once

// The Save command around the front end's save dialog:
//   PrepareSave   refuses a table that is not ready, sets the progress up
//   (the front end asks for the output name; a cancel ends the command)
//   CompleteSave  checks both output names, writes the image and the list to
//                 temporary files, then puts the image in place, then the list

#include <optional>
#include <string>

#include "image/progress_sink.h"

namespace morvane {

class TSourceTable;

inline constexpr char kNoticeNotAllComponents[] = "В образ добавлены НЕ все компоненты!";

std::string NoticeOsFileTooLarge(const std::string& fileName);
std::string NoticeStartAddressInvalid(const std::string& text);
std::string NoticeListNotWritten(const std::string& listName);
std::string NoticeListNamesSource(const std::string& listName, const std::string& sourceName);
std::string NoticeListUnusable(const std::string& listName, const std::string& reason);

struct TListOptions {
  bool writeList = true;  // "Сохранить Список FDD"
  bool namesOnly = true;  // "Только имя файла FDD"
};

// Checks that the save may go on before anything is created: all three steps
// done, an OS boot file of at most 40832 bytes, a valid start address for an
// OS boot file. Returns the notice that ends the command, or nothing after
// setting the progress maximum to N + 2 and the position to 0. May throw
// IoFailure when the boot source cannot be opened.
std::optional<std::string> PrepareSave(const TSourceTable& table,
                                       const std::string& startAddressText, ProgressSink& sink);

// The list file's name for this save; empty when no list is written (not
// asked for, or its name is the image's own, see FddListWouldReplaceImage).
std::string SaveListName(const std::string& outputName, const TSourceTable& table,
                         const TListOptions& listOptions);

// Checks the two output names before anything is created. An image name that
// cannot be written (a directory, device, FIFO or socket under it, a file the
// user may not write, a missing directory) throws that IoFailure; a list name
// that names one of the sources or cannot be written throws SaveRefused.
// Returns the list's name (SaveListName).
std::string CheckSaveOutputs(const TSourceTable& table, const std::string& outputName,
                             const TListOptions& listOptions);

// Checks the outputs, writes the image, then the list file when asked, each
// to its own temporary file; then puts the image in place, then the list. On
// any failure before that nothing is replaced. Shows "Файл записан." and
// clears Modified only when everything was written. Returns a notice when the
// list was not written because its name is the image's own.
std::optional<std::string> CompleteSave(TSourceTable& table, const std::string& outputName,
                                        const std::string& startAddressText,
                                        const TListOptions& listOptions, ProgressSink& sink);

}  // namespace morvane
