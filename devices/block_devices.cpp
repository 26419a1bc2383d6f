/*
 * Turns libudev's device objects into plain TBlockDevice values. A query opens a udev context of
 * its own, finds its devices by enumeration or by number and passes them to Describe, which takes
 * size and number from the device itself but model and removability from the whole disk above it.
 * No context or handle is kept between calls: the results hold copies and stay valid after the
 * handles are released, though they go stale when a medium changes.
 */
#include "devices/block_devices.h"

#include <libudev.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/io_failure.h"

namespace morvane {
namespace {

// unique_ptr skips the deleter for a null pointer, so a failed lookup can be held and tested like
// any other handle.
struct TUdevRelease {
  void operator()(udev* context) const { udev_unref(context); }
  void operator()(udev_device* device) const { udev_device_unref(device); }
  void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
};
using TUdev = std::unique_ptr<udev, TUdevRelease>;
using TUdevDevice = std::unique_ptr<udev_device, TUdevRelease>;
using TUdevEnumerate = std::unique_ptr<udev_enumerate, TUdevRelease>;

TUdev NewUdev() {
  TUdev context(udev_new());
  // errno may still be 0 after a failed udev_new; ENOMEM then stands in for it, so that the
  // failure carries a real error code.
  if (!context)
    ThrowSystemIoFailure(errno != 0 ? errno : ENOMEM, {.kind = TIoStepKind::kListingBlockDevices},
                         {});
  return context;
}

std::string Text(const char* value) {
  // libudev answers null for an attribute or property that is absent, and a std::string must not
  // be built from null. Absent and empty look the same from here on.
  return value != nullptr ? std::string(value) : std::string();
}

std::string Trimmed(std::string text) {
  const char* blanks = " \t\n";
  text.erase(0, std::min(text.find_first_not_of(blanks), text.size()));
  // In text of blanks alone the erase above has left nothing, so the search returns npos and npos
  // + 1 wraps to 0: erase(0) on an empty string is harmless.
  text.erase(text.find_last_not_of(blanks) + 1);
  return text;
}

// udev's database writes blanks in a model as underscores.
std::string FromUdevName(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  // Trimming comes after the replacement because padding arrives as underscores too:
  // "STORAGE_DEVICE__" becomes "STORAGE DEVICE".
  return Trimmed(std::move(text));
}

std::string Attribute(udev_device* device, const char* name) {
  return Trimmed(Text(udev_device_get_sysattr_value(device, name)));
}

// The whole disk of a partition, or the device itself.
udev_device* DiskOf(udev_device* device) {
  if (Text(udev_device_get_devtype(device)) == "partition") {
    // The parent is borrowed: it belongs to the partition's handle, so it must not be put in a
    // TUdevDevice or used after that handle is released.
    if (udev_device* disk = udev_device_get_parent_with_subsystem_devtype(device, "block", "disk"))
      return disk;
  }
  return device;
}

std::string ModelOf(udev_device* disk) {
  const std::string vendor = FromUdevName(Text(udev_device_get_property_value(disk, "ID_VENDOR")));
  const std::string model = FromUdevName(Text(udev_device_get_property_value(disk, "ID_MODEL")));
  if (!model.empty()) return VendorAndModel(vendor, model);
  // Without udev's database: SCSI and USB disks report vendor and model, SD
  // and MMC cards a name, loop devices the file behind them.
  std::string reported =
      VendorAndModel(Attribute(disk, "device/vendor"), Attribute(disk, "device/model"));
  // A vendor such as "0x1af4" without a model leaves this empty, so the later sources still get
  // their turn.
  if (reported.empty()) reported = Attribute(disk, "device/name");
  if (reported.empty()) reported = Attribute(disk, "loop/backing_file");
  return reported;
}

bool RemovableDisk(udev_device* disk) {
  if (Attribute(disk, "removable") == "1") return true;
  // A card in an SD slot of the machine itself says 0 there; its card type
  // tells it is a card. Built-in eMMC says "MMC".
  udev_device* card = udev_device_get_parent_with_subsystem_devtype(disk, "mmc", nullptr);
  return card != nullptr && Attribute(card, "type") == "SD";
}

// The kernel counts sizes and starts in 512-byte sectors, whatever the
// device's own sector size.
std::int64_t SectorsInBytes(udev_device* device, const char* attribute) {
  const std::string sectors = Attribute(device, attribute);
  long long count = 0;
  // A missing attribute is an empty string, from which sscanf converts nothing, so it counts as 0.
  // A "size" of 2048 gives 2048 * 512 = 1048576 bytes.
  if (std::sscanf(sectors.c_str(), "%lld", &count) != 1 || count < 0) return 0;
  return static_cast<std::int64_t>(count) * 512;
}

TBlockDevice Describe(udev_device* device) {
  TBlockDevice described;
  described.name = Text(udev_device_get_sysname(device));
  described.node = Text(udev_device_get_devnode(device));
  if (described.node.empty()) described.node = "/dev/" + described.name;
  const dev_t number = udev_device_get_devnum(device);
  described.number = {major(number), minor(number)};
  described.isPartition = Text(udev_device_get_devtype(device)) == "partition";
  udev_device* disk = DiskOf(device);
  described.model = ModelOf(disk);
  described.removable = RemovableDisk(disk);
  // Read from the device, not from its disk: the kernel keeps a separate flag for a partition.
  described.readOnly = Attribute(device, "ro") == "1";
  described.size = SectorsInBytes(device, "size");
  if (described.isPartition) described.start = SectorsInBytes(device, "start");
  return described;
}

std::vector<TUdevDevice> Enumerate(udev* context, const char* devtype, udev_device* parent) {
  TUdevEnumerate enumerate(udev_enumerate_new(context));
  if (!enumerate) {
    ThrowSystemIoFailure(errno != 0 ? errno : ENOMEM, {.kind = TIoStepKind::kListingBlockDevices},
                         {});
  }
  udev_enumerate_add_match_subsystem(enumerate.get(), "block");
  udev_enumerate_add_match_property(enumerate.get(), "DEVTYPE", devtype);
  // The matches narrow one another. A parent match takes in the parent itself as well as what lies
  // below it; the devtype keeps the disk out of its own list of partitions.
  if (parent != nullptr) udev_enumerate_add_match_parent(enumerate.get(), parent);
  udev_enumerate_scan_devices(enumerate.get());
  std::vector<TUdevDevice> devices;
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    TUdevDevice device(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
    // A device that went away since the scan is simply not listed.
    if (device) devices.push_back(std::move(device));
  }
  return devices;
}

TBlockDevice DescribeWithPartitions(udev* context, udev_device* device) {
  TBlockDevice described = Describe(device);
  if (!described.isPartition) {
    for (const TUdevDevice& partition : Enumerate(context, "partition", device)) {
      described.partitions.push_back(Describe(partition.get()));
    }
  }
  return described;
}

void CollectHolders(udev* context, const std::string& sysPath, std::vector<TBlockDevice>& holders) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(sysPath + "/holders", error)) {
    const std::string name = entry.path().filename().string();
    TUdevDevice holder(udev_device_new_from_subsystem_sysname(context, "block", name.c_str()));
    if (!holder) continue;
    // Two holders may share one above them: with dm-0 and dm-1 both under dm-2, dm-2 is met twice
    // but described and followed once.
    if (std::none_of(holders.begin(), holders.end(),
                     [&](const TBlockDevice& known) { return known.name == name; })) {
      // Added before descending, so that the deeper calls already see it in the shared list.
      holders.push_back(Describe(holder.get()));
      CollectHolders(context, Text(udev_device_get_syspath(holder.get())), holders);
    }
  }
}

}  // namespace

