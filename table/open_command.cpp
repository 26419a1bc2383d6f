#include "table/open_command.h"

#include "image/reading/image_opening.h"
#include "model/source_checks.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "texts/io_texts.h"
#include "texts/verdict_texts.h"

namespace morvane {
namespace {

constexpr TOpenDialogOptions kOpenOptions{.allowMultiSelect = false, .enableSizing = true};

// The box as the boot check leaves it for the opened boot source. Its
// verdict does not matter here: the source went into an image before.
TStartAddressBox StartAddressFor(const TPlannedSource& boot, const TStartAddressBox& before) {
  TStartAddressBox box = before;
  if (boot.name.empty()) return box;
  const TBootJudgement judgement = boot.origin.kind == TOriginKind::kImageBoot
                                       ? Test_ImageBoot(boot.origin.image)
                                       : Test_Boot(boot.name);
  if (judgement.startAddress) {
    box.Apply(*judgement.startAddress);
  } else {
    // An OS file whose name tells no address: the user gives it.
    box.enabled = true;
  }
  return box;
}

bool MayDiscardChanges(TCommandContext& context) {
  return !context.table.Modified() || context.ui.Ask(Tr(kOpenCaption), Tr(kDiscardChangesQuestion));
}

// The table becomes what the file holds; the image's name (empty for a
// list file) when it did, nothing when a notice told why not.
std::optional<TOpenedImage> OpenSourcesOf(TCommandContext& context, const std::string& fullName) {
  TOpenedSources opened;
  TStartAddressBox startAddress;
  try {
    opened = OpenSources(fullName, context.table.NameRules());
    startAddress = StartAddressFor(opened.boot, context.startAddress);
  } catch (const TNotAnImage& notAnImage) {
    context.ui.Notify(NotAnImageText(notAnImage.File(), notAnImage.Size(), TWording::kBrief));
    return std::nullopt;
  } catch (const TIoFailure& failure) {
    context.ui.Notify(NoticeNotOpened(fullName, IoFailureText(failure)));
    return std::nullopt;
  }
  context.table.SetOpenedSources(opened.mbr, opened.boot, opened.fdds);
  context.startAddress = startAddress;
  if (!opened.listNotRead.empty()) {
    context.ui.Notify(NoticeListNotRead(opened.listNotRead,
                                        IoReasonText(opened.listFailure.value_or(TIoReason{}))));
  }
  if (!opened.missing.empty()) context.ui.Notify(NoticeMissingFiles(opened.missing));
  return TOpenedImage{.name = opened.imageName, .whole = opened.missing.empty()};
}

}  // namespace

std::optional<TOpenedImage> OpenImage(TCommandContext& context) {
  if (!MayDiscardChanges(context)) return std::nullopt;
  TOpenDialogState& dialog = context.openDialog;
  dialog.options = kOpenOptions;
  dialog.filter =
      std::string("HDD (*.hdd)|*.hdd|") + Tr("FDD list (*.txt)") + "|*.txt|" + AllFilesFilter();
  if (!context.ui.RunOpenDialog(dialog)) return std::nullopt;
  const std::string fullName = dialog.fileName;
  std::optional<TOpenedImage> opened = OpenSourcesOf(context, fullName);
  if (opened) dialog.fileName.clear();
  return opened;
}

std::optional<TOpenedImage> OpenImageFile(TCommandContext& context, const std::string& fullName) {
  if (!MayDiscardChanges(context)) return std::nullopt;
  return OpenSourcesOf(context, fullName);
}

}  // namespace morvane
