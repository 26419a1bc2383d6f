/*
 * Runs a save as a chain of steps, each of which can end it before anything is written: the
 * refusal check, the warnings, the name dialog. SaveImage works on its own copy of the plan, so a
 * raised diskette count reaches the writer and the result but not the caller's plan.
 */
#include "commands/save_command.h"

#include "disk/boot_record.h"
#include "platform/byte_reader.h"

namespace morvane {

std::optional<TSaveRefusal> SaveRefusal(const TImagePlan& plan) {
  // Only a boot source that is not copied as a boot area is measured; a file of exactly
  // kMaxOsFileSize bytes passes.
  if (CopiesBootArea(plan.boot)) return std::nullopt;
  TByteReader boot(plan.boot.name);
  if (boot.Size() > kMaxOsFileSize) {
    return TSaveRefusal{.kind = TSaveRefusalKind::kOsFileTooLarge,
                        .file = plan.boot.name,
                        .other = {},
                        .reason = {}};
  }
  return std::nullopt;
}

std::optional<TSaveResult> SaveImage(TImagePlan plan, const std::string& offeredName,
                                     TSaveInterface& ui, TSaveDialogs& dialogs,
                                     TProgressSink& progress) {
  if (std::optional<TSaveRefusal> refusal = SaveRefusal(plan)) {
    ui.RefuseSave(*refusal);
    return std::nullopt;
  }
  progress.SetMaximum(plan.FloppyCount() + 2);
  progress.SetPosition(0);

  // What the image would lose is put to the user before the name is asked.
  const std::vector<TSourceWarning> warnings = SourceWarnings(plan);
  if (!warnings.empty()) {
    switch (ui.AnswerSaveWarnings(plan, warnings)) {
      case TWarningsAnswer::kCancel:
        return std::nullopt;
      case TWarningsAnswer::kSaveRaisingCount:
        // Set before the name is asked; a cancel there drops it with the local plan.
        plan.disketteCount = static_cast<std::uint16_t>(plan.FloppyCount());
        break;
      case TWarningsAnswer::kSave:
        break;
    }
  }

  const std::optional<std::string> imageName = dialogs.RunSaveDialog(offeredName);
  if (!imageName) return std::nullopt;

  TSavedImage saved = ui.WriteImage(
      plan, *imageName, progress,
      [&](const std::vector<TPlanPart>& parts) { ui.ImageInPlace(*imageName, parts); });
  if (!saved.listNotWritten.empty()) ui.ListNotWritten(saved.listNotWritten);
  // The plan is moved out last, once the writer no longer needs it.
  return TSaveResult{*imageName, std::move(plan), std::move(saved)};
}

}  // namespace morvane
