#include "cli/build_progress.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "image/writing/image_writer.h"

namespace morvane::cli {
TBuildProgress::TBuildProgress(TBuildSteps steps, TFailurePlace& place, std::ostream* bar)
    : steps_(std::move(steps)), place_(place), bar_(bar) {}

void TBuildProgress::SetMaximum(int maximum) {
  maximum_ = maximum;
  Draw();
}

void TBuildProgress::SetPosition(int position) {
  position_ = position;
  PlaceStep();
  Draw();
}

void TBuildProgress::Advance() {
  ++position_;
  PlaceStep();
  Draw();
}

void TBuildProgress::ShowStatus(const std::string& text) {
  status_ = text;
  if (text == kStatusWriting) {
    writing_ = true;
    PlaceStep();
    Draw();
  } else if (text == kStatusWritten) {
    // The image and the list are in place: the save is done.
    Draw();
    writing_ = false;
    bar_.End();
    place_.Set(steps_.output);
  }
}

void TBuildProgress::PlaceStep() {
  if (!writing_) return;
  const int fddCount = static_cast<int>(steps_.fddImages.size());
  std::string step;
  if (position_ <= 0) {
    step = "copying the MBR source " + steps_.mbr;
  } else if (position_ == 1) {
    step = "copying the boot source " + steps_.boot;
  } else if (position_ < fddCount + 2) {
    step = "copying FDD image " + std::to_string(position_ - 1) + " " +
           steps_.fddImages[static_cast<std::size_t>(position_ - 2)];
  } else {
    step = "completing it";
  }
  place_.Set(steps_.output, "writing stopped while " + step,
             steps_.outputExisted ? steps_.output + " is left as it was"
                                  : "no file " + steps_.output + " was created");
}

void TBuildProgress::Draw() {
  if (!writing_ || maximum_ <= 0) return;
  const int done = std::clamp(position_, 0, maximum_);
  bar_.Draw(status_, done, maximum_, std::to_string(done) + '/' + std::to_string(maximum_));
}

}  // namespace morvane::cli
