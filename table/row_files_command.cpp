#include "table/row_files_command.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "table/command_texts.h"
#include "table/russian_disk_texts.h"
#include "disk/cpm_name.h"
#include "disk/disk_layout.h"
#include "image/files/disk_target.h"
#include "table/source_table.h"
#include "platform/byte_reader.h"
#include "platform/file_names.h"
#include "platform/output_file.h"

namespace morvane {
namespace {

constexpr char kFilesNotPut[] = "Файлы НЕ записаны на дискету:";
constexpr char kFilesNotRemoved[] = "Файлы НЕ удалены с дискеты:";
constexpr char kFilesNotSaved[] = "Файлы НЕ сохранены:";

// "A.COM", "B.TXT (пользователь 3)"
std::string NamedFile(const TCatalogFile& file) {
  return file.user == 0 ? file.FileName()
                        : file.FileName() + " (пользователь " + std::to_string(file.user) + ")";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string Lines(const std::string& first, const std::vector<std::string>& lines) {
  std::string text = first;
  for (const std::string& line : lines) text += "\n" + line;
  return text;
}

// Keeps the changed area with the row; a floppy made in the window keeps its
// own system area.
void KeepChange(TSourceTable& table, int row, const TFileArea& area) {
  auto floppy = std::make_shared<TChangedFloppy>();
  floppy->dataArea = area.Bytes();
  if (const TFloppyChange& earlier = table.Row(row).Changed) {
    floppy->systemArea = earlier->systemArea;
  }
  table.SetRowChange(row, std::move(floppy));
}

// The row's data area, or nothing after a notice under `heading` saying why.
std::optional<TFileArea> OpenRowArea(const TSourceTable& table, int row, const char* heading,
                                     TUserInterface& ui) {
  TRowArea read = ReadRowArea(table, row);
  if (!read.area) ui.Notify(Lines(heading, {read.problem}));
  return std::move(read.area);
}

}  // namespace

TRowArea ReadRowArea(const TSourceTable& table, int row) {
  if (!table.IsFddRow(row)) return {std::nullopt, "строка не дискета"};
  const TSourceRow& source = table.Row(row);
  if (source.Changed) {
    if (source.Changed->dataArea.size() < kDirectorySize) {
      return {std::nullopt, "дискета слишком коротка для каталога"};
    }
    return {TFileArea(source.Changed->dataArea), {}};
  }
  const TDiskTarget target = source.Origin.kind == TOriginKind::kImageSlot
                                 ? TDiskTarget{source.Origin.image, source.Origin.slot, false}
                                 : TDiskTarget{source.FullName(), 0, false};
  TDiskOpening opening = ReadDiskArea(target);
  if (!opening.area) {
    return {std::nullopt, source.SourceFile() + ": файл короче каталога дискеты"};
  }
  return {std::move(opening.area), {}};
}

bool PutFilesOnRow(TSourceTable& table, int row, const std::vector<std::string>& files,
                   TUserInterface& ui) {
  if (files.empty()) return false;
  std::optional<TFileArea> opened = OpenRowArea(table, row, kFilesNotPut, ui);
  if (!opened) return false;
  TFileArea& area = *opened;
  const TDirectory directory = area.Directory();

  std::vector<std::string> reasons;
  std::vector<THostFileToPut> toPut;
  std::set<std::string> given;
  std::vector<std::string> existing;
  for (const std::string& fullName : files) {
    THostFileToPut host = ReadHostFileToPut(fullName, given);
    switch (host.problem) {
      case THostFileProblem::kBadName:
        reasons.push_back(host.fileName + ": " + RussianCpmNameProblemText(host.nameProblem));
        continue;
      case THostFileProblem::kSecondName:
        reasons.push_back(host.fileName + ": второй файл с именем " + host.storedName);
        continue;
      case THostFileProblem::kTooLarge:
        reasons.push_back(host.fileName + ": " + std::to_string(host.size) +
                          " байт, больше, чем вмещает дискета");
        continue;
      case THostFileProblem::kNone:
        break;
    }
    if (!MatchingFiles(directory, {host.storedName}, 0).empty()) {
      existing.push_back(host.storedName);
    }
    toPut.push_back(std::move(host));
  }
  if (!reasons.empty()) {
    ui.Notify(Lines(kFilesNotPut, reasons));
    return false;
  }
  if (!existing.empty() &&
      !ui.Ask(kFilesCaption, "На дискете уже есть " + Joined(existing) + ". Заменить?")) {
    return false;
  }
  for (THostFileToPut& file : toPut) {
    TNewFile newFile;
    newFile.fileName = file.storedName;
    newFile.content = std::move(file.content);
    newFile.replace = true;
    if (std::optional<TAreaRefusal> refusal = area.Put(newFile)) {
      reasons.push_back(file.fileName + ": " + RussianAreaRefusalText(*refusal));
    }
  }
  if (!reasons.empty()) {
    ui.Notify(Lines(kFilesNotPut, reasons));
    return false;
  }
  KeepChange(table, row, area);
  return true;
}

bool RemoveFilesFromRow(TSourceTable& table, int row, const std::vector<TCatalogFile>& files,
                        TUserInterface& ui) {
  if (files.empty()) return false;
  std::optional<TFileArea> area = OpenRowArea(table, row, kFilesNotRemoved, ui);
  if (!area) return false;
  std::vector<std::string> names;
  for (const TCatalogFile& file : files) names.push_back(NamedFile(file));
  if (!ui.Ask(kFilesCaption,
              "Удалить с дискеты " + table.Row(row).Tag + ": " + Joined(names) + "?")) {
    return false;
  }
  if (std::optional<TAreaRefusal> refusal = area->Remove(files)) {
    ui.Notify(Lines(kFilesNotRemoved, {RussianAreaRefusalText(*refusal)}));
    return false;
  }
  KeepChange(table, row, *area);
  return true;
}

std::vector<std::string> SaveRowFiles(const TSourceTable& table, int row,
                                      const std::vector<TCatalogFile>& files,
                                      const std::string& directory, TUserInterface& ui,
                                      bool askBeforeReplacing) {
  if (files.empty()) return {};
  const std::optional<TFileArea> area = OpenRowArea(table, row, kFilesNotSaved, ui);
  if (!area) return {};
  std::map<std::string, const TCatalogFile*> outputs;
  std::vector<std::string> reasons;
  std::vector<std::string> existing;
  for (const TCatalogFile& file : files) {
    const std::string output = (std::filesystem::path(directory) / HostFileName(file)).string();
    auto [earlier, fresh] = outputs.try_emplace(output, &file);
    if (!fresh) {
      reasons.push_back(NamedFile(*earlier->second) + " и " + NamedFile(file) +
                        " получили бы одно имя " + output);
    } else if (ui.FileExists(output)) {
      existing.push_back(output);
    }
  }
  if (!reasons.empty()) {
    ui.Notify(Lines(kFilesNotSaved, reasons));
    return {};
  }
  if (askBeforeReplacing && !existing.empty() &&
      !ui.Ask(kFilesCaption, "Файлы уже есть: " + Joined(existing) + ". Заменить?")) {
    return {};
  }
  for (const auto& [output, file] : outputs) {
    if (std::optional<TIoFailure> problem = OutputProblem(output)) throw *problem;
  }
  std::vector<std::string> written;
  for (const auto& [output, file] : outputs) {
    const std::vector<std::uint8_t> content = area->FileContent(*file);
    TOutputFile out(output);
    out.Write(std::as_bytes(std::span(content)));
    out.Commit();
    written.push_back(output);
  }
  return written;
}

bool AddNewFloppy(TSourceTable& table, TUserInterface& ui) {
  if (table.FddCount() >= kMaxFddCount) {
    ui.Notify(kTooManyFddNotice);
    return false;
  }
  // As when floppies are chosen: Yes to this question cancels.
  if (table.FddCount() + 1 > kMicroDosFddLimit && ui.Ask(kWarningCaption, kManyFddQuestion)) {
    return false;
  }
  std::set<std::string> names;
  for (int row = kFirstFddRow; row < table.ClosingRow(); ++row)
    names.insert(table.Row(row).FileName);
  int number = 1;
  while (names.contains(std::string(kNewFloppyName) + " " + std::to_string(number) + ".fdd")) {
    ++number;
  }
  auto floppy = std::make_shared<TChangedFloppy>();
  floppy->systemArea.emplace(static_cast<std::size_t>(kSystemAreaSize),
                             std::to_integer<std::uint8_t>(kFillByte));
  floppy->dataArea = TFileArea::Formatted(kFloppySize82Cylinders - kSystemAreaSize).Bytes();
  table.AppendNewFloppy(std::string(kNewFloppyName) + " " + std::to_string(number) + ".fdd",
                        std::move(floppy));
  return true;
}

}  // namespace morvane
