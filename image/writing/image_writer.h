#pragma once

// The hard-disk image, 41984 + N * 803840 bytes for N FDD images:
//   offset 0                        1024 bytes    MBR area: bytes 0..1023 of the MBR source
//   offset 1024                     40960 bytes   boot area: bytes 0..40959 of a floppy boot
//                                                 source, or the OS boot area (boot_area.h)
//   offset 41984 + (k-1) * 803840   803840 bytes  slot k: the k-th FDD image from its byte
//                                                 40960 on, at most 803840 bytes, then 0xE5
// An FDD image's first 40960 bytes are its system area (8 reserved tracks of
// 40 records of 128 bytes); a slot holds 157 such tracks. A row taken from an
// existing image gives that image's area as it is: its MBR area, its boot
// area, or one of its slots whole.

#include <cstdint>
#include <optional>
#include <string>

#include "disk/disk_layout.h"
#include "image/writing/progress_sink.h"
#include "image/writing/save_refused.h"

namespace morvane {

class TSourceTable;

inline constexpr char kStatusWriting[] = "Запись файла...";
inline constexpr char kStatusWritten[] = "Файл записан.";

struct TListOptions {
  bool writeList = true;  // "Сохранить Список FDD"
  bool namesOnly = true;  // "Только имя файла FDD"
};

// What a save changes in the sources' bytes: bytes 84h-85h of the MBR area
// take the diskette count when one is given; nothing else changes.
struct TImageOptions {
  std::optional<std::uint16_t> disketteCount;
};

// The list file's name for this save; empty when no list is written (not
// asked for, or its name is the image's own, see FddListWouldReplaceImage).
std::string SaveListName(const std::string& outputName, const TSourceTable& table,
                         const TListOptions& listOptions);

// Writes the image of the table under outputName and, when asked, the list
// file beside it; shows "Файл записан." and clears Modified only when
// everything was written.
//
// Both output names are checked before anything is created: an image name
// that cannot be written (a directory, device, FIFO or socket under it, a
// file the user may not write, a missing directory) throws that TIoFailure; a
// list name that names one of the sources or cannot be written throws
// TSaveRefused. The image and the list then go to temporary files; only when
// both are complete and flushed to the disk is the image put in place, then
// the list. On any failure
// before that nothing of them remains and earlier files of those names,
// which may be sources, are left exactly as they were. Rows that took their
// bytes from an earlier image under outputName point afterwards at their own
// places in the new one, so that a later save reads the right bytes.
//
// A source yields exactly the bytes of its area: an FDD image that says it
// is shorter than its system area fails with "Read beyond end of file"
// before it is read, and a slot takes at most 803840 bytes of its image.
// Returns a notice when the list was not written because its name is the
// image's own. imageOptions may set the MBR area's diskette count.
std::optional<std::string> WriteHddImage(TSourceTable& table, const std::string& outputName,
                                         const std::string& startAddressText,
                                         const TListOptions& listOptions, TProgressSink& sink,
                                         const TImageOptions& imageOptions = {});

}  // namespace morvane
