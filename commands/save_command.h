#pragma once

// The Save command, the same for every front end:
//   1. a table that cannot be saved is refused with a notice (not all three
//      steps done, an OS boot file over 40832 bytes, a start address that is
//      not one);
//   2. what the image would lose is put to the user (AnswerSaveWarnings),
//      who may raise the MBR's diskette count to the FDD count;
//   3. the front end's save dialog gives the image's name (a cancel ends it);
//   4. the image and its list are written (WriteHddImage), nothing lost on
//      any failure;
//   5. a list not written because its name is the image's own is a notice.

#include <cstdint>
#include <optional>
#include <string>

#include "commands/user_interface.h"
#include "image/writing/image_writer.h"

namespace morvane {

class TSourceTable;

inline constexpr char kNoticeNotAllComponents[] = "В образ добавлены НЕ все компоненты!";

struct TSaveContext {
  TSourceTable& table;
  std::string startAddressText;
  TListOptions listOptions;
  // The diskette count the image's MBR area takes (bytes 84h-85h); nothing
  // keeps the MBR source's, unless the user raises it at the warnings.
  std::optional<std::uint16_t> disketteCount = std::nullopt;
  // The name the save dialog offers (after an Open, the opened image's);
  // empty: the name it last gave.
  std::string offeredName;
  TUserInterface& ui;
  TSaveDialogs& dialogs;
  TProgressSink& progress;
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

// Why the table cannot be saved, checked before anything is asked or
// created; nothing when it can, after setting the progress maximum to N + 2
// and the position to 0. May throw TIoFailure when the boot source cannot be
// opened.
std::optional<std::string> SaveRefusal(const TSourceTable& table,
                                       const std::string& startAddressText, TProgressSink& sink);

// Runs the whole command. Returns the name of the image written; nothing when
// the command ended before writing (a refusal, No, a cancel). A file failure
// throws TIoFailure and a refusal found while writing TSaveRefused; neither
// leaves anything behind.
std::optional<std::string> SaveImage(const TSaveContext& context);

}  // namespace morvane
