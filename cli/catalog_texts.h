#pragma once

// Short English texts of what the disk reader found, one line each, for a
// report line or a table cell. The verdicts on a directory are the
// program's own texts ("damaged", "not a МикроДос directory").

#include <string>

#include "disk/boot_record_info.h"
#include "disk/directory.h"
#include "disk/field_texts.h"
#include "disk/mbr_info.h"

namespace morvane::cli {

// "63 sectors per track, 16 heads, 498 cylinders: 256929792 bytes"
std::string GeometryText(const TMbrInfo& mbr);
// "155 diskettes, reached by an image of 124637184 bytes", or, for a count
// of 0 or FFFFh, "0000h diskettes: not a prepared card".
std::string DisketteCountText(const TMbrInfo& mbr);
// "2671 diskettes by the geometry", or why the geometry gives no capacity.
std::string CapacityText(const TMbrInfo& mbr);
// "matches the template, checksum F7h right" and the like.
std::string BootRecordText(const TBootRecordInfo& record);
// "9 KiB, the system gets 9088 bytes", or "E5h: the boot ROM gives up".
std::string KibReadText(const TBootRecordInfo& record);
// For a floppy of fewer blocks than the 392 МикроДос counts on every
// floppy: that it shows more free space than there is and may write past
// the image's end; empty for a floppy of 392 blocks or more.
std::string MicroDosBlocksNote(int mediumBlocks);
// "good", "damaged" or "not a МикроДос directory".
std::string HealthText(TDirectoryHealth health);
// "3 files, 54 KiB used, 726 KiB free", preceded by "damaged: " for a
// damaged directory; "not a МикроДос directory" alone for that verdict.
std::string DirectorySummaryText(const TDirectory& directory);
// "slot 7", or "slots 7 to 12".
std::string SlotRangeText(int first, int last);

}  // namespace morvane::cli
