/*
 * Puts into words what a save would lose. SourceWarningsQuestion joins the caller's own lines with
 * one line per listed warning, finding each row through PartRow and its name through
 * WarningRowName. SlotLoss compares an existing image with the new floppy count, and SlotLossLine
 * words its result as a line that can lead that question.
 */
#include "table/save_warnings.h"

#include <algorithm>

#include "image/reading/image_opening.h"
#include "platform/byte_reader.h"
#include "platform/file_names.h"
#include "table/source_table.h"
#include "texts/catalog.h"
#include "texts/warning_texts.h"

namespace morvane {

std::string WarningRowName(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  return source.Tag + " " + source.FileName;
}

std::string SourceWarningsQuestion(const TSourceTable& table,
                                   const std::vector<TSourceWarning>& warnings,
                                   const std::vector<std::string>& firstLines) {
  std::string text = Tr("The image's sources:");
  text += "\n";
  for (const std::string& line : firstLines) text += "\n" + line;
  for (std::size_t i = 0; i < warnings.size() && i < kListedWarnings; ++i) {
    text += "\n" + Fill(TrP("a row and what is said of it", "{1}: {2}"),
                        {WarningRowName(table, PartRow(warnings[i].part)),
                         SourceWarningText(warnings[i], TWording::kBrief)});
  }
  // With 15 warnings the loop above lists 12 and this line counts the other 3; with exactly 12
  // there is no such line.
  if (warnings.size() > kListedWarnings) {
    text += "\n" + Fill(Tr("... and {1} more"), {warnings.size() - kListedWarnings});
  }
  return text + "\n\n" + Tr("Write the HDD image?");
}

std::string RaiseCountOffer(const TSourceTable& table,
                            const std::vector<TSourceWarning>& warnings) {
  // An empty list counts as none, so no warnings gives no offer.
  if (std::none_of(warnings.begin(), warnings.end(), CountCanBeRaised)) return {};
  return RaiseCountOfferText(table.FddCount());
}

std::optional<TSlotLoss> SlotLoss(const std::string& imageName, int floppies) {
  if (imageName.empty() || !FileExists(imageName)) return std::nullopt;
  // The slot count comes from the file's size alone. An image of 40 slots replaced by 38 floppies
  // is a loss; equal counts are not.
  const std::optional<int> slots = HddSlotCount(FileSize(imageName));
  if (!slots || *slots <= floppies) return std::nullopt;
  return TSlotLoss{.image = imageName, .slotCount = *slots, .floppies = floppies};
}

std::string SlotLossLine(const TSlotLoss& loss) {
  return SlotLossText(ExtractFileName(loss.image), loss.slotCount, loss.floppies);
}

}  // namespace morvane
