#pragma once

namespace morvane {

// What the writer is doing, for the front end to show in its words.
enum class TWriteStatus {
  kWriting,  // the image is being written
  kWritten,  // the image and its list are in place
};

// The image writer's only way to whoever shows its progress.
class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Advance() = 0;
  virtual void ShowStatus(TWriteStatus status) = 0;
  // Lets the front end handle what is waiting (repaints) before the writer goes on.
  virtual void Yield() = 0;
};

}  // namespace morvane
