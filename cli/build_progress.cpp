#include "cli/build_progress.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "image/image_writer.h"

namespace morvane::cli {
namespace {

constexpr int kBarWidth = 30;

// The number of characters a UTF-8 text shows: bytes that do not continue a
// character.
std::size_t DisplayLength(const std::string& text) {
  std::size_t length = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace

TBuildProgress::TBuildProgress(TBuildSteps steps, TFailurePlace& place, std::ostream* bar)
    : steps_(std::move(steps)), place_(place), bar_(bar) {}

TBuildProgress::~TBuildProgress() {
  if (bar_ != nullptr && lineOpen_) *bar_ << '\n' << std::flush;
}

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
    if (bar_ != nullptr && lineOpen_) *bar_ << '\n' << std::flush;
    lineOpen_ = false;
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
  if (bar_ == nullptr || !writing_ || maximum_ <= 0) return;
  const int done = std::clamp(position_, 0, maximum_);
  const int filled = done * kBarWidth / maximum_;
  std::string line = status_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                     std::to_string(done) + '/' + std::to_string(maximum_);
  // Blanks cover what a longer line drawn before left; no terminal control
  // sequences are needed.
  std::size_t length = DisplayLength(line);
  if (length < lineLength_) line.append(lineLength_ - length, ' ');
  lineLength_ = std::max(length, lineLength_);
  *bar_ << '\r' << line << std::flush;
  lineOpen_ = true;
}

}  // namespace morvane::cli
