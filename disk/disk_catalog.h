#pragma once

// A look inside a whole floppy image or hard-disk image, read part by part:
// the MBR's six bytes, a boot record's 32 and each directory's 4096, so that
// an image of 255 slots costs about 1 MB of reading, whatever its size.

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/boot_record_info.h"
#include "disk/directory.h"
#include "disk/mbr_info.h"

namespace morvane {

class TDiskReader;

struct TFloppyCatalog {
  std::int64_t size = 0;
  // The record of its system area, when the image holds one (40960 bytes).
  std::optional<TBootRecordInfo> bootRecord;
  // The blocks its data area holds (390 for 839680 bytes, 380 for 819200).
  int mediumBlocks = 0;
  // Its directory, when the data area holds one.
  std::optional<TDirectory> directory;
};

struct TImageCatalog {
  std::int64_t size = 0;
  int slotCount = 0;           // whole slots
  std::int64_t bytesOver = 0;  // after the last whole slot
  TMbrInfo mbr;
  TBootRecordInfo bootRecord;  // of the boot area
  std::vector<TDirectory> slots;
};

TFloppyCatalog ReadFloppyCatalog(TDiskReader& floppy);
// The image must hold the MBR area and the boot area (41984 bytes).
TImageCatalog ReadImageCatalog(TDiskReader& image);

}  // namespace morvane
