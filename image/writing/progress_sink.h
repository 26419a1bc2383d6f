#pragma once

#include <string>

namespace morvane {

// The image writer's only way to whoever shows its progress.
class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Advance() = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // Lets the front end handle what is waiting (repaints) before the writer goes on.
  virtual void Yield() = 0;
};

}  // namespace morvane
