#pragma once

#include <optional>
#include <string>

#include "platform/io_failure.h"
#include "table/user_interface.h"
#include "texts/io_texts.h"

namespace morvane {

// The card that "Новая карта..." makes an MBR for.
struct TNewCard {
  int diskettes = 0;
  std::string size;  // as typed: bytes, or a number with K, M, G or T
  bool operator==(const TNewCard&) const = default;
};

// What the main window asks of the user beyond the commands' questions,
// notices and open dialog: the save dialogs and the error box. The Qt user
// interface implements it; the window tests script it.
class TWindowDialogs : public TSaveDialogs {
 public:
  // The application's error box: its title as caption, a stop icon, one OK
  // button and the text as given.
  virtual void ShowError(const std::string& text) = 0;
  // A question whose answer may cost the user's data (writing a card): Yes
  // and No as in every question, but No the default, so that Enter does not
  // destroy anything. True on Yes.
  virtual bool AskDefaultNo(const std::string& caption, const std::string& text) = 0;
  // What the image would lose, asked before a save asks for the name (the
  // question's text lists the warnings); No cancels the save. When
  // raiseCountOffer is not empty, an unchecked check box of that text lets
  // the user raise the MBR's diskette count with Yes.
  virtual TWarningsAnswer AnswerSourceWarnings(const std::string& question,
                                               const std::string& raiseCountOffer) = 0;
  // The diskette count and the size of a new card, offering the count given
  // and a size of 2G; nothing on cancel.
  virtual std::optional<TNewCard> RunNewCardDialog(int offeredDiskettes) = 0;
  // The folder "Сохранить файлы..." writes a floppy's files into; nothing on
  // cancel.
  virtual std::optional<std::string> RunFolderDialog() = 0;
};

// The error box's text for a file failure: the file's name first, on a line
// of its own, then the failure's text.
inline std::string ErrorBoxText(const TIoFailure& failure) {
  if (failure.FileName().empty()) return IoFailureText(failure);
  return failure.FileName() + "\n\n" + IoFailureText(failure);
}

}  // namespace morvane
