#pragma once

// What a source of the plan holds, read once when it is chosen and kept
// until its file changes: the structures a front end shows in a few words
// and in a closer look.
//   MBR        the card's geometry (bytes 80h to 83h) and diskette count
//              (84h and 85h)
//   boot       a floppy's system area or an image's boot area: its boot
//              record (load address, KiB the boot ROM reads, valid or not);
//              an OS file: the record the save generates around it
//   floppies   the directory of the data area: file count, used and free
//              KiB, or that it is damaged or not a МикроДос directory
// A source taken from an image reads its area at the area's offset.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "disk/boot_record_info.h"
#include "disk/directory.h"
#include "disk/mbr_info.h"
#include "model/changed_floppy.h"
#include "model/image_plan.h"
#include "model/source_origin.h"
#include "platform/io_failure.h"

namespace morvane {

struct TSourceContents {
  // False for an empty source (no name): nothing to say.
  bool hasSource = false;
  std::optional<TMbrInfo> mbr;
  std::optional<TBootSourceKind> bootKind;
  // The boot record read from the source, or the one a save generates
  // around an OS file (when its start address is valid).
  std::optional<TBootRecordInfo> bootRecord;
  std::int64_t osFileSize = 0;  // for an OS file
  // The size of the file read (the whole image for a row taken from one),
  // which tells a front end how short a source is that holds too little.
  std::int64_t sourceSize = 0;
  std::optional<TDirectory> directory;
  // Why the source could not be read; nothing when it was.
  std::optional<TIoReason> failure;
  // The row's floppy as changed and not yet saved, read from the change.
  bool changed = false;
};

// The contents of one source, read as the part `kind` of a plan. A source
// that cannot be opened or read is told in `failure` instead of throwing: a
// front end describes the sources, and a missing one is part of that
// description. The start address gives an OS file's load address (nothing: a
// start address that is not one). A source without a name gives empty
// contents.
TSourceContents ReadSourceContents(TPlanPartKind kind, const TPlannedSource& source,
                                   std::optional<std::uint8_t> startAddress);

// What the contents of a source depend on: the file, the area of it, its
// size and time of last change, and for the boot source the start address.
// Contents read for an equal stamp need not be read again.
struct TSourceStamp {
  TPlanPartKind kind = TPlanPartKind::kMbr;
  std::string file;
  std::string fullName;  // the source's name, which tells an OS file by its extension
  TSourceOrigin origin;
  std::optional<std::uint8_t> startAddress;
  std::int64_t size = -1;     // -1 when the file cannot be looked at
  std::int64_t modified = 0;  // the file system's time of last change
  // A changed floppy, told by its change: each change is a new one, and the
  // stamp keeps it, so no later change takes its place in memory.
  TFloppyChange change;
  bool operator==(const TSourceStamp&) const = default;
  // Stamps order, so that the contents can be kept by stamp.
  // Written out: the WebAssembly build's standard library has no three-way
  // comparison of strings.
  bool operator<(const TSourceStamp& other) const {
    const auto fields = [](const TSourceStamp& stamp) {
      return std::tie(stamp.kind, stamp.file, stamp.fullName, stamp.origin, stamp.startAddress,
                      stamp.size, stamp.modified);
    };
    if (fields(*this) != fields(other)) return fields(*this) < fields(other);
    return std::less<>()(change.get(), other.change.get());
  }
};

// The stamp of a source; nothing for a source without a name.
std::optional<TSourceStamp> SourceStamp(TPlanPartKind kind, const TPlannedSource& source,
                                        std::optional<std::uint8_t> startAddress);

}  // namespace morvane
