#pragma once

#include <optional>
#include <string>

namespace morvane {

// The dialogs that name a file to write.
class TSaveDialogs {
 public:
  virtual ~TSaveDialogs() = default;
  // The full name of the image to write, or nothing on cancel. It offers
  // offeredName when that is not empty, else the name last chosen.
  virtual std::optional<std::string> RunSaveDialog(const std::string& offeredName) = 0;
  // The full name of the floppy image "Extract floppy..." writes ("FDD
  // (*.fdd)", default extension fdd), offering offeredName; nothing on
  // cancel. An existing file is replaced only after the dialog's own
  // question.
  virtual std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) = 0;
};

}  // namespace morvane
