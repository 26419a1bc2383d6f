/*
 * Puts a save's warnings through the front end's own Ask.
 */
#include "table/user_interface.h"

#include "table/command_texts.h"

namespace morvane {

// The raise offer goes unused here, so only saving or cancelling can result.
TWarningsAnswer TUserInterface::AnswerSaveWarnings(const std::string& question,
                                                   const std::string&) {
  return Ask(Tr(kWarningCaption), question) ? TWarningsAnswer::kSave : TWarningsAnswer::kCancel;
}

}  // namespace morvane
