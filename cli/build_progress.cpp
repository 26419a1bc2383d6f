/*
 * Draws the writer's progress as a bar and keeps the failure text in step with the output. Only
 * the writing status turns drawing on; a maximum or position that comes earlier is stored and
 * shown then.
 */
#include "cli/build_progress.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "image/writing/image_writer.h"
#include "texts/catalog.h"

namespace morvane::cli {
TBuildProgress::TBuildProgress(std::string output, bool outputExisted, TFailureAftermath& aftermath,
                               std::ostream* bar)
    : output_(std::move(output)), outputExisted_(outputExisted), aftermath_(aftermath), bar_(bar) {}

void TBuildProgress::SetMaximum(int maximum) {
  maximum_ = maximum;
  Draw();
}

void TBuildProgress::SetPosition(int position) {
  position_ = position;
  Draw();
}

void TBuildProgress::Advance() {
  ++position_;
  Draw();
}

void TBuildProgress::ShowStatus(TWriteStatus status) {
  if (status == TWriteStatus::kWriting) {
    status_ = Tr("writing");
    writing_ = true;
    aftermath_.Set(OutputAftermathText(output_, outputExisted_));
    Draw();
  } else {
    status_ = Tr("written");
    // The image and the list are in place: the save is done.
    Draw();
    // Cleared only after the last Draw, which returns at once when writing_ is false.
    writing_ = false;
    bar_.End();
    aftermath_.Clear();
  }
}

void TBuildProgress::Draw() {
  if (!writing_ || maximum_ <= 0) return;
  // A position past the end is shown as the end: 12 of 10 reads 10/10.
  const int done = std::clamp(position_, 0, maximum_);
  bar_.Draw(status_, done, maximum_, std::to_string(done) + '/' + std::to_string(maximum_));
}

}  // namespace morvane::cli
