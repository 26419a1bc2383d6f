#include "table/command_texts.h"

#include "platform/file_names.h"
#include "texts/io_texts.h"

namespace morvane {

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

const char* VerdictText(TVerdictReason reason) {
  switch (reason) {
    case TVerdictReason::kMbrDoubt:
      return kMbrDoubtQuestion;
    case TVerdictReason::kBootDoubt:
      return kBootDoubtQuestion;
    case TVerdictReason::kBootRecordDiffers:
      return kBootRecordQuestion;
    case TVerdictReason::kBootTooShort:
      return kBootTooShortNotice;
    case TVerdictReason::kBootTooLarge:
      return kBootTooLargeNotice;
    case TVerdictReason::kFddOddSize:
      return kFddSizeQuestion;
    case TVerdictReason::kNone:
      break;
  }
  return "";
}

std::string VerdictOnFileText(const std::string& fileName, TVerdictReason reason) {
  return fileName + ": " + VerdictText(reason);
}

std::string NoticeStartAddressInvalid(const std::string& text) {
  return "Старт адрес \"" + text +
         "\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например 0100h.";
}

std::string NoticeSaveRefused(const TSaveRefusal& refusal) {
  switch (refusal.kind) {
    case TSaveRefusalKind::kOsFileTooLarge:
      return "Файл OS " + ExtractFileName(refusal.file) +
             " более 40832 байт и НЕ поместится в Boot HDD!";
    case TSaveRefusalKind::kListNamesSource:
      return "Образ HDD НЕ записан: список FDD " + refusal.file + " заменил бы источник " +
             refusal.other + ".";
    case TSaveRefusalKind::kListUnusable:
      break;
  }
  return "Образ HDD НЕ записан: список FDD " + refusal.file + " НЕ может быть записан (" +
         IoReasonText(refusal.reason) + ").";
}

std::string NoticeShortSources(const std::vector<TShortSource>& sources) {
  std::string text = "Образ HDD НЕ записан: источники короче того, что образ из них берёт:";
  for (const TShortSource& source : sources) {
    text += "\n" + source.row + ": " + IntToStr(source.size) + " байт, а " +
            (source.mbr ? "MBR занимает 1024 байта" : "системная область FDD — 40960 байт");
  }
  return text;
}

std::string NoticeListNotWritten(const std::string& listName) {
  return "Список FDD НЕ записан: имя файла " + listName + " совпадает с именем образа HDD.";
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

std::string NoticeNewCardRefused(const TNewMbrRefusal& refusal, const std::string& sizeText) {
  switch (refusal.kind) {
    case TNewMbrRefusalKind::kNoCard:
    case TNewMbrRefusalKind::kTooFewDiskettes:
      break;
    case TNewMbrRefusalKind::kBootOutOfReach:
      return "Карта размером " + sizeText + " НЕ годится: при " +
             IntToStr(refusal.sectorsPerTrack) + " секторах на дорожку ПЗУ не прочтёт Boot (" +
             IntToStr(refusal.bootSectors) + " секторов) с цилиндра 0.";
  }
  // A card under one cylinder holds no diskettes.
  std::string text = "Карта размером " + sizeText + " вмещает не более " +
                     IntToStr(refusal.diskettesHeld) + " дискет, а не " +
                     IntToStr(refusal.disketteCount);
  if (const std::optional<std::int64_t> fits = SmallestCardFor(refusal.disketteCount)) {
    const int n = refusal.disketteCount;
    const bool one = n % 10 == 1 && n % 100 != 11;
    text += ": для " + IntToStr(n) + (one ? " дискеты" : " дискет") + " подойдёт карта от " +
            CardSizeText(*fits);
  } else {
    text += ": столько дискет не вмещает ни одна карта";
  }
  return text + ".";
}

const char* StatusText(TWriteStatus status) {
  return status == TWriteStatus::kWriting ? kStatusWriting : kStatusWritten;
}

}  // namespace morvane
