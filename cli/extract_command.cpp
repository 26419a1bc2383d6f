#include "cli/extract_command.h"

#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/reading/floppy_extract.h"
#include "platform/byte_reader.h"

namespace morvane::cli {

int RunExtract(const TExtractOptions& options, TFailurePlace& place) {
  // The sources are opened here first, so that a failure names the right one.
  if (options.system) {
    place.Set(*options.system);
    ByteReader system(*options.system);
    if (system.Size() < kSystemAreaSize) {
      throw Refusal({*options.system + ": " + std::to_string(system.Size()) +
                     " bytes, fewer than the 40960 bytes of a system area"});
    }
    system.Close();
  }
  place.Set(options.image);
  ByteReader(options.image).Close();

  place.Set(options.output,
            "writing stopped while extracting slot " + std::to_string(options.slot) + " of " +
                options.image,
            FileExists(options.output) ? options.output + " is left as it was"
                                       : "no file " + options.output + " was created");
  const TExtractRequest request{options.image, options.slot, options.output, options.system,
                                FloppySizeForCylinders(options.cylinders)};
  std::vector<std::string> reasons = ExtractFloppy(request);
  if (!reasons.empty()) throw Refusal(reasons);
  return kExitSuccess;
}

}  // namespace morvane::cli
