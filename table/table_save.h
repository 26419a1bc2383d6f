#pragma once

// The Save of the window and the page: the table is checked (every step
// done, a start address that is one for an OS boot file), made an image plan
// and saved by the Save command, its warnings and refusals worded in
// Russian with the rows' names. Once the image is in place the rows that
// read from the file it replaced, and the changed floppies, read from their
// places in the new image, and the table is no longer modified.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "commands/save_command.h"
#include "table/source_table.h"
#include "table/source_versions.h"
#include "table/user_interface.h"
#include "table/window_lock_wait.h"
#include "texts/catalog.h"

namespace morvane {

struct TTableSaveContext {
  TSourceTable& table;
  std::string startAddressText;
  TListOptions listOptions;
  // The name the save dialog offers (after an Open, the opened image's);
  // empty: the name it last gave.
  std::string offeredName;
  TUserInterface& ui;
  TSaveDialogs& dialogs;
  TProgressSink& progress;
  // The versions of the files the rows read, as read: a save over one that
  // changed on disk since asks first (No the default). Nothing: not asked.
  const TSourceVersions* versions = nullptr;
  // How long the save waits for another process that changes the image.
  std::chrono::milliseconds lockWait = kWindowLockWait;
  // Writes the image and its list in place of WriteHddImage: a front end
  // that puts the image together itself (PutHddImage). Nothing: written.
  std::function<TSavedImage(const TImagePlan&, const std::string&, TProgressSink&,
                            const TImageInPlace&)>
      writeImage = {};
};

// The save dialogs, with the name offered after an Open forgotten once the
// save dialog has offered it, whatever the user then does.
class TOfferOnce : public TSaveDialogs {
 public:
  TOfferOnce(TSaveDialogs& dialogs, std::string& offer) : dialogs_(dialogs), offer_(offer) {}
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    offer_.clear();
    return dialogs_.RunSaveDialog(offeredName);
  }
  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override {
    return dialogs_.RunFloppySaveDialog(offeredName);
  }

 private:
  TSaveDialogs& dialogs_;
  std::string& offer_;
};

// Why the table cannot be saved, in words, checked before anything is asked
// or created; nothing when it can.
std::optional<std::string> TableSaveRefusal(const TSourceTable& table,
                                            const std::string& startAddressText);

// The caption of the question before a save over a file changed on disk.
inline constexpr const char* kSaveOverChangedCaption = TrNoop("Save HDD image");

// Runs the whole save. Returns what was written; nothing when it ended
// before writing (a refusal told, No, a cancel, another process that kept
// changing the image past the wait: NoticeFileLocked). A file failure
// throws TIoFailure and leaves nothing behind.
std::optional<TSaveResult> SaveTable(const TTableSaveContext& context);

}  // namespace morvane
