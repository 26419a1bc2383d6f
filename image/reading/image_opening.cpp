/*
 * Opens a hard-disk image or a list file as a set of planned sources: MBR, boot and slots.
 * OpenSources lets the file's size decide which of the two it is. For an image the bytes come from
 * the image itself and a list beside it lends only names; for a list the named files become the
 * sources. A file that is neither ends in TNotAnImage.
 */
#include "image/reading/image_opening.h"

#include "disk/disk_layout.h"
#include "image/list/fdd_list.h"
#include "image/list/fdd_list_reader.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"

namespace morvane {

// Computing the size back from the slot count admits exact sizes only: 41984 + 2 * 803840 =
// 1649664 gives 2, one byte more gives nothing. Zero slots is a valid answer, so callers must tell
// 0 from nothing.
std::optional<int> HddSlotCount(std::int64_t size) {
  const int slots = WholeSlotCount(size);
  if (HddImageSize(slots) != size || slots > kMaxFddCount) return std::nullopt;
  return slots;
}

int ReadHddSlotCount(const std::string& imageName) {
  const std::int64_t size = FileSize(imageName);
  const std::optional<int> slots = HddSlotCount(size);
  if (!slots) throw TNotAnImage(imageName, size);
  return *slots;
}

TImageAreaNames ImageAreaNames(const std::string& imageName, int slotCount,
                               const TNameRules& rules) {
  TImageAreaNames names;
  const std::string listName = ChangeFileExt(imageName, ".txt", rules);
  std::optional<TFddListNames> list;
  try {
    list = ReadFddList(listName);
  } catch (const TIoFailure& failure) {
    // The names are only a convenience: the image opens all the same.
    names.listNotRead = listName;
    names.listFailure = failure.Reason();
  }
  // A list with another number of slots does not describe this image and is ignored whole, so
  // names from the list and made-up ones are never mixed. After a failed read the list is empty
  // and the made-up names are used too.
  if (list && list->fdds.size() == static_cast<std::size_t>(slotCount)) {
    names.mbr = list->mbr;
    names.boot = list->boot;
    names.fdds = list->fdds;
    names.fromList = true;
    return names;
  }
  names.mbr = imageName;
  names.boot = imageName;
  for (int slot = 1; slot <= slotCount; ++slot) {
    names.fdds.push_back(imageName + " #" + IntToStr(slot));
  }
  return names;
}

namespace {

// The rows of an image whose slot count is known.
TOpenedSources OpenImageAreas(const std::string& imageName, int slotCount,
                              const TNameRules& rules) {
  const TImageAreaNames names = ImageAreaNames(imageName, slotCount, rules);
  TOpenedSources opened;
  opened.imageName = imageName;
  opened.listNotRead = names.listNotRead;
  opened.listFailure = names.listFailure;
  opened.mbr = TPlannedSource{names.mbr, ImageMbrOrigin(imageName)};
  opened.boot = TPlannedSource{names.boot, ImageBootOrigin(imageName)};
  for (int slot = 1; slot <= slotCount; ++slot) {
    // Both ways through ImageAreaNames give exactly slotCount names, which keeps this index in
    // range.
    opened.fdds.push_back(TPlannedSource{names.fdds[static_cast<std::size_t>(slot - 1)],
                                         ImageSlotOrigin(imageName, slot)});
  }
  return opened;
}

}  // namespace

TOpenedSources OpenHddImage(const std::string& imageName, const TNameRules& rules) {
  return OpenImageAreas(imageName, ReadHddSlotCount(imageName), rules);
}

TOpenedSources OpenFddList(const std::string& listName, const TNameRules& rules) {
  const std::optional<TFddListNames> list = ReadFddList(listName);
  if (!list) throw TNotAnImage(listName, FileSize(listName));
  // The directory is put directly in front of the names, so it has to end with its separator.
  const std::string listDirectory = ExtractFileDir(listName, rules);
  TOpenedSources opened;
  opened.imageName = listDirectory + list->imageFileName;
  // A name without a directory is taken from the list's own directory.
  auto located = [&](const std::string& name) -> std::optional<std::string> {
    const std::string fullName = ExtractFileDir(name, rules).empty() ? listDirectory + name : name;
    // A file that is not there is recorded in missing and does not stop the opening, so one pass
    // collects every absent name in list order.
    if (FileExists(fullName)) return fullName;
    opened.missing.push_back(fullName);
    return std::nullopt;
  };
  if (std::optional<std::string> mbr = located(list->mbr)) {
    opened.mbr = TPlannedSource{*mbr};
  }
  if (std::optional<std::string> boot = located(list->boot)) {
    opened.boot = TPlannedSource{*boot};
  }
  // A missing floppy leaves no gap: if the second of three is absent, the third becomes the second
  // entry of fdds.
  for (const std::string& name : list->fdds) {
    if (std::optional<std::string> fdd = located(name)) {
      opened.fdds.push_back(TPlannedSource{*fdd});
    }
  }
  return opened;
}

// Size is tested first, since an image can be recognised without reading its content; only other
// sizes are read as a list.
TOpenedSources OpenSources(const std::string& fullName, const TNameRules& rules) {
  if (const std::optional<int> slots = HddSlotCount(FileSize(fullName))) {
    return OpenImageAreas(fullName, *slots, rules);
  }
  return OpenFddList(fullName, rules);
}

}  // namespace morvane
