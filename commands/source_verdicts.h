#pragma once

// What becomes of a candidate source after its check: taken, taken only
// after the user agrees to a question, or refused with a notice. The window
// asks the question; the command line takes the file only with --yes.

#include "model/source_checks.h"

namespace morvane {

enum class TVerdictKind { kAccept, kAsk, kRefuse };

struct TSourceVerdict {
  TVerdictKind kind = TVerdictKind::kAccept;
  const char* text = "";  // the question (kAsk) or the notice (kRefuse)
};

TSourceVerdict VerdictOn(TMbrCheck check);
TSourceVerdict VerdictOn(TBootCheck check);
TSourceVerdict VerdictOn(TFddCheck check);

}  // namespace morvane
