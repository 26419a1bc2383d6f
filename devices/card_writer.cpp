#include "devices/card_writer.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "devices/device_file.h"
#include "devices/mount_table.h"
#include "disk/disk_layout.h"
#include "platform/file_lock.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// The group that owns a device node: its members may write it. "disk" when
// the node cannot be looked at, as on most systems.
std::string NodeGroup(const std::string& devicePath) {
  struct stat status;
  if (::stat(devicePath.c_str(), &status) == 0) {
    if (const struct group* owner = ::getgrgid(status.st_gid)) return owner->gr_name;
  }
  return "disk";
}

// True when the device or one of its partitions is a swap area, as
// /proc/swaps lists them (a header line, then one area a line, its name
// first).
bool IsSwapArea(const TBlockDevice& device) {
  std::ifstream swaps("/proc/swaps");
  std::string line;
  std::getline(swaps, line);
  while (std::getline(swaps, line)) {
    const std::string name = line.substr(0, line.find_first_of(" \t"));
    struct stat status;
    if (::stat(name.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) continue;
    const TDeviceNumber number{major(status.st_rdev), minor(status.st_rdev)};
    if (number == device.number) return true;
    for (const TBlockDevice& partition : device.partitions) {
      if (number == partition.number) return true;
    }
  }
  return false;
}

// Whether the kernel itself holds a device that refused an exclusive open:
// a device-mapper or RAID device built on it, a swap area, a mount. When
// nothing of these does, another program holds it open (another write).
bool SystemHolds(const std::string& devicePath, const TBlockDevice& device) {
  if (!HoldersOf(device).empty() || IsSwapArea(device)) return true;
  for (const TBlockDevice& partition : device.partitions) {
    if (!HoldersOf(partition).empty()) return true;
  }
  return !CheckCardDevice(devicePath, 0, true, ReadMountTable()).problems.empty();
}

// The device's read-only flag as the kernel has it now: the lock switch may
// have moved since the device was described.
bool ReadOnlyNow(const TBlockDevice& device) {
  const std::optional<TBlockDevice> now = DescribeBlockDevice(device.number);
  return now && now->readOnly;
}

// Part of the card to write: the bytes of one block from the first page that
// differs to the last.
struct TCardSpan {
  std::int64_t offset;
  std::int64_t length;
};

// The image's and the card's block at one offset: 1 MiB, or what is left of
// the image.
class TBlockPair {
 public:
  TBlockPair()
      : image_(static_cast<std::size_t>(kCardBlockSize)),
        card_(static_cast<std::size_t>(kCardBlockSize)) {}

  // Reads both blocks at the offset (a whole number of blocks) and returns
  // the span that differs, of length 0 when none does.
  TCardSpan ReadAndCompare(TDeviceFile& image, TDeviceFile& card, std::int64_t offset,
                           std::int64_t imageSize) {
    Read(image, card, offset,
         static_cast<std::size_t>(std::min(kCardBlockSize, imageSize - offset)));
    if (Same(0, length_)) return {offset, 0};
    // From the page of the first difference to the end of the page of the
    // last: the card takes whole pages whatever is written.
    constexpr auto kPage = static_cast<std::size_t>(kCardPageSize);
    std::size_t first = 0;
    while (Same(first, std::min(kPage, length_ - first))) first += kPage;
    std::size_t end = (length_ + kPage - 1) / kPage * kPage;
    while (Same(end - kPage, std::min(kPage, length_ - (end - kPage)))) end -= kPage;
    end = std::min(end, length_);
    return {offset + static_cast<std::int64_t>(first), static_cast<std::int64_t>(end - first)};
  }

  // Reads the span of both again; throws at the first byte that differs.
  void ReadAndMatch(TDeviceFile& image, TDeviceFile& card, const TCardSpan& span) {
    Read(image, card, span.offset, static_cast<std::size_t>(span.length));
    if (Same(0, length_)) return;
    std::size_t at = 0;
    while (image_[at] == card_[at]) ++at;
    throw TCardVerifyFailure(span.offset + static_cast<std::int64_t>(at),
                             std::to_integer<std::uint8_t>(image_[at]),
                             std::to_integer<std::uint8_t>(card_[at]));
  }

  // The image's bytes of a span within the block last read.
  std::span<const std::byte> ImageBytes(std::int64_t blockOffset, const TCardSpan& span) const {
    return std::span<const std::byte>(image_).subspan(
        static_cast<std::size_t>(span.offset - blockOffset), static_cast<std::size_t>(span.length));
  }

 private:
  void Read(TDeviceFile& image, TDeviceFile& card, std::int64_t offset, std::size_t length) {
    length_ = length;
    image.ReadAt(offset, std::span<std::byte>(image_.data(), length_));
    card.ReadAt(offset, std::span<std::byte>(card_.data(), length_));
  }
  // memcmp: the comparison of every block of the image must cost little
  // next to reading it.
  bool Same(std::size_t from, std::size_t count) const {
    return std::memcmp(image_.data() + from, card_.data() + from, count) == 0;
  }

  std::vector<std::byte> image_;
  std::vector<std::byte> card_;
  std::size_t length_ = 0;
};

}  // namespace

