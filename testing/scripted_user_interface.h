#pragma once

// A user interface for tests: it replays scripted answers and records every
// question, notice and dialog in order, as text lines:
//   "ask <caption>: <text>"   "ask-no <caption>: <text>"   "notify <text>"
//   "open <filter>"
//   "save <offered name>"     "save floppy <offered name>"
// The save's warnings are the question Ask puts ("ask Внимание!: ..."),
// unless an answer of their own was scripted ("warnings <question>").
// Running out of scripted answers fails loudly instead of guessing.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_reader.h"
#include "table/user_interface.h"

namespace morvane::testing {

class TScriptedUserInterface : public TUserInterface, public TSaveDialogs {
 public:
  // One scripted run of the open dialog: the picked files, or a cancel.
  struct DialogAnswer {
    bool accept = true;
    std::vector<std::string> files;
  };

  void AnswerQuestion(bool yes) { answers_.push_back(yes); }
  void PickFiles(std::vector<std::string> files) { dialogs_.push_back({true, std::move(files)}); }
  void CancelDialog() { dialogs_.push_back({false, {}}); }
  // One scripted run of a save dialog: the name chosen, or a cancel.
  void AnswerSave(std::string fullName) { saves_.emplace_back(std::move(fullName)); }
  void CancelSave() { saves_.emplace_back(std::nullopt); }
  // One scripted answer to the save's warnings (raising the diskette count,
  // say), in place of the question.
  void AnswerWarnings(TWarningsAnswer answer) { warningAnswers_.push_back(answer); }
  // Runs once, right after the next open dialog has returned its files (to
  // make a picked file vanish before it is checked, say).
  void AfterNextDialog(std::function<void()> action) { hooks_.push_back(std::move(action)); }
  // Runs once, right after the next existence test (to make a file vanish
  // between that test and its check, say).
  void AfterNextFileExists(std::function<void()> action) {
    existsHooks_.push_back(std::move(action));
  }

  bool Ask(const std::string& caption, const std::string& text) override {
    log_.push_back("ask " + caption + ": " + text);
    if (answers_.empty()) throw std::logic_error("unscripted question: " + text);
    bool yes = answers_.front();
    answers_.pop_front();
    return yes;
  }

  // Logged "ask-no <caption>: <text>"; takes the next scripted answer.
  bool AskDefaultNo(const std::string& caption, const std::string& text) override {
    log_.push_back("ask-no " + caption + ": " + text);
    if (answers_.empty()) throw std::logic_error("unscripted question: " + text);
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
  }

  void Notify(const std::string& text) override { log_.push_back("notify " + text); }

  TWarningsAnswer AnswerSaveWarnings(const std::string& question,
                                     const std::string& raiseOffer) override {
    raiseOffers_.push_back(raiseOffer);
    if (warningAnswers_.empty()) return TUserInterface::AnswerSaveWarnings(question, raiseOffer);
    log_.push_back("warnings " + question);
    const TWarningsAnswer answer = warningAnswers_.front();
    warningAnswers_.pop_front();
    return answer;
  }

  bool RunOpenDialog(TOpenDialogState& dialog) override {
    log_.push_back("open " + dialog.filter);
    seenDialogs_.push_back(dialog);
    if (dialogs_.empty()) throw std::logic_error("unscripted open dialog");
    DialogAnswer answer = dialogs_.front();
    dialogs_.pop_front();
    if (!answer.accept) return false;
    dialog.files = answer.files;
    dialog.fileName = answer.files.empty() ? std::string() : answer.files.front();
    RunOnce(hooks_);
    return true;
  }

  bool FileExists(const std::string& fullName) override {
    const bool exists = morvane::FileExists(fullName);
    RunOnce(existsHooks_);
    return exists;
  }

  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    log_.push_back("save " + offeredName);
    return NextSave();
  }

  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override {
    log_.push_back("save floppy " + offeredName);
    return NextSave();
  }

  const std::vector<std::string>& Log() const { return log_; }
  // The dialog's state as each run found it, for checking options and filters.
  const std::vector<TOpenDialogState>& SeenDialogs() const { return seenDialogs_; }
  // The raise offer of each save's warnings, in order (empty: none made).
  const std::vector<std::string>& RaiseOffers() const { return raiseOffers_; }
  bool AllAnswersUsed() const {
    return answers_.empty() && dialogs_.empty() && saves_.empty() && warningAnswers_.empty();
  }

 private:
  static void RunOnce(std::vector<std::function<void()>>& hooks) {
    std::vector<std::function<void()>> due;
    due.swap(hooks);
    for (auto& hook : due) hook();
  }

  std::optional<std::string> NextSave() {
    if (saves_.empty()) throw std::logic_error("unscripted save dialog");
    std::optional<std::string> answer = saves_.front();
    saves_.pop_front();
    return answer;
  }

  std::deque<bool> answers_;
  std::deque<std::optional<std::string>> saves_;
  std::deque<DialogAnswer> dialogs_;
  std::deque<TWarningsAnswer> warningAnswers_;
  std::vector<std::function<void()>> hooks_;
  std::vector<std::function<void()>> existsHooks_;
  std::vector<std::string> log_;
  std::vector<std::string> raiseOffers_;
  std::vector<TOpenDialogState> seenDialogs_;
};

}  // namespace morvane::testing
