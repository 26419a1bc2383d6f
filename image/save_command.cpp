/*
 * Carries a save of the HDD image through two stages around the front end's file dialog.
 * PrepareSave turns away a table, OS file or start address that cannot be saved and sets the sink
 * up, creating no output. CompleteSave has CheckSaveOutputs vet both names, fills temporary files,
 * commits the image, repoints the table and commits the list. An empty name from SaveListName
 * stands for "no list" throughout.
 */
#include "image/save_command.h"

#include "image/boot_record.h"
#include "image/fdd_list.h"
#include "image/image_writer.h"
#include "model/source_table.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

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

std::string NoticeListNamesSource(const std::string& listName, const std::string& sourceName) {
  return "Образ HDD НЕ записан: список FDD " + listName + " заменил бы источник " + sourceName +
         ".";
}

std::string NoticeListUnusable(const std::string& listName, const std::string& reason) {
  return "Образ HDD НЕ записан: список FDD " + listName + " НЕ может быть записан (" + reason +
         ").";
}

std::optional<std::string> PrepareSave(const TSourceTable& table,
                                       const std::string& startAddressText, ProgressSink& sink) {
  if (!table.AllStepsReady()) return kNoticeNotAllComponents;
  const TSourceRow& bootRow = table.Row(kBootRow);
  if (!CopiesBootArea(bootRow)) {
    if (!ParseStartAddress(startAddressText)) return NoticeStartAddressInvalid(startAddressText);
    // Opened just to learn the size. The limit is the 40960-byte boot area less the 128 bytes
    // ahead of the OS file.
    ByteReader boot(bootRow.FullName());
    if (boot.Size() > kMaxOsFileSize) return NoticeOsFileTooLarge(bootRow.FileName);
  }
  // The table counts four rows beyond N, so N = 2 gives 6 - 2 = 4.
  sink.SetMaximum(table.RowCount() - 2);
  sink.SetPosition(0);
  return std::nullopt;
}

std::string SaveListName(const std::string& outputName, const TSourceTable& table,
                         const TListOptions& listOptions) {
  // Two different reasons give the same empty name; CompleteSave tells them apart by looking at
  // writeList again.
  if (!listOptions.writeList || FddListWouldReplaceImage(outputName, table)) return {};
  return FddListName(outputName, table);
}

std::string CheckSaveOutputs(const TSourceTable& table, const std::string& outputName,
                             const TListOptions& listOptions) {
  // The image name is judged first and its IoFailure goes out unchanged; list problems below
  // become SaveRefused, so the notice can say the image was not written.
  if (std::optional<IoFailure> problem = OutputProblem(outputName)) throw *problem;
  const std::string listName = SaveListName(outputName, table, listOptions);
  if (listName.empty()) return listName;
  // The image may replace one of its sources (it is read whole before it is
  // put in place); the list never may.
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    const std::string source = table.Row(row).SourceFile();
    if (SameFile(listName, source)) throw SaveRefused(NoticeListNamesSource(listName, source));
  }
  if (std::optional<IoFailure> problem = OutputProblem(listName)) {
    throw SaveRefused(NoticeListUnusable(listName, problem->Reason()));
  }
  return listName;
}

std::optional<std::string> CompleteSave(TSourceTable& table, const std::string& outputName,
                                        const std::string& startAddressText,
                                        const TListOptions& listOptions, ProgressSink& sink) {
  const std::string listName = CheckSaveOutputs(table, outputName, listOptions);

  // Known before anything is written: after the commit the old image is gone.
  const std::vector<int> rereadRows = RowsReadingFrom(table, outputName);
  // Both temporary files exist before the long write begins, so that a list
  // that cannot be created costs no image.
  OutputFile image(outputName);
  std::optional<OutputFile> list;
  if (!listName.empty()) list.emplace(listName);
  // The sources are still in place here, even one that outputName is about to replace, because the
  // content goes to the temporary file.
  WriteHddImageContent(table, image, startAddressText, sink);
  if (list) WriteTextLines(*list, FddListLines(outputName, table, listOptions.namesOnly));

  // Both files are complete; only the last rename can leave a new image
  // beside an old list.
  image.Commit();
  // Done before the list's commit, which may throw: by now the image has been replaced, and the
  // table must match it either way.
  PointAtNewImage(table, rereadRows, outputName);
  if (list) {
    try {
      list->Commit();
    } catch (const IoFailure& failure) {
      // Leaving here skips FinishSave, so a half-finished save is not reported as written and
      // Modified stays set.
      throw failure.WithNote("The new image " + outputName +
                             " is in place; the list file beside it is not the new one");
    }
  }
  FinishSave(table, sink);

  // A list was wanted but its name is the image's own, as with /x/work.txt. The image is saved all
  // the same, so this is a notice and not a failure.
  if (listOptions.writeList && listName.empty()) {
    return NoticeListNotWritten(FddListName(outputName, table));
  }
  return std::nullopt;
}

}  // namespace morvane
