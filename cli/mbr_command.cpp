#include "cli/mbr_command.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/catalog_texts.h"
#include "cli/english_texts.h"
#include "cli/lock_wait.h"
#include "disk/mbr_area.h"
#include "image/writing/mbr_file.h"
#include "platform/byte_reader.h"

namespace morvane::cli {
namespace {

std::uint16_t DisketteCount(const std::string& text) {
  const std::optional<std::uint16_t> count = ParseDisketteCount(text);
  if (!count) {
    throw TUsageError("option --diskettes takes a number from 1 to 65535, not " + Quoted(text));
  }
  return *count;
}

TMbrInfo Fields(const TMbrOptions& options) {
  const int given = int{options.size.has_value()} + int{options.geometry.has_value()} +
                    int{options.sizeOf.has_value()};
  if (given != 1) {
    throw TUsageError("mbr needs exactly one of --size BYTES, --geometry C/H/S, --size-of DEVICE");
  }
  const std::uint16_t count = DisketteCount(options.diskettes);
  if (options.geometry) {
    std::optional<TMbrInfo> fields = ParseGeometry(*options.geometry);
    if (!fields) {
      throw TUsageError(
          "option --geometry takes C/H/S (cylinders 1-65535, heads and sectors "
          "1-255), not " +
          Quoted(*options.geometry));
    }
    fields->disketteCount = count;
    return *fields;
  }
  if (options.size) {
    const std::optional<std::int64_t> bytes = ParseCardSize(*options.size);
    if (!bytes) {
      throw TUsageError("option --size takes bytes or a number with K, M, G or T, not " +
                        Quoted(*options.size));
    }
    return CardGeometryOfSize(*bytes, count);
  }
  TByteReader device(*options.sizeOf);
  const std::int64_t bytes = device.Size();
  device.Close();
  return CardGeometryOfSize(bytes, count);
}

}  // namespace

int RunMbr(const TMbrOptions& options, TFailureAftermath& aftermath, std::ostream& out,
           std::ostream& err) {
  const TMbrInfo fields = Fields(options);
  if (const std::optional<TNewMbrRefusal> refusal = NewMbrRefusal(fields)) {
    throw TRefusal({NewMbrRefusalText(*refusal)});
  }
  aftermath.Set(FileExists(options.output) ? options.output + " is left as it was"
                                           : "no file " + options.output + " was created");
  {
    // An existing file (an image whose MBR area a put does not touch, or a
    // floppy) is replaced only after another process's change of it is done.
    const TFileLock lock = LockForChange(options.output, options.noWait, err);
    WriteMbrFile(options.output, MakeMbrArea(fields));
  }
  out << options.output << ": " << GeometryText(fields) << "; " << fields.disketteCount
      << (fields.disketteCount == 1 ? " diskette" : " diskettes") << " of the "
      << fields.DiskettesGeometryHolds() << " it holds\n";
  return kExitSuccess;
}

}  // namespace morvane::cli
