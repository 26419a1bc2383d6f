#include "commands/write_card_command.h"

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

}  // namespace

TCardWriteOutcome WriteCardCommand(const TCardWriteRequest& request, TCardWriteInterface& ui) {
  const TCardWritePlan plan = PrepareCardWrite(request.image, request.device, request.allowFixed);
  if (!plan.Ready()) {
    ui.RefuseCardWrite(plan);
    return TCardWriteOutcome::kRefused;
  }
  if (!ui.ConfirmCardWrite(plan)) return TCardWriteOutcome::kDeclined;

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
