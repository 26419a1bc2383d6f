#pragma once

#include "image/writing/progress_sink.h"

class QLabel;
class QProgressBar;

namespace morvane {

// The image writer's progress in the main window: the progress bar
// (its minimum stays 0) and status panel 2.
class TWindowProgressSink : public TProgressSink {
 public:
  TWindowProgressSink(QProgressBar& bar, QLabel& statusPanel)
      : bar_(bar), statusPanel_(statusPanel) {}

  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Advance() override;
  void ShowStatus(TWriteStatus status) override;
  // Handles every waiting event, user input included: the window keeps
  // repainting while an image is written. The window takes no input that
  // could change what is being written meanwhile.
  void Yield() override;

 private:
  QProgressBar& bar_;
  QLabel& statusPanel_;
};

}  // namespace morvane
