#include "table/table_save.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "disk/disk_layout.h"
#include "model/source_checks.h"
#include "model/start_address.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "table/save_warnings.h"
#include "table/window_lock_wait.h"
#include "texts/save_texts.h"
#include "texts/verdict_texts.h"

namespace morvane {
namespace {

// The save's questions and notices, worded with the table's rows. The lines
// given first (an image's slots that the save would lose) lead the
// warnings' question.
class TTableSaveInterface : public TSaveInterface {
 public:
  TTableSaveInterface(TSourceTable& table, TUserInterface& ui, std::vector<std::string> firstLines,
                      const TTableSaveContext& context)
      : table_(table),
        ui_(ui),
        firstLines_(std::move(firstLines)),
        lockWait_(context.lockWait),
        writeImage_(context.writeImage) {}

  TWarningsAnswer AnswerSaveWarnings(const TImagePlan&,
                                     const std::vector<TSourceWarning>& warnings) override {
    return ui_.AnswerSaveWarnings(SourceWarningsQuestion(table_, warnings, firstLines_),
                                  RaiseCountOffer(table_, warnings));
  }
  void RefuseSave(const TSaveRefusal& refusal) override {
    ui_.Notify(SaveRefusalText(refusal, TWording::kBrief));
  }
  void ListNotWritten(const std::string& listName) override {
    ui_.Notify(ListNotWrittenText(listName));
  }
  void ImageInPlace(const std::string& image, const std::vector<TPlanPart>& parts) override {
    for (const TPlanPart& part : parts) table_.SetRowOrigin(PartRow(part), PartOrigin(part, image));
  }
  TLockWait ImageLockWait(const std::string&) override {
    TLockWait wait = WindowLockWait(holder_);
    wait.limit = lockWait_;
    return wait;
  }
  TSavedImage WriteImage(const TImagePlan& plan, const std::string& image, TProgressSink& progress,
                         const TImageInPlace& imageInPlace) override {
    if (!writeImage_) return TSaveInterface::WriteImage(plan, image, progress, imageInPlace);
    return writeImage_(plan, image, progress, imageInPlace);
  }

  // Who held the image's lock when the save waited for it.
  const TLockHolder& LockHolder() const { return holder_; }

 private:
  TSourceTable& table_;
  TUserInterface& ui_;
  std::vector<std::string> firstLines_;
  std::chrono::milliseconds lockWait_;
  decltype(TTableSaveContext::writeImage) writeImage_;
  TLockHolder holder_;
};

// The save dialog, followed by the question before writing over an image
// that changed on disk since the rows read it (No the default), and the
// question of the slots lost when the name picked is an existing image of
// more slots than the table has floppies (unless that image's loss was
// asked already).
class TLossCheckingDialogs : public TSaveDialogs {
 public:
  TLossCheckingDialogs(TSaveDialogs& dialogs, const TSourceTable& table, TUserInterface& ui,
                       std::string asked, const TSourceVersions* versions)
      : dialogs_(dialogs), table_(table), ui_(ui), asked_(std::move(asked)), versions_(versions) {}
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    std::optional<std::string> name = dialogs_.RunSaveDialog(offeredName);
    if (!name) return name;
    if (versions_ != nullptr) {
      if (const std::optional<TVersionChange> change = versions_->ChangeOf(*name);
          change && !ui_.AskDefaultNo(Tr(kSaveOverChangedCaption), ChangedImageQuestion(*change))) {
        return std::nullopt;
      }
    }
    if (*name == asked_) return name;
    const std::optional<TSlotLoss> loss = SlotLoss(*name, table_.FddCount());
    if (loss && ui_.AnswerSaveWarnings(SourceWarningsQuestion(table_, {}, {SlotLossLine(*loss)}),
                                       "") == TWarningsAnswer::kCancel) {
      return std::nullopt;
    }
    return name;
  }
  std::optional<std::string> RunFloppySaveDialog(const std::string& offeredName) override {
    return dialogs_.RunFloppySaveDialog(offeredName);
  }

