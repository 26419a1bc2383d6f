#pragma once

// The save dialog, the error box and the window's own questions for window
// tests: scripted answers, and a log of what was shown, in order: "save",
// "error <text>", "ask-no <caption>: <text>", "warnings <question>".

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/window_dialogs.h"

namespace morvane::testing {

class TScriptedWindowDialogs : public TWindowDialogs {
 public:
  void AnswerSave(std::string fullName) { saves_.emplace_back(std::move(fullName)); }
  void CancelSave() { saves_.emplace_back(std::nullopt); }
  // Runs once, when the next save dialog is answered (to change a source
  // between the check and the write, or to queue input for the write).
  void OnNextSave(std::function<void()> action) { saveHooks_.push_back(std::move(action)); }

  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    log_.push_back("save");
    offers_.push_back(offeredName);
    if (saves_.empty()) throw std::logic_error("unscripted save dialog");
    std::optional<std::string> answer = saves_.front();
    saves_.pop_front();
    std::vector<std::function<void()>> due;
    due.swap(saveHooks_);
    for (auto& hook : due) hook();
    return answer;
  }

  // The floppy save dialog of "Extract floppy..." takes the same scripted
  // answers and logs "save floppy".
  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override {
    log_.push_back("save floppy");
    offers_.push_back(offeredName);
    if (saves_.empty()) throw std::logic_error("unscripted floppy save dialog");
    std::optional<std::string> answer = saves_.front();
    saves_.pop_front();
    return answer;
  }

  void ShowError(const std::string& text) override { log_.push_back("error " + text); }

  // The answers to AskDefaultNo and AnswerSourceWarnings, in order.
  void AnswerQuestion(bool yes) { answers_.push_back(yes ? kYes : kNo); }
  // Yes to the save's warnings with the diskette count raised.
  void AnswerRaisingCount() { answers_.push_back(kYesRaising); }

  bool AskDefaultNo(const std::string& caption, const std::string& text) override {
    log_.push_back("ask-no " + caption + ": " + text);
    return NextAnswer(text) != kNo;
  }

  // Logs "warnings QUESTION", with "\n[ ] OFFER" for a raise offered.
  TWarningsAnswer AnswerSourceWarnings(const std::string& question,
                                       const std::string& raiseCountOffer) override {
    log_.push_back("warnings " + question +
                   (raiseCountOffer.empty() ? std::string() : "\n[ ] " + raiseCountOffer));
    const int answer = NextAnswer(question);
    if (answer == kYesRaising && raiseCountOffer.empty()) {
      throw std::logic_error("no raise of the diskette count was offered: " + question);
    }
    if (answer == kNo) return TWarningsAnswer::kCancel;
    return answer == kYes ? TWarningsAnswer::kSave : TWarningsAnswer::kSaveRaisingCount;
  }

  // The answers to RunNewCardDialog, in order; nothing is a cancel.
  void AnswerNewCard(std::optional<TNewCard> card) { newCards_.push_back(std::move(card)); }
  // Logs "new card N", N the count offered.
  std::optional<TNewCard> RunNewCardDialog(int offeredDiskettes) override {
    log_.push_back("new card " + std::to_string(offeredDiskettes));
    if (newCards_.empty()) throw std::logic_error("unscripted new card dialog");
    std::optional<TNewCard> card = newCards_.front();
    newCards_.pop_front();
    return card;
  }

  // The answers to RunFolderDialog, in order; nothing is a cancel.
  void AnswerFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  // Logs "folder".
  std::optional<std::string> RunFolderDialog() override {
    log_.push_back("folder");
    if (folders_.empty()) throw std::logic_error("unscripted folder dialog");
    std::optional<std::string> folder = folders_.front();
    folders_.pop_front();
    return folder;
  }

  const std::vector<std::string>& Log() const { return log_; }
  // The name each save dialog offered (empty: the name last chosen).
  const std::vector<std::string>& Offers() const { return offers_; }

 private:
  static constexpr int kNo = 0;
  static constexpr int kYes = 1;
  static constexpr int kYesRaising = 2;

  int NextAnswer(const std::string& text) {
    if (answers_.empty()) throw std::logic_error("unscripted question: " + text);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  std::deque<std::optional<std::string>> saves_;
  std::deque<int> answers_;
  std::deque<std::optional<TNewCard>> newCards_;
  std::deque<std::optional<std::string>> folders_;
  std::vector<std::function<void()>> saveHooks_;
  std::vector<std::string> log_;
  std::vector<std::string> offers_;
};

}  // namespace morvane::testing
