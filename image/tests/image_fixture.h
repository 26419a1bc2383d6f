#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image/writing/image_writer.h"
#include "image/writing/progress_sink.h"
#include "model/image_plan.h"
#include "testing/recording_sink.h"
#include "testing/temp_dir.h"

namespace morvane::testing {

// A temporary directory with sources made for the test and a plan over them.
struct TImageFixture {
  TTempDir dir;
  TImagePlan plan;

  // Writes a source of `size` pattern bytes and returns its full name.
  std::string Source(const std::string& name, std::int64_t size, unsigned seed) {
    WriteBytes(dir.Name(name), PatternBytes(size, seed));
    return dir.Name(name);
  }
  // The plan of these files: the MBR source, the boot source and one floppy
  // for each name, in order.
  void Fill(const std::string& mbr, const std::string& boot, const std::vector<std::string>& fdds) {
    plan.mbr = {mbr};
    plan.boot = {boot};
    plan.floppies.clear();
    for (const std::string& fdd : fdds) plan.floppies.push_back({fdd});
  }
  // Writes the plan with these list options.
  TSavedImage Write(const std::string& outputName, const TListOptions& list, TProgressSink& sink) {
    plan.list = list;
    return WriteHddImage(plan, outputName, sink);
  }
};

inline std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::int64_t offset,
                                       std::int64_t length) {
  return {bytes.begin() + offset, bytes.begin() + offset + length};
}

}  // namespace morvane::testing
