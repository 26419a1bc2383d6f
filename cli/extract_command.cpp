/*
 * Runs extract: tests that the sources can be opened, lets ExtractFloppyTo write the slot as a
 * floppy, and turns its refusals into one TRefusal.
 */
#include "cli/extract_command.h"

#include <string>
#include <vector>

#include "cli/lock_wait.h"
#include "commands/extract_floppy_command.h"
#include "disk/disk_layout.h"
#include "platform/byte_reader.h"
#include "texts/catalog.h"
#include "texts/extract_texts.h"

namespace morvane::cli {

int RunExtract(const TExtractOptions& options, TFailureAftermath& aftermath, std::ostream& err) {
  // The sources are opened here first, so that a failure names the right one.
  if (options.system) {
    TByteReader system(*options.system);
    // 40959 bytes are refused and 40960 pass; a whole floppy is longer and passes too.
    if (system.Size() < kSystemAreaSize) {
      throw TRefusal(
          {Fill(TrN("{1}: {2} byte, fewer than the 40960 bytes of a system area",
                    "{1}: {2} bytes, fewer than the 40960 bytes of a system area", system.Size()),
                {*options.system, system.Size()})});
    }
    system.Close();
  }
  // Opened and closed at once: an image that cannot be read fails here, before the output is
  // spoken of.
  TByteReader(options.image).Close();

  // Set only now, because a failure up to here has nothing to do with the output.
  aftermath.Set(OutputAftermathText(options.output, FileExists(options.output)));
  const TPlannedSource slot{options.image, ImageSlotOrigin(options.image, options.slot)};
  std::vector<std::string> reasons;
  for (const TExtractRefusal& refusal :
       ExtractFloppyTo(slot, options.output,
                       {.systemSource = options.system,
                       .cylinders = options.cylinders,
                       .lockWait = CliLockWait(options.output, options.noWait, err)})) {
    reasons.push_back(ExtractRefusalText(refusal));
  }
  // Thrown after the loop, so that one run names every refusal and not just the first.
  if (!reasons.empty()) throw TRefusal(reasons);
  return kExitSuccess;
}

}  // namespace morvane::cli
