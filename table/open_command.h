#pragma once

#include <optional>
#include <string>

#include "table/source_commands.h"

namespace morvane {

// What an Open made of the table.
struct TOpenedImage {
  // The image's name, which the next save offers.
  std::string name;
  // False for a list some of whose files are missing: the table does not
  // hold the image the list names, and the window's caption does not name it.
  bool whole = true;
  bool operator==(const TOpenedImage&) const = default;
};

// The Open command: asks first when the table holds unsaved changes, as New
// does, runs the open dialog and makes the table the picked image's MBR
// area, boot area and slots (or the files a picked list file names). The
// start-address box shows what the boot source holds. A file that cannot be
// opened as either is a notice and leaves the table as it was; files a list
// names that no longer exist are a notice after the rest has been opened.
// Returns the image opened when the table changed.
std::optional<TOpenedImage> OpenImage(TCommandContext& context);
// The same for a file named otherwise than by the dialog (a file dropped on
// the window): the question first when modified, then the file.
std::optional<TOpenedImage> OpenImageFile(TCommandContext& context, const std::string& fullName);

}  // namespace morvane
