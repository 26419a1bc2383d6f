#pragma once

// The block devices of this system as the kernel describes them, found with
// libudev. Where no udev daemon keeps its database (a container, a minimal
// system) the model, size and removable flag come from the sysfs attributes
// that libudev reads all the same.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct TDeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;

  bool operator==(const TDeviceNumber&) const = default;
};

struct TBlockDevice {
  std::string node;  // "/dev/sdb"
  std::string name;  // the kernel's name, "sdb"
  TDeviceNumber number;
  bool isPartition = false;
  // Vendor and model as the device reports them ("Generic STORAGE DEVICE"),
  // an SD card's name, or the backing file of a loop device; empty when
  // nothing tells.
  std::string model;
  std::int64_t size = 0;   // bytes
  std::int64_t start = 0;  // a partition's first byte on its disk
  // A disk whose medium can be taken out (a card reader's slot, a USB stick)
  // or an SD card. A partition has its disk's flag.
  bool removable = false;
  // The kernel takes no writes: an SD card's lock switch, a loop device set
  // up read-only.
  bool readOnly = false;
  // A whole disk's partitions, in the kernel's order.
  std::vector<TBlockDevice> partitions;
};

// Every whole disk of the system with its partitions, in the kernel's order.
std::vector<TBlockDevice> ListDisks();

// The disks a card may be written to: removable, with a medium (a size above
// 0). With `fixedToo` every disk with a medium.
std::vector<TBlockDevice> ListCardCandidates(bool fixedToo);

// The block device (disk or partition) of that number, with its partitions;
// nothing when the system has none of that number.
std::optional<TBlockDevice> DescribeBlockDevice(TDeviceNumber number);

// The devices built on top of this one (device-mapper, RAID), and those built
// on them in turn.
std::vector<TBlockDevice> HoldersOf(const TBlockDevice& device);

// The vendor and the model as a disk reports them, joined by a blank, either
// left out when empty. A vendor given only as a number names no maker: a
// virtio disk reports its bus's vendor id ("0x1af4") there, which is left
// out, so that it is not taken for the disk's model.
std::string VendorAndModel(const std::string& vendor, const std::string& model);

}  // namespace morvane