// The front ends word it from its values; what() only names it.
TCardVerifyFailure::TCardVerifyFailure(std::int64_t offset, std::uint8_t written,
                                       std::uint8_t found)
    : std::runtime_error("card read-back mismatch at byte " + std::to_string(offset)),
      offset_(offset),
      written_(written),
      found_(found) {}

std::optional<TCardProblem> ImageBeingChanged(const std::string& imageName) {
  try {
    const TFileLock lock(imageName, {kNoLockWait, {}});
  } catch (const TIoFailure& failure) {
    if (failure.Code() != kErrLocked) throw;
    return TCardProblem{.kind = TCardProblemKind::kImageBeingChanged,
                        .part = imageName,
                        .holder = {},
                        .mountPoint = {},
                        .systemError = 0,
                        .group = {},
                        .fileKind = TFileKind::kOther,
                        .lockHolder = FileLockHolder(imageName)};
  }
  return std::nullopt;
}

TCardWritePlan PrepareCardWrite(const std::string& imageName, const std::string& devicePath,
                                bool allowFixed) {
  TCardWritePlan plan;
  if (std::optional<TCardProblem> changing = ImageBeingChanged(imageName)) {
    plan.problems.push_back(std::move(*changing));
  }
  plan.image = std::make_unique<TDeviceFile>(imageName, TDeviceAccess::kRead);
  plan.imageSize = plan.image->Size();
  if (!IsHddImageSize(plan.imageSize)) {
    plan.problems.push_back({TCardProblemKind::kNotHddImage, imageName, {}, {}, {}, {}});
  }
  TCardDeviceCheck check =
      CheckCardDevice(devicePath, plan.imageSize, allowFixed, ReadMountTable());
  plan.device = std::move(check.device);
  plan.problems.insert(plan.problems.end(), check.problems.begin(), check.problems.end());
  if (plan.device) plan.deviceSize = plan.device->size;
  if (!plan.Ready()) return plan;

  try {
    plan.card = std::make_unique<TDeviceFile>(devicePath, TDeviceAccess::kWriteExclusive);
  } catch (const TIoFailure& failure) {
    // The kernel refuses to open a read-only device for writing with
    // EACCES, as it does a user without the permission; the device's own
    // flag tells the two apart.
    if (failure.SystemError() == EROFS ||
        (failure.Code() == kErrAccessDenied && ReadOnlyNow(*plan.device))) {
      plan.problems.push_back({TCardProblemKind::kWriteProtected, devicePath, {}, {}, {}, {}});
    } else if (failure.Code() == kErrAccessDenied) {
      plan.problems.push_back(
          {TCardProblemKind::kAccessDenied, devicePath, {}, {}, {}, NodeGroup(devicePath)});
    } else if (failure.SystemError() == EBUSY) {
      const TCardProblemKind kind = SystemHolds(devicePath, *plan.device)
                                        ? TCardProblemKind::kInUse
                                        : TCardProblemKind::kHeldOpen;
      plan.problems.push_back({kind, devicePath, {}, {}, {}, {}});
    } else {
      throw;
    }
    return plan;
  }
  plan.deviceSize = plan.card->Size();
  if (plan.deviceSize < plan.imageSize) {
    plan.problems.push_back({TCardProblemKind::kTooSmall, devicePath, {}, {}, {}, {}});
    plan.card.reset();
    return plan;
  }
  plan.overwritten = PartitionsOverwritten(*plan.device, plan.imageSize);
  return plan;
}

TCardWriteResult WriteCard(TDeviceFile& image, std::int64_t imageSize, TDeviceFile& card,
                           TCardWriteSink& sink) {
  TCardWriteResult result;
  TCardWriteCounts& counts = result.counts;
  counts.imageSize = imageSize;
  TBlockPair blocks;
  // Places only: the image's bytes are read again for the read-back rather
  // than kept, which for a full write would be the whole image.
  std::vector<TCardSpan> written;

  sink.Progress(TCardWriteStage::kComparing, counts);
  for (std::int64_t offset = 0; offset < imageSize; offset += kCardBlockSize) {
    if (sink.StopRequested()) {
      result.stoppedIn = TCardWriteStage::kComparing;
      break;
    }
    const TCardSpan differing = blocks.ReadAndCompare(image, card, offset, imageSize);
    if (differing.length > 0) {
      card.WriteAt(differing.offset, blocks.ImageBytes(offset, differing));
      written.push_back(differing);
      counts.written += differing.length;
    }
    counts.compared += std::min(kCardBlockSize, imageSize - offset);
    sink.Progress(TCardWriteStage::kComparing, counts);
  }

  // What was written goes onto the card after a stop too, so that the card
  // holds what the report says.
  sink.Progress(TCardWriteStage::kFlushing, counts);
  card.Flush();
  if (result.Stopped()) return result;
  card.ForgetCache();

  sink.Progress(TCardWriteStage::kVerifying, counts);
  for (const TCardSpan& span : written) {
    if (sink.StopRequested()) {
      result.stoppedIn = TCardWriteStage::kVerifying;
      return result;
    }
    blocks.ReadAndMatch(image, card, span);
    counts.verified += span.length;
    sink.Progress(TCardWriteStage::kVerifying, counts);
  }
  sink.Progress(TCardWriteStage::kDone, counts);
  return result;
}

}  // namespace morvane
