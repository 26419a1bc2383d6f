#pragma once

// The Save command around the front end's save dialog:
//   PrepareSave   refuses a table that is not ready, sets the progress up
//   (the front end asks for the output name; a cancel ends the command)
//   CompleteSave  writes the image and, when asked, the list file

#include <optional>
#include <string>

#include "image/progress_sink.h"

namespace morvane {

class TSourceTable;

inline constexpr char kNoticeNotAllComponents[] = "В образ добавлены НЕ все компоненты!";

std::string NoticeOsFileTooLarge(const std::string& fileName);
std::string NoticeStartAddressInvalid(const std::string& text);
std::string NoticeListNotWritten(const std::string& listName);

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

// Writes the image, then the list file when asked. Returns a notice when the
// list was not written because its name is the image's own.
std::optional<std::string> CompleteSave(TSourceTable& table, const std::string& outputName,
                                        const std::string& startAddressText,
                                        const TListOptions& listOptions, ProgressSink& sink);

}  // namespace morvane
