#pragma once

// What becomes of a candidate source after its check: taken, taken only
// after the user agrees to a question, or refused with a notice. The window
// and the page ask the question; the command line takes the file only with
// --yes. Each front end words the reason.

#include "model/source_checks.h"

namespace morvane {

enum class TVerdictKind { kAccept, kAsk, kRefuse };

enum class TVerdictReason {
  kNone,
  kMbrDoubt,           // ask: perhaps no MBR (under 1024 bytes)
  kBootDoubt,          // ask: a floppy of an unusual size
  kBootRecordDiffers,  // ask: a floppy whose boot record differs from the template
  kBootTooShort,       // refuse: a floppy under 40960 bytes
  kBootTooLarge,       // refuse: an OS file over 32 KiB
  kFddOddSize,         // ask: not one of the standard floppy sizes
};

struct TSourceVerdict {
  TVerdictKind kind = TVerdictKind::kAccept;
  TVerdictReason reason = TVerdictReason::kNone;
  bool operator==(const TSourceVerdict&) const = default;
};

TSourceVerdict VerdictOn(TMbrCheck check);
TSourceVerdict VerdictOn(TBootCheck check);
TSourceVerdict VerdictOn(TFddCheck check);

}  // namespace morvane
