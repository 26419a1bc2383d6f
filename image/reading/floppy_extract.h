#pragma once

// A slot of a hard-disk image written back as a floppy image:
//   bytes 0 to 40959       the system area: the image's boot area, or the
//                          first 40960 bytes of another floppy
//   bytes 40960 to end     the slot's first (size - 40960) bytes
// 839680 bytes (82 cylinders, 390 data blocks) or 819200 (80 cylinders,
// 380 blocks). The floppy is saved as an image is: it replaces an earlier
// file of its name only once it is complete.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

struct TExtractRequest {
  std::string image;
  int slot = 0;  // 1-based
  std::string output;
  std::optional<std::string> systemSource;  // a floppy whose system area to take
  std::int64_t floppySize = 839680;
};

// Why a floppy cannot be written, with what the reason names; each front
// end words it.
enum class TExtractRefusalKind {
  kNoSuchSlot,   // the image holds `slots` slots, no slot `slot`
  kBlockBeyond,  // user `user` `fileName` has block `block`, past `floppyBlocks`
  kNamesSource,  // the output `file` names a source of the floppy
};
struct TExtractRefusal {
  TExtractRefusalKind kind = TExtractRefusalKind::kNoSuchSlot;
  std::string file;  // the image (no such slot) or the output (names a source)
  int slots = 0;
  int slot = 0;
  int user = 0;
  std::string fileName;
  int block = 0;
  int floppyBlocks = 0;
  std::int64_t floppySize = 0;
};

// The floppy size for a cylinder count (80 or 82).
std::int64_t FloppySizeForCylinders(int cylinders);

// Checks the request before anything is created and, when nothing stands in
// the way, writes the floppy. Returns the reasons that refuse it (a slot the
// image does not hold, files with blocks beyond what the floppy holds, each
// named, an output that names the image); nothing is written then. A file
// failure throws TIoFailure, an output that cannot be written (a directory, a
// device, a file the user may not write) before anything is read.
std::vector<TExtractRefusal> ExtractFloppy(const TExtractRequest& request);

// A floppy held in memory written as a floppy image of `floppySize` bytes:
// the system area (40960 bytes), then the data area's first bytes (E5h past
// its end). Refused as ExtractFloppy is, for files with blocks the floppy
// does not hold and for an output that names one of `sources` (the files the
// floppy was read from).
struct TFloppyWrite {
  std::string output;
  std::span<const std::uint8_t> systemArea;
  std::span<const std::uint8_t> dataArea;
  std::int64_t floppySize = 839680;
  std::vector<std::string> sources;
};
std::vector<TExtractRefusal> WriteFloppy(const TFloppyWrite& request);

}  // namespace morvane
