#include "disk/disk_catalog.h"

#include <algorithm>

#include "disk/disk_layout.h"
#include "disk/disk_reader.h"

namespace morvane {

TFloppyCatalog ReadFloppyCatalog(TDiskReader& floppy) {
  TFloppyCatalog catalog;
  catalog.size = floppy.Size();
  if (catalog.size >= kSystemAreaSize) catalog.bootRecord = ReadBootRecord(floppy, 0);
  catalog.mediumBlocks = BlocksInDataArea(catalog.size - kSystemAreaSize);
  catalog.directory =
      ReadDataAreaDirectory(floppy, kSystemAreaSize, catalog.size - kSystemAreaSize);
  return catalog;
}

TImageCatalog ReadImageHead(TDiskReader& image) {
  TImageCatalog catalog;
  catalog.size = image.Size();
  catalog.slotCount = WholeSlotCount(catalog.size);
  catalog.bytesOver =
      catalog.size > kFirstSlotOffset ? catalog.size - HddImageSize(catalog.slotCount) : 0;
  catalog.mbr = ReadMbr(image);
  catalog.bootRecord = ReadBootRecord(image, kMbrAreaSize);
  catalog.slotsRead = std::min(catalog.slotCount, kMaxSlotCount);
  // Up to 255 slots every one is listed, those beyond the diskette count
  // too; past them lies a card or a file that is no image, whose own MBR
  // tells how far its diskettes go.
  if (catalog.slotCount > kMaxSlotCount && catalog.mbr.LooksPrepared()) {
    catalog.slotsRead = std::min<int>(catalog.slotsRead, catalog.mbr.disketteCount);
  }
  // The slots' directories are read next, one after the other: asked for
  // all at once, they come off the disk together.
  for (int slot = 1; slot <= catalog.slotsRead; ++slot) {
    image.WillRead(SlotOffset(slot), static_cast<std::int64_t>(kDirectorySize));
  }
  return catalog;
}

TDirectory ReadImageSlot(TDiskReader& image, int slot) {
  return ReadDirectory(image, SlotOffset(slot), BlocksInDataArea(kSlotSize));
}

TImageCatalog ReadImageCatalog(TDiskReader& image) {
  TImageCatalog catalog = ReadImageHead(image);
  for (int slot = 1; slot <= catalog.slotsRead; ++slot) {
    catalog.slots.push_back(ReadImageSlot(image, slot));
  }
  return catalog;
}

}  // namespace morvane
