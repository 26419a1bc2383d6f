/*
 * Tells an image by its size alone and turns it, or the files that a list names, into source rows.
 * OpenSources sends a fitting size to OpenImageAreas and everything else to OpenFddList. Rows of
 * an image take their bytes through an origin in the image, though their names may come from the
 * list beside it; rows of a list have a default origin and stand for the named files themselves.
 */
#include "image/reading/image_opening.h"

#include "disk/disk_layout.h"
#include "image/list/fdd_list.h"
#include "image/list/fdd_list_reader.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

TSourceRow MakeRow(const std::string& listedName, const TSourceOrigin& origin,
                   const TNameRules& rules) {
  return {"", ExtractFileName(listedName, rules), ExtractFileDir(listedName, rules), origin};
}

}  // namespace

std::optional<int> HddSlotCount(std::int64_t size) {
  const int slots = WholeSlotCount(size);
  // Computing the size back from the count rejects stray bytes: 845824 = 41984 + 803840 gives one
  // slot, 845825 gives nothing. A size of 41984 gives 0 and is still an image, so callers must
  // test for a value, not for a non-zero count.
  if (HddImageSize(slots) != size || slots > kMaxFddCount) return std::nullopt;
  return slots;
}

std::string NoticeNotAnImage(const std::string& fullName, std::int64_t size) {
  return "Файл " + fullName + " НЕ является образом HDD или списком FDD: его размер " +
         IntToStr(size) + " байт, а образ HDD занимает 41984 + N × 803840 байт (N от 0 до 255).";
}

std::string NoticeListNotRead(const std::string& listName, const std::string& why) {
  return "Список " + listName + " НЕ прочитан (" + why +
         "): FDD названы по образу, как без списка.";
}

std::string NoticeMissingFiles(const std::vector<std::string>& missing) {
  std::string text = "Файлы из списка НЕ найдены и НЕ открыты:";
  for (const std::string& name : missing) text += "\n" + name;
  return text;
}

int ReadHddSlotCount(const std::string& imageName) {
  const std::int64_t size = FileSize(imageName);
  const std::optional<int> slots = HddSlotCount(size);
  if (!slots) throw TNotAnImage(NoticeNotAnImage(imageName, size));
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
  // The list is used whole or not at all: two FDD names beside an image of three slots drop the
  // MBR and boot names too. An absent, malformed or unreadable list also ends in the generated
  // names, but only the unreadable one fills the notice fields.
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
  opened.mbr = MakeRow(names.mbr, ImageMbrOrigin(imageName), rules);
  opened.boot = MakeRow(names.boot, ImageBootOrigin(imageName), rules);
  for (int slot = 1; slot <= slotCount; ++slot) {
    // Both ways through ImageAreaNames give exactly slotCount names, which keeps this index in
    // range.
    opened.fdds.push_back(MakeRow(names.fdds[static_cast<std::size_t>(slot - 1)],
                                  ImageSlotOrigin(imageName, slot), rules));
  }
  return opened;
}

}  // namespace

TOpenedSources OpenHddImage(const std::string& imageName, const TNameRules& rules) {
  return OpenImageAreas(imageName, ReadHddSlotCount(imageName), rules);
}

TOpenedSources OpenFddList(const std::string& listName, const TNameRules& rules) {
  const std::optional<TFddListNames> list = ReadFddList(listName);
  if (!list) throw TNotAnImage(NoticeNotAnImage(listName, FileSize(listName)));
  const std::string listDirectory = ExtractFileDir(listName, rules);
  TOpenedSources opened;
  // The directory is joined without adding a separator, so it must already end in one. Whether the
  // image exists is not asked, as its name is only carried along.
  opened.imageName = listDirectory + list->imageFileName;
  // A name without a directory is taken from the list's own directory.
  auto located = [&](const std::string& name) -> std::optional<std::string> {
    // A name with a directory part, even a relative one, is used as written.
    const std::string fullName = ExtractFileDir(name, rules).empty() ? listDirectory + name : name;
    if (FileExists(fullName)) return fullName;
    opened.missing.push_back(fullName);
    return std::nullopt;
  };
  if (std::optional<std::string> mbr = located(list->mbr)) {
    opened.mbr = MakeRow(*mbr, TSourceOrigin{}, rules);
  }
  if (std::optional<std::string> boot = located(list->boot)) {
    opened.boot = MakeRow(*boot, TSourceOrigin{}, rules);
  }
  for (const std::string& name : list->fdds) {
    if (std::optional<std::string> fdd = located(name)) {
      // Missing files leave no gap: when the second of three names is missing, the third becomes
      // the second row.
      opened.fdds.push_back(MakeRow(*fdd, TSourceOrigin{}, rules));
    }
  }
  return opened;
}

TOpenedSources OpenSources(const std::string& fullName, const TNameRules& rules) {
  // The size is asked first, so a file of exactly 41984 bytes opens as an image without slots and
  // is not tried as a list.
  if (const std::optional<int> slots = HddSlotCount(FileSize(fullName))) {
    return OpenImageAreas(fullName, *slots, rules);
  }
  return OpenFddList(fullName, rules);
}

}  // namespace morvane
