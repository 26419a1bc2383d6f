#pragma once

// What the commands of the window's and the page's table need of the user:
// questions and notices in the words of table/ (Russian), the shared open
// dialog. The window, the page and the tests' scripted fake implement it.

#include <string>
#include <vector>

#include "commands/save_command.h"

namespace morvane {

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
  // A fixed name of the dialog, the same in every language, under which a
  // front end may keep the dialog's last folder; empty: the title names it.
  std::string name = {};
};

class TUserInterface {
 public:
  virtual ~TUserInterface() = default;
  // A question with Yes and No, Yes the default; true on Yes.
  virtual bool Ask(const std::string& caption, const std::string& text) = 0;
  // A question whose Yes may cost the user's data (writing over a file that
  // changed on disk): No is the default, so that Enter keeps it.
  virtual bool AskDefaultNo(const std::string& caption, const std::string& text) = 0;
  // A notice with one OK button, the application's title as caption.
  virtual void Notify(const std::string& text) = 0;
  // Runs the open dialog with its present options, filter and file name.
  // On OK it sets fileName and files and returns true; on cancel false.
  virtual bool RunOpenDialog(TOpenDialogState& dialog) = 0;
  virtual bool FileExists(const std::string& fullName) = 0;
  // What the image would lose, put to the user before a save asks for the
  // name (`question`, worded with the rows' names). Where `raiseOffer` is not
  // empty the MBR's diskette count may be raised to the FDD count, and a
  // front end may offer it so worded; unless it says otherwise, this is Ask
  // with the warning caption and Yes saves.
  virtual TWarningsAnswer AnswerSaveWarnings(const std::string& question,
                                             const std::string& raiseOffer);
};

}  // namespace morvane
