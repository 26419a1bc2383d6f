#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/open_command.h"
#include "table/source_commands.h"

namespace morvane {

// A hard-disk image by its name: the extension .hdd, whatever its case.
bool IsHddImageName(const std::string& fullName);

// The question about a single hard-disk image dropped on the window.
std::string OpenDroppedQuestion(const std::string& fileName);

// Files dropped on row `row` of the grid (0 when they fell outside the rows).
// A single hard-disk image asks first whether to open it: Yes opens it as
// Open does; No, or any other drop, chooses the files for the row as the
// choose command does with the dialog's files. Returns the opened image, as
// Open does, when the drop opened a file.
std::optional<TOpenedImage> DropFiles(TCommandContext& context, int row,
                                      const std::vector<std::string>& files);

}  // namespace morvane
