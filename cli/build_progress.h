#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/terminal_bar.h"
#include "image/writing/progress_sink.h"

namespace morvane::cli {

// The files of one build as the writer goes through them: the output, then
// the MBR source (position 0), the boot source (1), FDD image k (k + 1), the
// completed image (N + 2), and the list file after the status "Файл записан.".
struct TBuildSteps {
  std::string output;
  std::string mbr;
  std::string boot;
  std::vector<std::string> fddImages;
  std::string listFile;  // empty when no list is written
  bool outputExisted = false;
};

// The writer's progress during a build. It keeps the failure place on the
// file being copied and, when given a stream (standard error on a terminal),
// draws a progress bar there; without one it draws nothing.
class TBuildProgress : public ProgressSink {
 public:
  TBuildProgress(TBuildSteps steps, TFailurePlace& place, std::ostream* bar);
  // A bar line that a failure left open is ended (TTerminalBar), so that the
  // error starts a line.
  TBuildProgress(const TBuildProgress&) = delete;
  TBuildProgress& operator=(const TBuildProgress&) = delete;

  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void Advance() override;
  void ShowStatus(const std::string& text) override;
  void Yield() override {}

 private:
  void PlaceStep();
  void Draw();

  TBuildSteps steps_;
  TFailurePlace& place_;
  TTerminalBar bar_;
  int maximum_ = 0;
  int position_ = 0;
  std::string status_;
  bool writing_ = false;
};

}  // namespace morvane::cli
