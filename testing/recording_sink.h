#pragma once

// A progress sink for tests that records every call of the writer, in order,
// as text lines: "max N", "pos N", "advance", "status writing",
// "status written", "yield".

#include <functional>
#include <string>
#include <vector>

#include "image/writing/progress_sink.h"

namespace morvane::testing {

class TRecordingSink : public TProgressSink {
 public:
  void SetMaximum(int maximum) override { events.push_back("max " + std::to_string(maximum)); }
  void SetPosition(int position) override { events.push_back("pos " + std::to_string(position)); }
  void Advance() override { events.push_back("advance"); }
  void ShowStatus(TWriteStatus status) override {
    events.push_back(status == TWriteStatus::kWriting ? "status writing" : "status written");
  }
  void Yield() override {
    events.push_back("yield");
    if (onYield) onYield();
  }
  std::vector<std::string> events;
  // What a test does while the writer lets the window run (between areas).
  std::function<void()> onYield;
};

}  // namespace morvane::testing
