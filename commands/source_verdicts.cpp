/*
 * Turns the result of a source check into what the caller has to do: take the file, ask first, or
 * refuse it with a notice.
 */
#include "commands/source_verdicts.h"

#include "commands/command_texts.h"

namespace morvane {

TSourceVerdict VerdictOn(TMbrCheck check) {
  if (check == TMbrCheck::kAccepted) return {};
  return {TVerdictKind::kAsk, kMbrDoubtQuestion};
}

TSourceVerdict VerdictOn(TBootCheck check) {
  switch (check) {
    case TBootCheck::kAccepted:
      return {};
    case TBootCheck::kOddSize:
      return {TVerdictKind::kAsk, kBootDoubtQuestion};
    case TBootCheck::kRecordDiffers:
      return {TVerdictKind::kAsk, kBootRecordQuestion};
    case TBootCheck::kTooShort:
      return {TVerdictKind::kRefuse, kBootTooShortNotice};
    // Leaves the switch for the return below it, so the function still returns a refusal if the
    // value matches no case.
    case TBootCheck::kTooLarge:
      break;
  }
  return {TVerdictKind::kRefuse, kBootTooLargeNotice};
}

TSourceVerdict VerdictOn(TFddCheck check) {
  if (check == TFddCheck::kAccepted) return {};
  return {TVerdictKind::kAsk, kFddSizeQuestion};
}

}  // namespace morvane
