#pragma once

// What an image holds, as far as its bytes tell:
//   size      41984 + N * 803840 bytes for N FDD slots, or a size that fits no N
//   boot area bytes 1024 to 41983: a generated OS boot area (boot record
//             matching the template, byte 21 = 87h, bytes 32 to 127 zero) with
//             its start address, OS size in KiB and checksum; or, failing any
//             of these, a floppy's system area copied as it was
//   slots     each empty (all E5h) or holding data
// The image is read front to back in blocks; it is never held whole.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_messages.h"

namespace morvane::cli {

struct TBootAreaReport {
  bool recordMatchesTemplate = false;
  bool generatedOsArea = false;
  std::uint8_t startHighByte = 0;      // byte 1
  std::uint8_t startHighByteCopy = 0;  // byte 3
  std::uint8_t osSizeKiB = 0;          // byte 4
  std::uint8_t dsmLowByte = 0;         // byte 21
  std::uint8_t checksum = 0;           // byte 31
  std::uint8_t expectedChecksum = 0;   // bytes 0 to 30 plus 66h, modulo 256
  bool headerGapZero = false;          // bytes 32 to 127 all zero
};

struct TSlotReport {
  bool empty = false;
  // The length of the slot up to its last byte that is not E5h.
  std::int64_t dataLength = 0;
};

struct TImageReport {
  std::int64_t size = 0;
  std::int64_t wholeSlots = 0;
  std::int64_t bytesOver = 0;  // after the last whole slot; 0 when the size fits
  TBootAreaReport bootArea;
  std::vector<TSlotReport> slots;
};

// Reads the image; an image shorter than 41984 bytes is refused (Refusal),
// a file that cannot be read throws IoFailure.
TImageReport InspectImage(const std::string& fullName);

std::string FormatImageReport(const std::string& name, const TImageReport& report);

// Writes the report of the image to `out`; returns the exit status.
int RunInspect(const TInspectOptions& options, TFailurePlace& place, std::ostream& out);

}  // namespace morvane::cli
