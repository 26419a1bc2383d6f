#pragma once

// Writes an image onto a card in place and writes only what differs: each
// 1 MiB block of the image is compared with the card's block at the same
// offset, and of a block that differs the pages (4 KiB) from the first that
// differs to the last are written, so that a changed floppy slot of 785 KiB
// costs about its own size, not the two blocks it lies across. Once every
// block is compared, what was written is flushed to the card and read back
// from it (not from the system's cache) to be compared again. The card's
// bytes past the image's end are left as they are.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/block_devices.h"
#include "devices/card_device_checks.h"
#include "devices/device_file.h"
#include "disk/disk_layout.h"

namespace morvane {

inline constexpr std::int64_t kCardBlockSize = std::int64_t{1} << 20;
inline constexpr std::int64_t kCardPageSize = 4096;

enum class TCardWriteStage { kComparing, kFlushing, kVerifying, kDone };

struct TCardWriteCounts {
  std::int64_t imageSize = 0;
  std::int64_t compared = 0;  // bytes of the image compared with the card
  std::int64_t written = 0;   // bytes written because they differed
  std::int64_t verified = 0;  // written bytes read back and found right

  bool operator==(const TCardWriteCounts&) const = default;
};

// The card writer's only way to the front end: its progress after each block,
// and the user's request to stop, asked for before each block.
class TCardWriteSink {
 public:
  virtual ~TCardWriteSink() = default;
  virtual void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) = 0;
  virtual bool StopRequested() = 0;
};

struct TCardWriteResult {
  TCardWriteCounts counts;
  // Where a stop request ended the write, or kDone when it went through.
  // Stopped while comparing, the card holds the new image before byte
  // counts.compared and its old content from there on; stopped while
  // verifying, the whole image is written and flushed but not all read back.
  TCardWriteStage stoppedIn = TCardWriteStage::kDone;

  bool Stopped() const { return stoppedIn != TCardWriteStage::kDone; }
};

// A byte that read back other than it was written: the card did not keep
// it. Its values are the byte's place on the card, what was written there and
// what the card gave back.
class TCardVerifyFailure : public std::runtime_error {
 public:
  TCardVerifyFailure(std::int64_t offset, std::uint8_t written, std::uint8_t found);
  // The first byte of the written span that read back otherwise.
  std::int64_t Offset() const { return offset_; }
  // The 1 MiB block that holds it, counted from 0.
  std::int64_t Block() const { return offset_ / kCardBlockSize; }
  std::uint8_t Written() const { return written_; }
  std::uint8_t Found() const { return found_; }

 private:
  std::int64_t offset_;
  std::uint8_t written_;
  std::uint8_t found_;
};

// What a card write needs before the user is asked: the image and the card
// opened, the device as the system describes it and the partitions the image
// overwrites; or every reason not to write it.
struct TCardWritePlan {
  std::unique_ptr<TDeviceFile> image;
  std::int64_t imageSize = 0;
  std::optional<TBlockDevice> device;
  // Opened for writing and held exclusively, so that nothing mounts it until
  // the write; only when there is no problem.
  std::unique_ptr<TDeviceFile> card;
  // The kernel's count once the card is open, else the system's description.
  std::int64_t deviceSize = 0;
  std::vector<TBlockDevice> overwritten;
  std::vector<TCardProblem> problems;
  // The card size the image's MBR geometry describes (bytes 80h-83h); 0 when
  // it gives none. Larger than deviceSize is worth a warning: the disk driver
  // would look for cylinders the card does not have.
  std::int64_t mbrCardSize = 0;
  // The diskettes the image's MBR counts (bytes 84h-85h) when the count looks
  // prepared; 0 otherwise. More than the card holds is worth a warning too,
  // with a geometry or without: the disk driver would take diskette numbers
  // that lie past the card's end.
  int mbrDisketteCount = 0;

  bool Ready() const { return problems.empty(); }
  // The whole diskettes the card holds after its MBR and boot areas.
  int DiskettesCardHolds() const { return WholeSlotCount(deviceSize); }
  bool MbrDescribesALargerCard() const { return mbrCardSize > deviceSize; }
  bool MbrCountsMoreDiskettesThanTheCardHolds() const {
    return mbrDisketteCount > DiskettesCardHolds();
  }
};

// Opens the image, checks its size (kNotHddImage: only 41984 + N * 803840
// bytes, N from 0 to 255, is an image, so that no other file is written over
// the card's start), checks the device against the mounts and opens it for
// writing. The card is opened before the question, so that a user who may
// not write it learns so first (kAccessDenied, or kWriteProtected for a
// device that takes no writes); a device the kernel holds is kInUse, one
// that another program holds open kHeldOpen, and its true size is checked
// again (kTooSmall). Other file failures throw TIoFailure.
//
// The image is read from the one file opened here till the write's end, one
// whole version whatever a later save puts under its name. While another
// process changes the image (holds its TFileLock) it is kImageBeingChanged:
// the write would miss that change.
TCardWritePlan PrepareCardWrite(const std::string& imageName, const std::string& devicePath,
                                bool allowFixed);

// kImageBeingChanged when another process holds the image's lock now, looked
// at without waiting; nothing otherwise. The lock is let go at once: the
// write reads the file it opened, not the name.
std::optional<TCardProblem> ImageBeingChanged(const std::string& imageName);

// Writes the image's first imageSize bytes onto the card, which has at least
// as many. File failures throw TIoFailure, a failed read-back
// TCardVerifyFailure; a stop returns.
TCardWriteResult WriteCard(TDeviceFile& image, std::int64_t imageSize, TDeviceFile& card,
                           TCardWriteSink& sink);

}  // namespace morvane
