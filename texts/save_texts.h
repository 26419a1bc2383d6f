#pragma once

// The words for what a save and a new card's MBR refuse, and for the
// writer's state.

#include <optional>
#include <string>

#include "disk/mbr_area.h"
#include "image/writing/progress_sink.h"
#include "image/writing/save_refused.h"
#include "texts/wording.h"

namespace morvane {

// Why a save writes nothing. The brief one names an OS file without its
// folders.
std::string SaveRefusalText(const TSaveRefusal& refusal, TWording wording);
// Not a refusal: the image was written, only its list was not.
std::string ListNotWrittenText(const std::string& listName);

// The card sizes that the window's new card refusal names, as the window
// shows them: the card asked for, and the smallest card that would hold its
// diskettes (nothing when no card does).
struct TCardSizes {
  std::string card = {};
  std::optional<std::string> smallest = {};
};
// Why a new card's MBR cannot be made. The brief one names the card's size
// and the smallest card that would do.
std::string NewMbrRefusalText(const TNewMbrRefusal& refusal, TWording wording,
                              const TCardSizes& sizes = {});

// The writer's state in the status bar.
std::string StatusText(TWriteStatus status);

}  // namespace morvane
