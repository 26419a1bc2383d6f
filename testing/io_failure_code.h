#pragma once

// The error code of the I/O failure that an action throws, for tests that
// compare only the code.

#include <functional>

#include "platform/io_failure.h"

namespace morvane::testing {

// The code of the TIoFailure the action throws, or 0 when it throws none.
inline int FailureCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const TIoFailure& failure) {
    return failure.Code();
  }
  return 0;
}

}  // namespace morvane::testing
