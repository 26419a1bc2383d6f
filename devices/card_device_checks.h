#pragma once

// The checks a device passes before a card image is written to it. They read
// the system's description of the device and the mount table and open
// nothing for writing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/block_devices.h"
#include "devices/mount_table.h"
#include "platform/io_failure.h"

namespace morvane {

enum class TCardProblemKind {
  kNotFound,        // nothing of that name; `systemError` holds the system's reason
  kNotBlockDevice,  // `fileKind`: a regular file, a character device, ...
  kUnknownDevice,   // a block device node the system does not describe
  kMounted,         // `part` (the device or one of its partitions) is mounted on `mountPoint`
  kHoldsRoot,       // `part` holds the root file system, directly or through `holder`
  kHolderMounted,   // `part` carries `holder` (device-mapper, RAID), mounted on `mountPoint`
  kTooSmall,        // the device has fewer bytes than the image
  kNotRemovable,    // a fixed disk, refused unless fixed disks are allowed
  kAccessDenied,    // the user may not open the device for writing; `group` owns the node
  kInUse,           // the kernel holds the device: mounted, swap, RAID or LVM
  kHeldOpen,        // another program holds the device open exclusively
  kWriteProtected,  // the device takes no writes (a card's lock switch, a read-only loop)
  kNotHddImage,     // `part` (the image) has no hard-disk image's size
  // Another process is changing `part` (the image), `lockHolder` holding its
  // lock (pid 0 when the system does not tell).
  kImageBeingChanged,
};

struct TCardProblem {
  TCardProblemKind kind;
  std::string part;
  std::string holder;
  std::string mountPoint;
  int systemError = 0;
  std::string group;
  TFileKind fileKind = TFileKind::kOther;
  TLockHolder lockHolder = {};

  bool operator==(const TCardProblem&) const = default;
};

struct TCardDeviceCheck {
  std::optional<TBlockDevice> device;  // as the system describes it, when it is a block device
  std::vector<TCardProblem> problems;  // every reason to refuse

  bool Passed() const { return device.has_value() && problems.empty(); }
};

// Checks the device named by path (a node such as /dev/sdb, or a link to
// one) for an image of imageSize bytes against the given mounts.
TCardDeviceCheck CheckCardDevice(const std::string& path, std::int64_t imageSize, bool allowFixed,
                                 const std::vector<TMountEntry>& mounts);

// What the system has mounted on the disk: on it, on its partitions and on
// what they carry (device-mapper, RAID), as kMounted, kHoldsRoot and
// kHolderMounted problems. A disk with any holds a mounted file system, the
// system's own disk among them.
std::vector<TCardProblem> MountedParts(const TBlockDevice& disk,
                                       const std::vector<TMountEntry>& mounts);

// The device's partitions that begin within the image's bytes; writing the
// image replaces them (and the partition table, in the first bytes).
std::vector<TBlockDevice> PartitionsOverwritten(const TBlockDevice& device, std::int64_t imageSize);

}  // namespace morvane