 private:
  TSaveDialogs& dialogs_;
  const TSourceTable& table_;
  TUserInterface& ui_;
  std::string asked_;
  const TSourceVersions* versions_;
};

// The size of a row's own source file where it is too short for the area
// the image takes from it: an MBR under 1024 bytes, a floppy under its
// system area. Rows read from an image or changed in the window take their
// areas whole.
std::optional<std::int64_t> ShortSourceSize(const TSourceTable& table, int row) {
  const TSourceRow& source = table.Row(row);
  if (source.FileName.empty() || source.Origin.FromImage() || source.Changed) return std::nullopt;
  const std::int64_t least = row == kMbrRow ? kMinMbrSourceSize : kSystemAreaSize;
  const std::string file = source.FullName();
  // A file gone since it was chosen fails in the write, with its own words.
  if (!FileExists(file)) return std::nullopt;
  const std::int64_t size = FileSize(file);
  if (size >= least) return std::nullopt;
  return size;
}

}  // namespace

std::optional<std::string> TableSaveRefusal(const TSourceTable& table,
                                            const std::string& startAddressText) {
  if (!table.AllStepsReady()) return Tr(kNoticeNotAllComponents);
  if (!CopiesBootArea(table.Row(kBootRow).Planned()) && !ParseStartAddress(startAddressText)) {
    return StartAddressInvalidText(startAddressText);
  }
  std::vector<TShortSource> shortSources;
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    if (row == kBootRow) continue;
    if (const std::optional<std::int64_t> size = ShortSourceSize(table, row)) {
      shortSources.push_back({.row = table.Row(row).Tag + " " + table.Row(row).FileName,
                              .size = *size,
                              .mbr = row == kMbrRow});
    }
  }
  if (!shortSources.empty()) return NoticeShortSources(shortSources);
  return std::nullopt;
}

std::optional<TSaveResult> SaveTable(const TTableSaveContext& context) {
  if (std::optional<std::string> refusal =
          TableSaveRefusal(context.table, context.startAddressText)) {
    context.ui.Notify(*refusal);
    return std::nullopt;
  }
  const TImagePlan plan = context.table.Plan(
      ParseStartAddress(context.startAddressText).value_or(0x01), context.listOptions);
  // The image the dialog offers first, when it would lose slots: the loss
  // leads the warnings, or is asked alone where there are none.
  std::vector<std::string> firstLines;
  std::string lossAsked;
  if (const std::optional<TSlotLoss> loss =
          SlotLoss(context.offeredName, context.table.FddCount())) {
    firstLines.push_back(SlotLossLine(*loss));
    lossAsked = loss->image;
    if (!SaveRefusal(plan) && SourceWarnings(plan).empty() &&
        context.ui.AnswerSaveWarnings(SourceWarningsQuestion(context.table, {}, firstLines), "") ==
            TWarningsAnswer::kCancel) {
      return std::nullopt;
    }
  }
  TTableSaveInterface ui(context.table, context.ui, firstLines, context);
  TLossCheckingDialogs dialogs(context.dialogs, context.table, context.ui, lossAsked,
                               context.versions);
  std::optional<TSaveResult> result;
  try {
    result = SaveImage(plan, context.offeredName, ui, dialogs, context.progress);
  } catch (const TSaveRefused& refused) {
    ui.RefuseSave(refused.Refusal());
    return std::nullopt;
  } catch (const TIoFailure& failure) {
    if (failure.Code() != kErrLocked) throw;
    context.ui.Notify(LockedNotice(failure, ui.LockHolder()));
    return std::nullopt;
  }
  if (!result) return result;
  // A raised diskette count is the new image's own: the MBR row reads it
  // there, so that the row and the next save see what was written.
  if (result->plan.disketteCount) {
    context.table.SetRowOrigin(kMbrRow, PartOrigin(MbrPart(), result->imageName));
  }
  context.table.SetModified(false);
  return result;
}

}  // namespace morvane
