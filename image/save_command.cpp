#include "image/save_command.h"

#include "image/boot_record.h"
#include "image/fdd_list.h"
#include "image/image_writer.h"
#include "model/source_table.h"
#include "platform/byte_file.h"

namespace morvane {

std::string NoticeOsFileTooLarge(const std::string& fileName) {
  return "Файл OS " + fileName + " более 40832 байт и НЕ поместится в Boot HDD!";
}

std::string NoticeStartAddressInvalid(const std::string& text) {
  return "Старт адрес \"" + text +
         "\" НЕ корректен! Нужны две шестнадцатеричные цифры и 00h, например 0100h.";
}

std::string NoticeListNotWritten(const std::string& listName) {
  return "Список FDD НЕ записан: имя файла " + listName + " совпадает с именем образа HDD.";
}

std::optional<std::string> PrepareSave(const TSourceTable& table,
                                       const std::string& startAddressText, ProgressSink& sink) {
  if (!table.AllStepsReady()) return kNoticeNotAllComponents;
  const TSourceRow& bootRow = table.Row(kBootRow);
  if (!IsFddBootSource(bootRow.FileName)) {
    if (!ParseStartAddress(startAddressText)) return NoticeStartAddressInvalid(startAddressText);
    ByteReader boot(bootRow.FullName());
    if (boot.Size() > kMaxOsFileSize) return NoticeOsFileTooLarge(bootRow.FileName);
  }
  sink.SetMaximum(table.RowCount() - 2);
  sink.SetPosition(0);
  return std::nullopt;
}

std::optional<std::string> CompleteSave(TSourceTable& table, const std::string& outputName,
                                        const std::string& startAddressText,
                                        const TListOptions& listOptions, ProgressSink& sink) {
  WriteHddImage(table, outputName, startAddressText, sink);
  if (!listOptions.writeList) return std::nullopt;
  if (FddListWouldReplaceImage(outputName, table)) {
    return NoticeListNotWritten(FddListName(outputName, table));
  }
  WriteFddList(outputName, table, listOptions.namesOnly);
  return std::nullopt;
}

}  // namespace morvane
