#pragma once

#include <string>
#include <vector>

namespace morvane {

// Options of the shared open dialog.
struct TOpenDialogOptions {
  bool hideReadOnly = true;      // ofHideReadOnly
  bool allowMultiSelect = true;  // ofAllowMultiSelect
  bool enableSizing = true;      // ofEnableSizing
  bool operator==(const TOpenDialogOptions&) const = default;
};

// The open dialog that the choose command and the Open command share. It
// keeps its filter, options and file name between runs; the file name it
// keeps is offered again the next time it opens.
struct TOpenDialogState {
  TOpenDialogOptions options;
  // Pairs of description and patterns, each part followed by "|" but the last.
  std::string filter = "All Files (*.*)|*.*";
  int filterIndex = 1;  // 1-based, kept as the user last chose it
  std::string fileName;  // the first picked file after a run
  std::vector<std::string> files;  // every picked file, in the dialog's order
};

// Everything the commands need of the user. The window, the command-line
// tool and the tests each implement it.
class TUserInterface {
 public:
  virtual ~TUserInterface() = default;
  // A question with Yes and No, Yes the default; true on Yes.
  virtual bool Ask(const std::string& caption, const std::string& text) = 0;
  // A notice with one OK button, the application's title as caption.
  virtual void Notify(const std::string& text) = 0;
  // Runs the open dialog with its present options, filter and file name.
  // On OK it sets fileName and files and returns true; on cancel false.
  virtual bool RunOpenDialog(TOpenDialogState& dialog) = 0;
  virtual bool FileExists(const std::string& fullName) = 0;
};

}  // namespace morvane
