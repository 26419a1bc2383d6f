#pragma once

// Opening an existing hard-disk image, or a list file, as the sources of a
// plan.
//
// An image is a file of 41984 + n * 803840 bytes with 0 <= n <= 255: its MBR
// area, its boot area and n slots become the MBR source, the boot source and
// n floppies that take their bytes from the image. They are named after the
// image's list file (the image's name with the extension .txt) when one lies
// beside it and names as many FDD images as the image has slots; otherwise
// the MBR and boot rows bear the image's name and slot k reads "<image> #k".
// A list that lies there but cannot be read (a directory, a FIFO, a device,
// no permission) gives the same names and a notice, and is never waited on.
//
// A list file opens as the files it names: a name without a directory is
// looked for in the list's own directory. Files that no longer exist are
// reported and left out.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/image_plan.h"
#include "platform/io_failure.h"

namespace morvane {

// The number of slots of an image of this size, or nothing for a size that
// no image has.
std::optional<int> HddSlotCount(std::int64_t size);

// A file that Open cannot take: neither an image nor a list file, of `size`
// bytes.
class TNotAnImage : public std::runtime_error {
 public:
  TNotAnImage(std::string file, std::int64_t size)
      : std::runtime_error("not an image"), file_(std::move(file)), size_(size) {}
  const std::string& File() const { return file_; }
  std::int64_t Size() const { return size_; }

 private:
  std::string file_;
  std::int64_t size_;
};

struct TOpenedSources {
  TPlannedSource mbr;   // name empty when a list's MBR file is missing
  TPlannedSource boot;  // the same for the boot file
  std::vector<TPlannedSource> fdds;
  std::vector<std::string> missing;  // full names of a list's missing files
  std::string imageName;             // the image that a save offers to write
  // The list beside an image that could not be read, and why; empty when
  // there was none or it was read.
  std::string listNotRead;
  std::optional<TIoReason> listFailure;
};

// The sources of an image; throws TNotAnImage for a file of another size and
// TIoFailure when the image cannot be read.
TOpenedSources OpenHddImage(const std::string& imageName,
                            const TNameRules& rules = NativeNameRules());
// The sources of a list file; throws TNotAnImage when the file is no list.
TOpenedSources OpenFddList(const std::string& listName,
                           const TNameRules& rules = NativeNameRules());
// An image by its size, else a list file by its form, else TNotAnImage.
TOpenedSources OpenSources(const std::string& fullName,
                           const TNameRules& rules = NativeNameRules());

// The names under which an image's areas are shown and listed: those of the
// list beside the image when it names exactly slotCount FDD images; else the
// image's own full name for the MBR and boot areas and "<image> #k" (in the
// image's directory) for slot k.
struct TImageAreaNames {
  std::string mbr;
  std::string boot;
  std::vector<std::string> fdds;  // slot 1 first
  bool fromList = false;
  // The list beside the image when something lies under its name that could
  // not be read, and why; empty otherwise.
  std::string listNotRead;
  std::optional<TIoReason> listFailure;
};
TImageAreaNames ImageAreaNames(const std::string& imageName, int slotCount,
                               const TNameRules& rules = NativeNameRules());

// Reads the image's size: its slot count, or TNotAnImage.
int ReadHddSlotCount(const std::string& imageName);

}  // namespace morvane
