#pragma once

// Before a save asks for the image's name, what the sources would lose in
// the image (found by the same look inside them that the command line's
// build reports) is put to the user in one question that names each row.
// Yes goes on with the save; No ends it before anything is written.
// TUserInterface::ConfirmSourceWarnings asks it.

#include <optional>
#include <string>
#include <vector>

#include "model/source_warnings.h"

namespace morvane {

class TSourceTable;

// At most this many warnings are listed; the question counts the rest.
inline constexpr std::size_t kListedWarnings = 12;

// "MBR cf64.img", "Boot boot.fdd", "3/03 game.fdd": the row's tag and file
// name.
std::string WarningRowName(const TSourceTable& table, int row);
// The whole question: "Источники образа:", one line per warning naming its
// row ("MBR cf.img: ...", "3/03 game.fdd: ...", worded briefly by
// SourceWarningText), at most kListedWarnings of them and a count of the
// rest, then "Записать образ HDD?".
// `firstLines` (the slots an existing image would lose, say) come before
// the rows' warnings.
std::string SourceWarningsQuestion(const TSourceTable& table,
                                   const std::vector<TSourceWarning>& warnings,
                                   const std::vector<std::string>& firstLines = {});
// The check box that raises the MBR's diskette count at a save to the
// table's FDD count (RaiseCountOfferText), where a warning's count may be
// raised (CountCanBeRaised); empty where none may.
std::string RaiseCountOffer(const TSourceTable& table, const std::vector<TSourceWarning>& warnings);

// An existing image that a save under its name would replace with one of
// fewer slots.
struct TSlotLoss {
  std::string image;
  int slotCount = 0;  // the image's on disk
  int floppies = 0;   // the new image's
  bool operator==(const TSlotLoss&) const = default;
};
// The loss of a save of `floppies` floppies under imageName: nothing when no
// image of more slots is there.
std::optional<TSlotLoss> SlotLoss(const std::string& imageName, int floppies);
// "card.hdd: образ из 40 FDD будет заменён образом из 0 FDD, FDD 1–40
// потеряны"
std::string SlotLossLine(const TSlotLoss& loss);

}  // namespace morvane
