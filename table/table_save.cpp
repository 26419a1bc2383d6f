#include "table/table_save.h"

#include <vector>

#include "model/start_address.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "table/russian_warning_texts.h"
#include "table/save_warnings.h"
#include "table/window_lock_wait.h"

namespace morvane {
namespace {

// The save's questions and notices, worded with the table's rows.
class TTableSaveInterface : public TSaveInterface {
 public:
  TTableSaveInterface(TSourceTable& table, TUserInterface& ui, std::chrono::milliseconds lockWait)
      : table_(table), ui_(ui), lockWait_(lockWait) {}

  TWarningsAnswer AnswerSaveWarnings(const TImagePlan&,
                                     const std::vector<TSourceWarning>& warnings) override {
    return ui_.AnswerSaveWarnings(SourceWarningsQuestion(table_, warnings),
                                  RaiseCountOffer(table_, warnings));
  }
  void RefuseSave(const TSaveRefusal& refusal) override { ui_.Notify(NoticeSaveRefused(refusal)); }
  void ListNotWritten(const std::string& listName) override {
    ui_.Notify(NoticeListNotWritten(listName));
  }
  void ImageInPlace(const std::string& image, const std::vector<TPlanPart>& parts) override {
    for (const TPlanPart& part : parts) table_.SetRowOrigin(PartRow(part), PartOrigin(part, image));
  }
  TLockWait ImageLockWait(const std::string&) override {
    TLockWait wait = WindowLockWait(holder_);
    wait.limit = lockWait_;
    return wait;
  }

  // Who held the image's lock when the save waited for it.
  const TLockHolder& LockHolder() const { return holder_; }

 private:
  TSourceTable& table_;
  TUserInterface& ui_;
  std::chrono::milliseconds lockWait_;
  TLockHolder holder_;
};

}  // namespace

std::optional<std::string> TableSaveRefusal(const TSourceTable& table,
                                            const std::string& startAddressText) {
  if (!table.AllStepsReady()) return kNoticeNotAllComponents;
  if (!CopiesBootArea(table.Row(kBootRow).Planned()) && !ParseStartAddress(startAddressText)) {
    return NoticeStartAddressInvalid(startAddressText);
  }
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
  TTableSaveInterface ui(context.table, context.ui, context.lockWait);
  std::optional<TSaveResult> result;
  try {
    result = SaveImage(plan, context.offeredName, ui, context.dialogs, context.progress);
  } catch (const TSaveRefused& refused) {
    ui.RefuseSave(refused.Refusal());
    return std::nullopt;
  } catch (const TIoFailure& failure) {
    if (failure.Code() != kErrLocked) throw;
    const TLockHolder& waitedFor = ui.LockHolder();
    context.ui.Notify(NoticeFileLocked(
        failure.FileName(), waitedFor.pid != 0 ? waitedFor : FileLockHolder(failure.FileName())));
    return std::nullopt;
  }
  if (result) context.table.SetModified(false);
  return result;
}

}  // namespace morvane
