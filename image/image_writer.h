#pragma once

// The hard-disk image, 41984 + N * 803840 bytes for N FDD images:
//   offset 0                        1024 bytes    MBR area: bytes 0..1023 of the MBR source
//   offset 1024                     40960 bytes   boot area: bytes 0..40959 of a floppy boot
//                                                 source, or the OS boot area (boot_record.h)
//   offset 41984 + (k-1) * 803840   803840 bytes  slot k: the k-th FDD image from its byte
//                                                 40960 on, at most 803840 bytes, then 0xE5
// An FDD image's first 40960 bytes are its system area (8 reserved tracks of
// 40 records of 128 bytes); a slot holds 157 such tracks. A row taken from an
// existing image gives that image's area as it is: its MBR area, its boot
// area, or one of its slots whole.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/progress_sink.h"

namespace morvane {

class OutputFile;
class TSourceTable;
struct TSourceRow;

inline constexpr char kStatusWriting[] = "Запись файла...";
inline constexpr char kStatusWritten[] = "Файл записан.";

// A save that the program refuses for a reason of its own (not a file
// failure); its text is shown as a notice.
class SaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the image of the table into the output, which it leaves open and
// uncommitted: the status "Запись файла..." and the progress of each area. A
// source yields exactly the bytes of its area: an FDD image that says it is
// shorter than its system area fails with "Read beyond end of file" before it
// is read, and a slot takes at most 803840 bytes of its image.
void WriteHddImageContent(TSourceTable& table, OutputFile& output,
                          const std::string& startAddressText, ProgressSink& sink);

// The end of a complete save: the status "Файл записан.", the progress back
// at 0, Modified cleared.
void FinishSave(TSourceTable& table, ProgressSink& sink);

// The rows that read their bytes from an image under outputName: a save to
// that name replaces their image. Taken before the save begins.
std::vector<int> RowsReadingFrom(const TSourceTable& table, const std::string& outputName);
// Once the new image has replaced the old one, each of those rows finds its
// bytes at its own place in the new one: MBR area, boot area, or the slot
// of its row.
void PointAtNewImage(TSourceTable& table, const std::vector<int>& rows,
                     const std::string& outputName);

// Writes the image of the table under outputName and clears Modified. The
// image goes to a temporary file first and replaces outputName only when it
// is complete: on failure (IoFailure, or SaveRefused when the OS file grew
// past its limit) nothing of it remains and an earlier file of that name,
// which may be one of the sources, is left exactly as it was. Rows that took
// their bytes from an earlier image under outputName point afterwards at
// their own places in the new one, so that a later save reads the right bytes.
void WriteHddImage(TSourceTable& table, const std::string& outputName,
                   const std::string& startAddressText, ProgressSink& sink);

}  // namespace morvane
