#pragma once

// The hard-disk image, 41984 + N * 803840 bytes for N FDD images:
//   offset 0                        1024 bytes    MBR area: bytes 0..1023 of the MBR source
//   offset 1024                     40960 bytes   boot area: bytes 0..40959 of a floppy boot
//                                                 source, or the OS boot area (boot_area.h)
//   offset 41984 + (k-1) * 803840   803840 bytes  slot k: the k-th FDD image from its byte
//                                                 40960 on, at most 803840 bytes, then 0xE5
// An FDD image's first 40960 bytes are its system area (8 reserved tracks of
// 40 records of 128 bytes); a slot holds 157 such tracks. A source taken from an
// existing image gives that image's area as it is: its MBR area, its boot
// area, or one of its slots whole.

#include <functional>
#include <string>
#include <vector>

#include "disk/disk_layout.h"
#include "image/writing/image_layout.h"
#include "image/writing/progress_sink.h"
#include "image/writing/save_refused.h"
#include "model/image_plan.h"
#include "platform/file_lock.h"

namespace morvane {

// The list file's name for this save; empty when no list is written (not
// asked for, or its name is the image's own, see FddListWouldReplaceImage).
std::string SaveListName(const std::string& outputName, const TImagePlan& plan);

// Told the moment a new image has taken its name, with the parts that read
// from it from then on (TSavedImage::partsInImage).
using TImageInPlace = std::function<void(const std::vector<TPlanPart>&)>;

// What a save did besides writing the image.
struct TSavedImage {
  // The list asked for but not written because its name is the image's own.
  std::string listNotWritten;
  // The sources whose bytes are now the new image's areas: those that read
  // from the file it replaced, and the changed floppies. A later save reads
  // them from their places in the new image (PartOrigin).
  std::vector<TPlanPart> partsInImage;
};

// Writes the image of the plan under outputName and, when its options ask,
// the list file beside it; shows kWritten only when everything was written.
//
// Both output names are checked before anything is created: an image name
// that cannot be written (a directory, device, FIFO or socket under it, a
// file the user may not write, a missing directory) throws that TIoFailure; a
// list name that names one of the sources or cannot be written throws
// TSaveRefused. The image and the list then go to temporary files; only when
// both are complete and flushed to the disk is the image put in place, then
// the list. On any failure before that nothing of them remains and earlier
// files of those names, which may be sources, are left exactly as they were.
//
// A save over the image the plan's areas come from starts, where the file
// system shares blocks (XFS with reflink, btrfs), from a clone of that image:
// an area it holds in the same place is not read, and of the others only the
// pages that differ are written, so that a change of a few slots costs those
// slots. Elsewhere every byte is written. The clone is the temporary file:
// the promise above holds the same.
//
// A source yields exactly the bytes of its area: an FDD image that says it
// is shorter than its system area fails with "Read beyond end of file"
// before it is read, and a slot takes at most 803840 bytes of its image. The
// plan's diskette count, when it gives one, goes into bytes 84h-85h of the
// MBR area.
// `imageInPlace` is told the moment the image has taken its name, before the
// list does: from then on the sources it names read from the new image, even
// when the list's rename fails after.
//
// The file that outputName holds is locked (TFileLock, waiting as lockWait
// says) before anything is checked or read, and stays locked until the image
// and the list have taken their names: the areas the plan takes from the
// image it replaces are read under the lock, so a change that another process
// makes in that image is either in them or waits for the new image. A lock
// that another process keeps past the wait throws kErrLocked's TIoFailure
// with nothing created.
TSavedImage WriteHddImage(const TImagePlan& plan, const std::string& outputName,
                          TProgressSink& sink, const TImageInPlace& imageInPlace = {},
                          const TLockWait& lockWait = {});

// The save of a front end that puts the image together itself from its
// layout (the page, whose image is made of the browser's files): the same
// checks of the names, the same list and the same order as WriteHddImage,
// but no byte of the image is written here: `putImage` is given the layout
// (HddImageLayout) and makes the file of outputName before it returns. No
// lock is taken: nothing else changes the front end's files.
TSavedImage PutHddImage(const TImagePlan& plan, const std::string& outputName, TProgressSink& sink,
                        const std::function<void(const std::vector<TImagePiece>&)>& putImage,
                        const TImageInPlace& imageInPlace = {});

}  // namespace morvane
