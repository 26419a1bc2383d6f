/*
 * Builds the messages, dialog filters and card sizes that depend on run-time values. A message
 * starts as a catalog text looked up with Tr, and Fill then puts in the arguments by number, so
 * {2} may stand before {1} in the wording. Nothing is shown or remembered here: callers ask or
 * notify with the returned text.
 */
#include "table/command_texts.h"

#include "platform/file_names.h"
#include "texts/io_texts.h"

namespace morvane {

std::string NoticeListNotRead(const std::string& listName, const std::string& why) {
  return Fill(Tr("The list {1} was NOT read ({2}): the FDD are named after the image, as "
                 "without a list."),
              {listName, why});
}

std::string NoticeMissingFiles(const std::vector<std::string>& missing) {
  std::string text = Tr("Files of the list were NOT found and NOT opened:");
  for (const std::string& name : missing) text += "\n" + name;
  return text;
}

std::string NoticeShortSources(const std::vector<TShortSource>& sources) {
  std::string text =
      Tr("The HDD image was NOT written: sources shorter than what the image takes from them:");
  for (const TShortSource& source : sources) {
    // The flag picks a whole sentence, because the byte limit is written inside the text; a
    // changed limit means changing these texts too.
    text +=
        "\n" + Fill(source.mbr ? Tr("{1}: {2} bytes, while the MBR takes 1024 bytes")
                               : Tr("{1}: {2} bytes, while the FDD system area takes 40960 bytes"),
                    {source.row, source.size});
  }
  return text;
}

std::string ManyFddQuestion(int disketteCount, int total) {
  // With a count of 40, a total of 41 names diskette 41 alone, while 43 gives the range 41-43. The
  // total must exceed the count, or the range would run backwards.
  if (disketteCount + 1 == total) {
    return Fill(Tr("The MBR's diskette count is {1}: MicroDOS will NOT see diskette {2}. Cancel?"),
                {disketteCount, total});
  }
  return Fill(
      Tr("The MBR's diskette count is {1}: MicroDOS will NOT see diskettes {2}-{3}. Cancel?"),
      {disketteCount, disketteCount + 1, total});
}

std::string CardUnsavedQuestion(const std::string& imageName) {
  if (imageName.empty()) {
    return Tr(
        "The table has changes NOT saved: the card gets the image file as it is on the disk, "
        "without them. Save the table into the image first?");
  }
  return Fill(
      Tr("The table has changes NOT saved: the card gets the file {1} as it is on the disk, "
         "without them. Save the table into the image first?"),
      {ExtractFileName(imageName)});
}

std::string NoticeFileLocked(const std::string& fileName, const TLockHolder& holder) {
  const std::string holderText = LockHolderText(holder);
  // An empty text means the holder is unknown, so this wording leaves out the brackets that would
  // otherwise stand empty.
  if (holderText.empty()) {
    return Fill(Tr("Another program is changing the file {1} now.\n\nThe file was NOT changed. "
                   "Try again when it has finished."),
                {fileName});
  }
  return Fill(Tr("Another program ({2}) is changing the file {1} now.\n\nThe file was NOT "
                 "changed. Try again when it has finished."),
              {fileName, holderText});
}

std::string RemoveQuestion(const std::string& fileName) {
  return Fill(Tr("{1}  Remove from the HDD?"), {fileName});
}

std::string AllFilesFilter() {
  // The pattern stays outside Tr, so a translation changes only the label.
  return Tr("All Files (*.*)") + std::string("|*.*");
}

std::string HddImageFilter() {
  return "HDD (*.hdd)|*.hdd|" + AllFilesFilter();
}

std::string FddImageFilter() {
  return "FDD (*.fdd)|*.fdd|" + AllFilesFilter();
}

std::optional<std::int64_t> SmallestCardFor(int diskettes) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  // The largest card 65535 cylinders of 16 heads of 32 sectors describe.
  constexpr std::int64_t kLargest =
      std::int64_t{kMaxCylinders} * kCardHeads * kCardSectorsPerTrack * 512;
  // Sizes are tried upwards, so the first one NewMbrRefusal accepts is the smallest. The limit is
  // 16383.75 MiB, which makes 16383 MiB the last size tried.
  for (std::int64_t size = kMiB; size <= kLargest; size += kMiB) {
    if (!NewMbrRefusal(CardGeometryOfSize(size, static_cast<std::uint16_t>(diskettes)))) {
      return size;
    }
  }
  return std::nullopt;
}

std::string CardSizeText(std::int64_t bytes) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  const std::int64_t mebibytes = bytes / kMiB;
  // Only whole GiB get the G suffix: 2048 MiB gives "2G", but 1536 MiB gives "1536M".
  if (mebibytes % 1024 == 0) return IntToStr(mebibytes / 1024) + "G";
  return IntToStr(mebibytes) + "M";
}

}  // namespace morvane
