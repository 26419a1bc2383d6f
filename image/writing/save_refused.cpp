/*
 * Builds the Russian texts that say why a save was refused or its list left out. The functions
 * only join strings; showing or throwing the result is left to the caller.
 */
#include "image/writing/save_refused.h"

namespace morvane {

// The limit is spelled out in the text, 40832 = 40960 - 128, and does not follow the layout
// constants.
std::string NoticeOsFileTooLarge(const std::string& fileName) {
  return "Файл OS " + fileName + " более 40832 байт и НЕ поместится в Boot HDD!";
}

std::string NoticeStartAddressInvalid(const std::string& text) {
  return "Старт адрес \"" + text +
         "\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например 0100h.";
}

std::string NoticeListNamesSource(const std::string& listName, const std::string& sourceName) {
  return "Образ HDD НЕ записан: список FDD " + listName + " заменил бы источник " + sourceName +
         ".";
}

std::string NoticeListUnusable(const std::string& listName, const std::string& reason) {
  return "Образ HDD НЕ записан: список FDD " + listName + " НЕ может быть записан (" + reason +
         ").";
}

std::string NoticeListNotWritten(const std::string& listName) {
  return "Список FDD НЕ записан: имя файла " + listName + " совпадает с именем образа HDD.";
}

}  // namespace morvane
