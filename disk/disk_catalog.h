#pragma once

// A look inside a whole floppy image or hard-disk image, read part by part:
// the MBR's six bytes, a boot record's 32 and each directory's 4096, so that
// an image of 255 slots costs about 1 MB of reading, whatever its size. A
// larger file or a card is read no further than 255 slots (or its MBR's
// diskette count, when that is fewer), so that the reading and the memory
// stay the same however large it is.

#include <cstdint>
#include <functional>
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
  // The slots whose directories are read, 1 to slotsRead: every whole slot
  // up to 255; past 255 slots, those the MBR's diskette count names when it
  // names fewer.
  int slotsRead = 0;
  // Their directories; left empty by ReadImageHead.
  std::vector<TDirectory> slots;

  // The whole slots left unread.
  int SlotsNotRead() const { return slotCount - slotsRead; }
};

TFloppyCatalog ReadFloppyCatalog(TDiskReader& floppy);
// The image must hold the MBR area and the boot area (41984 bytes).
TImageCatalog ReadImageCatalog(TDiskReader& image);
// The same without the slots' directories, which ReadImageSlot then reads one
// at a time, so that a report holds no more than one of them (the system is
// asked to read them all ahead).
TImageCatalog ReadImageHead(TDiskReader& image);
TDirectory ReadImageSlot(TDiskReader& image, int slot);

}  // namespace morvane
