#include "disk/disk_catalog.h"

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

TImageCatalog ReadImageCatalog(TDiskReader& image) {
  TImageCatalog catalog;
  catalog.size = image.Size();
  catalog.slotCount = WholeSlotCount(catalog.size);
  catalog.bytesOver =
      catalog.size > kFirstSlotOffset ? catalog.size - HddImageSize(catalog.slotCount) : 0;
  catalog.mbr = ReadMbr(image);
  catalog.bootRecord = ReadBootRecord(image, kMbrAreaSize);
  const int slotBlocks = BlocksInDataArea(kSlotSize);
  for (int slot = 1; slot <= catalog.slotCount; ++slot) {
    catalog.slots.push_back(ReadDirectory(image, SlotOffset(slot), slotBlocks));
  }
  return catalog;
}

}  // namespace morvane
