/*
 * Default handling of source warnings: one yes-or-no question, which AnswerSaveWarnings maps to
 * save or cancel, so overriding ConfirmSourceWarnings changes both.
 */
#include "commands/user_interface.h"

#include "commands/command_texts.h"
#include "commands/save_warnings.h"

namespace morvane {

bool TUserInterface::ConfirmSourceWarnings(const TSourceTable& table,
                                           const std::vector<TSourceWarning>& warnings) {
  return Ask(kWarningCaption, SourceWarningsQuestion(table, warnings));
}

// Never gives kSaveRaisingCount; a front end offering that must override this.
TWarningsAnswer TUserInterface::AnswerSaveWarnings(const TSourceTable& table,
                                                   const std::vector<TSourceWarning>& warnings) {
  return ConfirmSourceWarnings(table, warnings) ? TWarningsAnswer::kSave : TWarningsAnswer::kCancel;
}

}  // namespace morvane
