#pragma once

// Before a save asks for the image's name, what the sources would lose in
// the image (found by the same look inside them that the command line's
// build reports) is put to the user in one question that names each row.
// Yes goes on with the save; No ends it before anything is written.
// TUserInterface::ConfirmSourceWarnings asks it.

#include <string>
#include <vector>

#include "model/source_warnings.h"

namespace morvane {

class TSourceTable;

// At most this many warnings are listed; the question counts the rest.
inline constexpr std::size_t kListedWarnings = 12;

// "MBR cf64.img", "Boot boot.fdd", "3/03 game.fdd": the row's tag and file
// name.
std::string WarningRowName(const TSourceTable& table, int row);
// The whole question in Russian: "Источники образа:", one line per warning
// naming its row ("MBR cf.img: ...", "3/03 game.fdd: ...", worded by
// RussianWarningText), at most kListedWarnings of them and a count of the
// rest, then "Записать образ HDD?".
std::string SourceWarningsQuestion(const TSourceTable& table,
                                   const std::vector<TSourceWarning>& warnings);

}  // namespace morvane
