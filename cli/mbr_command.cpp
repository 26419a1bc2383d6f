/*
 * Turns the options of `mbr` into an MBR area and writes it to the output file. The text options
 * are parsed into geometry fields first, the fields are then checked for a geometry that cannot
 * serve, and only after that is the output locked and replaced. The card's size in bytes travels
 * beside the fields, so that a card too large for them can be warned about once the file is
 * written.
 */
#include "cli/mbr_command.h"

#include <optional>
#include <ostream>
#include <string>

#include "cli/lock_wait.h"
#include "disk/mbr_area.h"
#include "image/writing/mbr_file.h"
#include "platform/byte_reader.h"
#include "texts/catalog.h"
#include "texts/contents_texts.h"
#include "texts/save_texts.h"

namespace morvane::cli {
namespace {

std::uint16_t DisketteCount(const std::string& text) {
  const std::optional<std::uint16_t> count = ParseDisketteCount(text);
  if (!count) {
    throw TUsageError(
        Fill(Tr("option --diskettes takes a number from 1 to 65535, not {1}"), {Quoted(text)}));
  }
  return *count;
}

// The fields and, for a card given by its size, that size.
struct TNewFields {
  TMbrInfo fields;
  std::optional<std::int64_t> cardBytes;
};

TNewFields Fields(const TMbrOptions& options) {
  // Counts how many of the three sources were given: --size together with --geometry makes 2, none
  // makes 0, and both are usage errors. The branches below rely on exactly one being set, the last
  // of them dereferencing sizeOf without a test.
  const int given = int{options.size.has_value()} + int{options.geometry.has_value()} +
                    int{options.sizeOf.has_value()};
  if (given != 1) {
    throw TUsageError(
        Tr("mbr needs exactly one of --size BYTES, --geometry C/H/S, --size-of DEVICE"));
  }
  // Parsed before the source is looked at, so a bad count is reported without opening the device.
  const std::uint16_t count = DisketteCount(options.diskettes);
  if (options.geometry) {
    std::optional<TMbrInfo> fields = ParseGeometry(*options.geometry);
    if (!fields) {
      throw TUsageError(Fill(Tr("option --geometry takes C/H/S (cylinders 1-65535, heads and "
                                "sectors 1-255), not {1}"),
                             {Quoted(*options.geometry)}));
    }
    // C/H/S text carries no diskette count, so it is filled in here. No card size is known on this
    // path, which also rules out the warning about an oversized card in RunMbr.
    fields->disketteCount = count;
    return {*fields, std::nullopt};
  }
  if (options.size) {
    const std::optional<std::int64_t> bytes = ParseCardSize(*options.size);
    if (!bytes) {
      throw TUsageError(Fill(Tr("option --size takes bytes or a number with K, M, G or T, not {1}"),
                             {Quoted(*options.size)}));
    }
    return {CardGeometryOfSize(*bytes, count), *bytes};
  }
  // The device is opened for its size alone and closed before the output is locked or written.
  TByteReader device(*options.sizeOf);
  const std::int64_t bytes = device.Size();
  device.Close();
  return {CardGeometryOfSize(bytes, count), bytes};
}

}  // namespace

int RunMbr(const TMbrOptions& options, TFailureAftermath& aftermath, std::ostream& out,
           std::ostream& err) {
  const TNewFields given = Fields(options);
  const TMbrInfo& fields = given.fields;
  // Comes before the lock and the write, so a refused geometry leaves an existing output as it
  // was.
  if (const std::optional<TNewMbrRefusal> refusal = NewMbrRefusal(fields)) {
    throw TRefusal({NewMbrRefusalText(*refusal, TWording::kFull)});
  }
  // Must be set before the write: it records whether the output already existed, which could not
  // be told afterwards, and a failure to get the lock needs it too.
  aftermath.Set(OutputAftermathText(options.output, FileExists(options.output)));
  {
    // An existing file (an image whose MBR area a put does not touch, or a
    // floppy) is replaced only after another process's change of it is done.
    const TFileLock lock = LockForChange(options.output, options.noWait, err);
    WriteMbrFile(options.output, MakeMbrArea(fields));
  }
  // 65535 cylinders of 16 heads and 32 sectors are the most the fields hold;
  // a card holding more whole cylinders is described in part.
  const std::int64_t cylinderBytes =
      fields.cylinders > 0 ? fields.GeometryBytes() / fields.cylinders : 0;
  // GeometryBytes() divided by the cylinders is the size of one cylinder. A remainder smaller than
  // that could not be described by one more cylinder anyway, so it gives no warning; the test
  // above for zero cylinders guards the division.
  if (given.cardBytes && fields.cylinders == kMaxCylinders &&
      *given.cardBytes - fields.GeometryBytes() >= cylinderBytes) {
    err << WarningLine(Fill(Tr("the card's {1} bytes are more than an MBR describes: it describes "
                               "the first {2} bytes ({3} cylinders), and the rest of the card is "
                               "not used"),
                            {*given.cardBytes, fields.GeometryBytes(), fields.cylinders}));
  }
  out << Fill(TrN("{1}: {2}; {3} diskette of the {4} it holds",
                  "{1}: {2}; {3} diskettes of the {4} it holds", fields.disketteCount),
              {options.output, GeometryText(fields), fields.disketteCount,
               fields.DiskettesGeometryHolds()})
      << '\n';
  return kExitSuccess;
}

}  // namespace morvane::cli
