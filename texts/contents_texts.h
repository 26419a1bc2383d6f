#pragma once

// The words for what the disk reader found in a source: an MBR's geometry
// and diskette count, a boot record, a directory's verdict and summary, a
// range of slots; and what a row's source holds, for the "Содержимое"
// column and the file list of the window and the page.

#include <string>
#include <utility>
#include <vector>

#include "disk/boot_record_info.h"
#include "disk/directory.h"
#include "disk/mbr_info.h"
#include "image/reading/source_contents.h"
#include "model/image_plan.h"

namespace morvane {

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

// The few words of a row's cell for the part of the plan it holds:
// "CHS 498/16/63, 155 дискет", "дискета, адрес 0100h, 9 КиБ, запись верна"
// (the load address and the KiB the boot ROM reads), "3 файла, занято 20 КиБ,
// свободно 756 КиБ", after "изменена: " for a floppy changed and not saved
// yet. Empty for a row without a source. The start-address text is the one
// the contents were read with.
std::string ContentsSummaryText(const TSourceContents& contents, TPlanPartKind part,
                                const std::string& startAddressText);
// The file list's lines for a source without files (the MBR, a boot area,
// a source that could not be read): a field's name and its value.
// `summary` is the row's cell, shown whole where no field says more.
std::vector<std::pair<std::string, std::string>> ContentsFieldTexts(const TSourceContents& contents,
                                                                    const std::string& summary);

}  // namespace morvane
