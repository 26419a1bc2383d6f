#pragma once

#include <sys/types.h>

#include "platform/io_failure.h"

namespace morvane {

// What a file of this mode is.
TFileKind FileKindOfMode(mode_t mode);

}  // namespace morvane
