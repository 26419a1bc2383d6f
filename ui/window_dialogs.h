#pragma once

#include <optional>
#include <string>

#include "platform/io_failure.h"

namespace morvane {

// What the main window asks of the user beyond the commands' questions,
// notices and open dialog: the save dialog and the error box. The Qt user
// interface implements it; the window tests script it.
class TWindowDialogs {
 public:
  virtual ~TWindowDialogs() = default;
  // SaveDialog: the full name of the image to write, or nothing on cancel.
  // It offers offeredName when that is not empty, else the name last chosen.
  virtual std::optional<std::string> RunSaveDialog(const std::string& offeredName) = 0;
  // The save dialog of "Extract floppy...": the full name of the floppy
  // image to write ("FDD (*.fdd)", default extension fdd), offering
  // offeredName; nothing on cancel. An existing file is replaced only after
  // the dialog's own question.
  virtual std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) = 0;
  // The application's error box: its title as caption, a stop icon, one OK
  // button and the text as given.
  virtual void ShowError(const std::string& text) = 0;
};

// The error box's text for a file failure: the file's name first, on a line
// of its own, then the failure's text.
inline std::string ErrorBoxText(const IoFailure& failure) {
  if (failure.FileName().empty()) return failure.UserText();
  return failure.FileName() + "\n\n" + failure.UserText();
}

}  // namespace morvane
