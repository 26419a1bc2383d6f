#pragma once

// An FDD row's floppy as the user changed it (files put or removed, or a new
// floppy made), kept with the row until a save writes it into the image. The
// row's source file is never written: the change lives here.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace morvane {

struct TChangedFloppy {
  // The data area as changed, as the row's source gave it: a floppy's bytes
  // from 40960 on, or a slot's 803840. A save writes at most a slot's worth
  // and fills the rest of the slot with E5h, as it does for a file.
  std::vector<std::uint8_t> dataArea;
  // A floppy made in the window has its own system area and no source file;
  // a changed source keeps the system area of its source.
  std::optional<std::vector<std::uint8_t>> systemArea;

  bool HasSourceFile() const { return !systemArea.has_value(); }
};

// Shared, never changed once made: rows are copied as they move, and a
// change replaces the whole floppy.
using TFloppyChange = std::shared_ptr<const TChangedFloppy>;

}  // namespace morvane
