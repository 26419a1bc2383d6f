#pragma once

// The page's side of the commands' questions, dialogs and progress. Each
// question is a dialog of the page; the command waits for the user's answer
// while the browser goes on (the WebAssembly stack is put aside and resumed),
// so the page runs the same command flows as the window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/save_dialogs.h"
#include "image/writing/image_layout.h"
#include "image/writing/progress_sink.h"
#include "table/user_interface.h"

namespace morvane::web {

// Files given to the page live in the module's memory file system: each pick
// or drop in a folder of its own under kInputRoot, each written file under
// kOutputRoot, so that a name given twice never replaces a source in use.
inline constexpr char kInputRoot[] = "/picked";
inline constexpr char kOutputRoot[] = "/written";

// The text with every folder of the memory file system taken out, so that
// the user reads the names of their own files ("/picked/3/a.fdd" is
// "a.fdd"): what the page shows, asks or tells passes through it.
std::string WithoutFolders(const std::string& text);

class TPageUserInterface final : public TUserInterface, public TSaveDialogs {
 public:
  bool Ask(const std::string& caption, const std::string& text) override;
  // The page's question as Ask's: the browser gives the page no file that
  // changes behind it, so nothing asks it yet.
  bool AskDefaultNo(const std::string& caption, const std::string& text) override;
  void Notify(const std::string& text) override;
  // The page's file picker; the files it gives are already in the memory
  // file system. A cancel leaves the dialog state as it was.
  bool RunOpenDialog(TOpenDialogState& dialog) override;
  bool FileExists(const std::string& fullName) override;
  // The save's warnings in one dialog; where the MBR's diskette count may be
  // raised to the FDD count, it carries the window's check box for that.
  TWarningsAnswer AnswerSaveWarnings(const std::string& question,
                                     const std::string& raiseOffer) override;

  // The page asks for a file name (a browser download has no folder); the
  // name goes into a fresh folder under kOutputRoot.
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override;
  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override;

 private:
  std::optional<std::string> AskOutputName(const std::string& caption, const std::string& offered,
                                           const std::string& suffix);

  std::string lastSaveName_;
};

// The progress bar under the grid; lets the page repaint now and then while
// the image is written.
class TPageProgress final : public TProgressSink {
 public:
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Advance() override;
  void ShowStatus(TWriteStatus status) override;
  void Yield() override;

 private:
  void Show();

  int maximum_ = 100;
  int position_ = 0;
};

// The page's wait for one slice of a long step: a few times a second it
// hands the browser a turn, so that the page repaints and takes input.
void YieldNowAndThen();

// Has the page make the file `fullName` of the memory file system from the
// image's layout: a Blob of the given files' ranges and the bytes made here,
// copied out at once, which the download streams; the page keeps of it what
// a later read of its areas needs.
void PutImageFile(const std::string& fullName, const std::vector<TImagePiece>& layout);

// A fresh folder for the files of one pick, drop or save.
std::string NewFolder(const char* root);

}  // namespace morvane::web
