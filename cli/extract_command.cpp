#include "cli/extract_command.h"

#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/reading/floppy_extract.h"
#include "platform/byte_reader.h"

namespace morvane::cli {

int RunExtract(const TExtractOptions& options, TFailureAftermath& aftermath) {
  // The sources are opened here first, so that a failure names the right one.
  if (options.system) {
    TByteReader system(*options.system);
    if (system.Size() < kSystemAreaSize) {
      throw TRefusal({*options.system + ": " + std::to_string(system.Size()) +
                      " bytes, fewer than the 40960 bytes of a system area"});
    }
    system.Close();
  }
  TByteReader(options.image).Close();

  aftermath.Set(FileExists(options.output) ? options.output + " is left as it was"
                                           : "no file " + options.output + " was created");
  const TExtractRequest request{options.image, options.slot, options.output, options.system,
                                FloppySizeForCylinders(options.cylinders)};
  std::vector<std::string> reasons;
  for (const TExtractRefusal& refusal : ExtractFloppy(request)) reasons.push_back(refusal.text);
  if (!reasons.empty()) throw TRefusal(reasons);
  return kExitSuccess;
}

}  // namespace morvane::cli
