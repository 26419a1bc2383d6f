#include "table/command_texts.h"

#include "platform/file_names.h"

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
         refusal.reason + ").";
}

std::string NoticeListNotWritten(const std::string& listName) {
  return "Список FDD НЕ записан: имя файла " + listName + " совпадает с именем образа HDD.";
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
  return "Карта размером " + sizeText + " вмещает не более " + IntToStr(refusal.diskettesHeld) +
         " дискет, а не " + IntToStr(refusal.disketteCount) + ".";
}

const char* StatusText(TWriteStatus status) {
  return status == TWriteStatus::kWriting ? kStatusWriting : kStatusWritten;
}

}  // namespace morvane
