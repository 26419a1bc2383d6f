/*
 * Refuses an unusable output name before anything is opened, then writes the whole area and
 * commits it last.
 */
#include "image/writing/mbr_file.h"

#include <optional>

#include "platform/io_failure.h"
#include "platform/output_file.h"

namespace morvane {

void WriteMbrFile(const std::string& outputName, const TMbrArea& area) {
  if (std::optional<TIoFailure> problem = OutputProblem(outputName)) throw *problem;
  TOutputFile output(outputName);
  output.Write(area);
  output.Commit();
}

}  // namespace morvane
