/*
 * Runs a save from its first checks to the written image. SaveRefusal rules out a table that
 * cannot be saved, then the user answers the warnings and names the image, and WriteHddImage does
 * the writing. The image is written last, so a refusal or cancel before it creates no image.
 */
#include "commands/save_command.h"

#include <vector>

#include "disk/boot_record.h"
#include "image/writing/save_refused.h"
#include "model/source_table.h"
#include "model/source_warnings.h"
#include "model/start_address_box.h"
#include "platform/byte_reader.h"

namespace morvane {

std::optional<std::string> SaveRefusal(const TSourceTable& table,
                                       const std::string& startAddressText, TProgressSink& sink) {
  if (!table.AllStepsReady()) return kNoticeNotAllComponents;
  const TSourceRow& bootRow = table.Row(kBootRow);
  // A boot area that is copied whole needs neither a start address nor the OS file size limit.
  if (!CopiesBootArea(bootRow)) {
    if (!ParseStartAddress(startAddressText)) return NoticeStartAddressInvalid(startAddressText);
    TByteReader boot(bootRow.FullName());
    if (boot.Size() > kMaxOsFileSize) return NoticeOsFileTooLarge(bootRow.FileName);
  }
  // Reached only when nothing was refused, so a refused save leaves the progress display alone.
  sink.SetMaximum(table.RowCount() - 2);
  sink.SetPosition(0);
  return std::nullopt;
}

std::optional<std::string> SaveImage(const TSaveContext& context) {
  if (std::optional<std::string> refusal =
          SaveRefusal(context.table, context.startAddressText, context.progress)) {
    context.ui.Notify(*refusal);
    return std::nullopt;
  }

  // What the image would lose is put to the user before the name is asked.
  TImageOptions imageOptions{context.disketteCount};
  const std::vector<TSourceWarning> warnings = SourceWarnings(context.table, context.disketteCount);
  if (!warnings.empty()) {
    switch (context.ui.AnswerSaveWarnings(context.table, warnings)) {
      case TWarningsAnswer::kCancel:
        return std::nullopt;
      case TWarningsAnswer::kSaveRaisingCount:
        // Changes the options of this save only; the context keeps its own count.
        imageOptions.disketteCount = static_cast<std::uint16_t>(context.table.FddCount());
        break;
      case TWarningsAnswer::kSave:
        break;
    }
  }

  const std::optional<std::string> imageName = context.dialogs.RunSaveDialog(context.offeredName);
  if (!imageName) return std::nullopt;

  // A notice here does not mean the save failed: the image is written and its name is still
  // returned. Failures leave as exceptions.
  if (std::optional<std::string> notice =
          WriteHddImage(context.table, *imageName, context.startAddressText, context.listOptions,
                        context.progress, imageOptions)) {
    context.ui.Notify(*notice);
  }
  return imageName;
}

}  // namespace morvane
