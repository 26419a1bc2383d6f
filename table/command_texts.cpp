#include "table/command_texts.h"

#include "platform/file_names.h"

namespace morvane {

std::string NoticeListNotRead(const std::string& listName, const std::string& why) {
  return "Список " + listName + " НЕ прочитан (" + why +
         "): FDD названы по образу, как без списка.";
}

std::string NoticeMissingFiles(const std::vector<std::string>& missing) {
  std::string text = "Файлы из списка НЕ найдены и НЕ открыты:";
  for (const std::string& name : missing) text += "\n" + name;
  return text;
}

std::string NoticeShortSources(const std::vector<TShortSource>& sources) {
  std::string text = "Образ HDD НЕ записан: источники короче того, что образ из них берёт:";
  for (const TShortSource& source : sources) {
    text += "\n" + source.row + ": " + IntToStr(source.size) + " байт, а " +
            (source.mbr ? "MBR занимает 1024 байта" : "системная область FDD — 40960 байт");
  }
  return text;
}

std::string ManyFddQuestion(int disketteCount, int total) {
  const std::string unseen = disketteCount + 1 == total
                                 ? "дискету " + IntToStr(total)
                                 : "дискеты " + IntToStr(disketteCount + 1) + "–" + IntToStr(total);
  return "Число дискет в MBR — " + IntToStr(disketteCount) + ": МикроДос НЕ увидит " + unseen +
         ". Отменить?";
}

std::string CardUnsavedQuestion(const std::string& imageName) {
  const std::string file = imageName.empty() ? "файл образа" : "файл " + ExtractFileName(imageName);
  return "В таблице есть НЕ сохранённые изменения: на карту запишется " + file +
         " в том виде, в каком он на диске, без них. Сначала сохранить таблицу в образ?";
}

std::string NoticeFileLocked(const std::string& fileName, const TLockHolder& holder) {
  std::string who = "другая программа";
  if (holder.pid != 0) {
    who += " (" + (holder.command.empty() ? std::string() : holder.command + ", ") + "pid " +
           std::to_string(holder.pid) + ")";
  }
  return "Файл " + fileName + " сейчас изменяет " + who +
         ".\n\nФайл НЕ изменён. Повторите, когда она закончит.";
}

std::optional<std::int64_t> SmallestCardFor(int diskettes) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20;
  // The largest card 65535 cylinders of 16 heads of 32 sectors describe.
  constexpr std::int64_t kLargest =
      std::int64_t{kMaxCylinders} * kCardHeads * kCardSectorsPerTrack * 512;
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
  if (mebibytes % 1024 == 0) return IntToStr(mebibytes / 1024) + "G";
  return IntToStr(mebibytes) + "M";
}

}  // namespace morvane
