/*
 * Collects the reasons against writing to a device instead of stopping at the first.
 * CheckCardDevice follows the path to a device number, has it described and then gathers problems;
 * a path that leads to no described block device ends the check early, as nothing more can be
 * asked of it. The in-use tests compare device numbers, not names, so a mount is found whatever
 * path it was made from. The caller supplies the mount table, and the answer is as old as that
 * table.
 */
#include "devices/card_device_checks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_kind.h"

namespace morvane {
namespace {

// A mount with the device numbers it stands on: the number it reports, and
// the number of its source when that names a block device (btrfs reports an
// anonymous number of its own).
struct TMountOnDevice {
  // Points into the caller's mount list, which must outlive this value.
  const TMountEntry* entry;
  TDeviceNumber reported;
  std::optional<TDeviceNumber> source;

  bool On(const TDeviceNumber& number) const {
    // Major 0 marks a file system without a block device number of its own, so it is never
    // matched. A btrfs mount reporting 0:45 from a source numbered 8:17 is still found on 8:17
    // through its source.
    return (reported.major != 0 && reported == number) || (source && *source == number);
  }
};

std::vector<TMountOnDevice> MountsOnDevices(const std::vector<TMountEntry>& mounts) {
  std::vector<TMountOnDevice> onDevices;
  for (const TMountEntry& entry : mounts) {
    TMountOnDevice mount{&entry, {entry.major, entry.minor}, std::nullopt};
    struct stat status;
    // Sources such as "tmpfs" name no path and are left without a number. stat follows links, so a
    // /dev/mapper name gives the number of the device behind it.
    if (entry.source.starts_with('/') && ::stat(entry.source.c_str(), &status) == 0 &&
        S_ISBLK(status.st_mode)) {
      mount.source = TDeviceNumber{major(status.st_rdev), minor(status.st_rdev)};
    }
    onDevices.push_back(mount);
  }
  return onDevices;
}

void CheckInUse(const TBlockDevice& part, const std::vector<TMountOnDevice>& mounts,
                std::vector<TCardProblem>& problems) {
  for (const TMountOnDevice& mount : mounts) {
    if (!mount.On(part.number)) continue;
    if (mount.entry->mountPoint == "/") {
      problems.push_back({TCardProblemKind::kHoldsRoot, part.node, {}, "/", {}, {}});
    } else {
      problems.push_back(
          {TCardProblemKind::kMounted, part.node, {}, mount.entry->mountPoint, {}, {}});
    }
  }
  for (const TBlockDevice& holder : HoldersOf(part)) {
    // A holder that is not mounted adds no problem here.
    for (const TMountOnDevice& mount : mounts) {
      if (!mount.On(holder.number)) continue;
      const bool root = mount.entry->mountPoint == "/";
      problems.push_back({root ? TCardProblemKind::kHoldsRoot : TCardProblemKind::kHolderMounted,
                          part.node,
                          holder.node,
                          mount.entry->mountPoint,
                          {},
                          {}});
    }
  }
}

}  // namespace

TCardDeviceCheck CheckCardDevice(const std::string& path, std::int64_t imageSize, bool allowFixed,
                                 const std::vector<TMountEntry>& mounts) {
  TCardDeviceCheck check;
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    check.problems.push_back({TCardProblemKind::kNotFound, path, {}, {}, errno, {}});
    return check;
  }
  if (!S_ISBLK(status.st_mode)) {
    check.problems.push_back({.kind = TCardProblemKind::kNotBlockDevice,
                              .part = path,
                              .holder = {},
                              .mountPoint = {},
                              .systemError = 0,
                              .group = {},
                              .fileKind = FileKindOfMode(status.st_mode)});
    return check;
  }
  check.device = DescribeBlockDevice({major(status.st_rdev), minor(status.st_rdev)});
  if (!check.device) {
    check.problems.push_back({TCardProblemKind::kUnknownDevice, path, {}, {}, {}, {}});
    return check;
  }
  const TBlockDevice& device = *check.device;
  // This assignment replaces the list, so checks that add problems have to come after it.
  check.problems = MountedParts(device, mounts);
  // An imageSize of 0 never fails here, which SystemHolds uses when it asks about mounts.
  if (device.size < imageSize) {
    check.problems.push_back({TCardProblemKind::kTooSmall, device.node, {}, {}, {}, {}});
  }
  if (device.readOnly) {
    check.problems.push_back({TCardProblemKind::kWriteProtected, device.node, {}, {}, {}, {}});
  }
  if (!device.removable && !allowFixed) {
    check.problems.push_back({TCardProblemKind::kNotRemovable, device.node, {}, {}, {}, {}});
  }
  return check;
}

std::vector<TCardProblem> MountedParts(const TBlockDevice& disk,
                                       const std::vector<TMountEntry>& mounts) {
  std::vector<TCardProblem> problems;
  const std::vector<TMountOnDevice> onDevices = MountsOnDevices(mounts);
  CheckInUse(disk, onDevices, problems);
  for (const TBlockDevice& partition : disk.partitions) CheckInUse(partition, onDevices, problems);
  return problems;
}

std::vector<TBlockDevice> PartitionsOverwritten(const TBlockDevice& device,
                                                std::int64_t imageSize) {
  std::vector<TBlockDevice> overwritten;
  for (const TBlockDevice& partition : device.partitions) {
    // A partition starting at byte 1048576 counts for an image of 1048577 bytes but not for one of
    // 1048576, whose last byte is 1048575. Where the partition ends does not matter.
    if (partition.start < imageSize) overwritten.push_back(partition);
  }
  return overwritten;
}

}  // namespace morvane
