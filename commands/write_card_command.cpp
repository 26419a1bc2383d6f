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
  explicit TCardWriteScope(TCardWriteInterface& ui) : ui_(ui), sink_(ui.StartCardWrite()) {}
  ~TCardWriteScope() { ui_.EndCardWrite(); }
  TCardWriteScope(const TCardWriteScope&) = delete;
  TCardWriteScope& operator=(const TCardWriteScope&) = delete;

  TCardWriteSink& Sink() { return sink_; }

 private:
  TCardWriteInterface& ui_;
  TCardWriteSink& sink_;
};

// The card size the image's MBR describes, 0 without a geometry.
std::int64_t MbrCardSize(const std::string& image) {
  TDiskReader disk(image);
  if (disk.Size() < kMbrFieldsEnd) return 0;
  const TMbrInfo mbr = ReadMbr(disk);
  disk.Close();
  return mbr.HasGeometry() ? mbr.GeometryBytes() : 0;
}

}  // namespace

TCardWriteOutcome WriteCardCommand(const TCardWriteRequest& request, TCardWriteInterface& ui) {
  TCardWritePlan plan = PrepareCardWrite(request.image, request.device, request.allowFixed);
  if (!plan.Ready()) {
    ui.RefuseCardWrite(plan);
    return TCardWriteOutcome::kRefused;
  }
  plan.mbrCardSize = MbrCardSize(request.image);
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
