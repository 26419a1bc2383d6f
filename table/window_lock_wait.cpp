#include "table/window_lock_wait.h"

namespace morvane {

TLockWait WindowLockWait(TLockHolder& holder) {
  return {kWindowLockWait, [&holder](const TLockHolder& found) { holder = found; }};
}

}  // namespace morvane
