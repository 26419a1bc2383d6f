/*
 * Turns the result of each source check into a verdict: take the source, ask first, or refuse it,
 * with the reason. The overloads share no state, and an empty TSourceVerdict means accepted.
 */
#include "commands/source_verdicts.h"

namespace morvane {

TSourceVerdict VerdictOn(TMbrCheck check) {
  if (check == TMbrCheck::kAccepted) return {};
  return {TVerdictKind::kAsk, TVerdictReason::kMbrDoubt};
}

TSourceVerdict VerdictOn(TBootCheck check) {
  switch (check) {
    case TBootCheck::kAccepted:
      return {};
    case TBootCheck::kOddSize:
      return {TVerdictKind::kAsk, TVerdictReason::kBootDoubt};
    case TBootCheck::kRecordDiffers:
      return {TVerdictKind::kAsk, TVerdictReason::kBootRecordDiffers};
    case TBootCheck::kTooShort:
      return {TVerdictKind::kRefuse, TVerdictReason::kBootTooShort};
    case TBootCheck::kTooLarge:
      break;
  }
  // Reached by kTooLarge, and by a value outside the cases, which is so refused rather than
  // accepted.
  return {TVerdictKind::kRefuse, TVerdictReason::kBootTooLarge};
}

TSourceVerdict VerdictOn(TFddCheck check) {
  if (check == TFddCheck::kAccepted) return {};
  return {TVerdictKind::kAsk, TVerdictReason::kFddOddSize};
}

}  // namespace morvane
