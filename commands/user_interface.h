#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/source_warnings.h"

namespace morvane {

class TSourceTable;

// Options of the shared open dialog.
struct TOpenDialogOptions {
  bool allowMultiSelect = true;  // several files may be picked at once
  bool enableSizing = true;      // the user may resize the dialog
  bool operator==(const TOpenDialogOptions&) const = default;
};

// The open dialog that the choose command and the Open command share. It
// keeps its filter, options and file name between runs; the file name it
// keeps is offered again the next time it opens.
struct TOpenDialogState {
  TOpenDialogOptions options;
  // Pairs of description and patterns, each part followed by "|" but the last.
  std::string filter = "All Files (*.*)|*.*";
  int filterIndex = 1;             // 1-based, kept as the user last chose it
  std::string fileName;            // the first picked file after a run
  std::vector<std::string> files;  // every picked file, in the dialog's order
  // The dialog's caption, set by the front end for what the dialog chooses;
  // empty leaves the platform's own.
  std::string title;
};

// The answers to the warnings a save puts to the user.
enum class TWarningsAnswer {
  kCancel,
  kSave,
  kSaveRaisingCount,  // save with the MBR's diskette count raised to the FDD count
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
  // What the image would lose, put to the user before a save asks for the
  // name; true goes on with the save. Unless a front end says otherwise, one
  // question (kWarningCaption) lists the warnings, each naming its row.
  virtual bool ConfirmSourceWarnings(const TSourceTable& table,
                                     const std::vector<TSourceWarning>& warnings);
  // The same question at a save. Where the MBR's diskette count leaves
  // floppies out of reach and may be raised (CountCanBeRaised), a front end
  // may let the user raise it to the FDD count; unless it says otherwise,
  // this is ConfirmSourceWarnings.
  virtual TWarningsAnswer AnswerSaveWarnings(const TSourceTable& table,
                                             const std::vector<TSourceWarning>& warnings);
};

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
