#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image/writing/progress_sink.h"
#include "model/source_table.h"
#include "testing/temp_dir.h"

namespace morvane::testing {

// Records every call of the writer, in order, as text.
class TRecordingSink : public TProgressSink {
 public:
  void SetMaximum(int maximum) override { events.push_back("max " + std::to_string(maximum)); }
  void SetPosition(int position) override { events.push_back("pos " + std::to_string(position)); }
  void Advance() override { events.push_back("advance"); }
  void ShowStatus(const std::string& text) override { events.push_back("status " + text); }
  void Yield() override {
    events.push_back("yield");
    if (onYield) onYield();
  }
  std::vector<std::string> events;
  // What a test does while the writer lets the window run (between areas).
  std::function<void()> onYield;
};

// A temporary directory with sources made for the test and a table over them.
struct TImageFixture {
  TTempDir dir;
  TSourceTable table{NativeNameRules()};

  // Writes a source of `size` pattern bytes and returns its full name.
  std::string Source(const std::string& name, std::int64_t size, unsigned seed) {
    WriteBytes(dir.Name(name), PatternBytes(size, seed));
    return dir.Name(name);
  }
  // Fills the MBR and boot rows, opens one FDD row for each name and sets
  // every step flag, as the choose commands leave a table ready to save.
  void Fill(const std::string& mbr, const std::string& boot, const std::vector<std::string>& fdds) {
    table.SetMbrSource(mbr);
    table.SetBootSource(boot);
    table.SetFddReady(true);
    if (fdds.empty()) return;
    table.OpenFddRows(table.ClosingRow(), static_cast<int>(fdds.size()));
    for (std::size_t i = 0; i < fdds.size(); ++i) {
      table.SetFddRow(kFirstFddRow + static_cast<int>(i), fdds[i]);
    }
  }
};

inline std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::int64_t offset,
                                       std::int64_t length) {
  return {bytes.begin() + offset, bytes.begin() + offset + length};
}

}  // namespace morvane::testing
