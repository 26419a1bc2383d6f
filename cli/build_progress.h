#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/terminal_bar.h"
#include "image/writing/progress_sink.h"

namespace morvane::cli {

// The writer's progress during a build. While the image is written a
// failure leaves the output as it was (or no file at all); once it is
// written, nothing is left to say. When given a stream (standard error on a
// terminal) it draws a progress bar there; without one it draws nothing.
class TBuildProgress : public TProgressSink {
 public:
  TBuildProgress(std::string output, bool outputExisted, TFailureAftermath& aftermath,
                 std::ostream* bar);
  // A bar line that a failure left open is ended (TTerminalBar), so that the
  // error starts a line.
  TBuildProgress(const TBuildProgress&) = delete;
  TBuildProgress& operator=(const TBuildProgress&) = delete;

  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Advance() override;
  void ShowStatus(TWriteStatus status) override;
  void Yield() override {}

 private:
  void Draw();

  std::string output_;
  bool outputExisted_ = false;
  TFailureAftermath& aftermath_;
  TTerminalBar bar_;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;
  bool writing_ = false;
};

}  // namespace morvane::cli