std::vector<TBlockDevice> ListDisks() {
  TUdev context = NewUdev();
  std::vector<TBlockDevice> disks;
  for (const TUdevDevice& disk : Enumerate(context.get(), "disk", nullptr)) {
    disks.push_back(DescribeWithPartitions(context.get(), disk.get()));
  }
  return disks;
}

std::vector<TBlockDevice> ListCardCandidates(bool fixedToo) {
  std::vector<TBlockDevice> candidates = ListDisks();
  std::erase_if(candidates, [fixedToo](const TBlockDevice& disk) {
    return disk.size <= 0 || !(disk.removable || fixedToo);
  });
  return candidates;
}

std::optional<TBlockDevice> DescribeBlockDevice(TDeviceNumber number) {
  TUdev context = NewUdev();
  // The 'b' matters: block and character devices are numbered separately, so 8:0 alone would not
  // name one device.
  TUdevDevice device(
      udev_device_new_from_devnum(context.get(), 'b', makedev(number.major, number.minor)));
  if (!device) return std::nullopt;
  return DescribeWithPartitions(context.get(), device.get());
}

std::vector<TBlockDevice> HoldersOf(const TBlockDevice& device) {
  TUdev context = NewUdev();
  TUdevDevice found(udev_device_new_from_devnum(context.get(), 'b',
                                                makedev(device.number.major, device.number.minor)));
  std::vector<TBlockDevice> holders;
  if (found) CollectHolders(context.get(), Text(udev_device_get_syspath(found.get())), holders);
  return holders;
}

std::string VendorAndModel(const std::string& vendor, const std::string& model) {
  // "0x1af4" counts as a number; "0x" alone does not, nor does "0xyz", where a character past the
  // prefix is no hex digit.
  const bool vendorIsNumber =
      vendor.size() > 2 && vendor.starts_with("0x") &&
      vendor.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
  if (vendor.empty() || vendorIsNumber) return model;
  if (model.empty()) return vendor;
  return vendor + " " + model;
}

}  // namespace morvane
