#include "commands/write_card_command.h"

#include <optional>
#include <utility>

#include "disk/disk_reader.h"
#include "disk/mbr_info.h"

namespace morvane {
namespace {

// Ends the front end's write scope however the write ends.
class TCardWriteScope {
 public:
  // If StartCardWrite throws, the destructor does not run and EndCardWrite is not called.
  explicit TCardWriteScope(TCardWriteInterface& ui) : ui_(ui), sink_(ui.StartCardWrite()) {}
  ~TCardWriteScope() { ui_.EndCardWrite(); }
  TCardWriteScope(const TCardWriteScope&) = delete;
  TCardWriteScope& operator=(const TCardWriteScope&) = delete;

  TCardWriteSink& Sink() { return sink_; }

 private:
  TCardWriteInterface& ui_;
  TCardWriteSink& sink_;
};

// What the image's MBR says of the card it was made for: the card size its
// geometry describes (0 without one) and the diskettes it counts (0 when the
// count is blank or erased).
void TakeMbrCard(const std::string& image, TCardWritePlan& plan) {
  TDiskReader disk(image);
  if (disk.Size() < kMbrFieldsEnd) return;
  const TMbrInfo mbr = ReadMbr(disk);
  disk.Close();
  plan.mbrCardSize = mbr.HasGeometry() ? mbr.GeometryBytes() : 0;
  plan.mbrDisketteCount = mbr.LooksPrepared() ? mbr.disketteCount : 0;
}

}  // namespace

TCardWriteOutcome WriteCardCommand(const TCardWriteRequest& request, TCardWriteInterface& ui) {
  TCardWritePlan plan = PrepareCardWrite(request.image, request.device, request.allowFixed);
  if (!plan.Ready()) {
    ui.RefuseCardWrite(plan);
    return TCardWriteOutcome::kRefused;
  }
  TakeMbrCard(request.image, plan);
  if (!ui.ConfirmCardWrite(plan)) return TCardWriteOutcome::kDeclined;
  // A change that another process began while the user was asked refuses
  // the write as it would have before the question.
  if (std::optional<TCardProblem> changing = ImageBeingChanged(request.image)) {
    plan.problems.push_back(std::move(*changing));
    ui.RefuseCardWrite(plan);
    return TCardWriteOutcome::kRefused;
  }

  TCardWriteResult result;
  {
    TCardWriteScope scope(ui);
    result = WriteCard(*plan.image, plan.imageSize, *plan.card, scope.Sink());
  }
  plan.card->Close();
  ui.ReportCardWrite(result);
  return result.Stopped() ? TCardWriteOutcome::kStopped : TCardWriteOutcome::kWritten;
}

}  // namespace morvane
