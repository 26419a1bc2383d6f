/*
 * Carries out the page's actions on one source table and answers with JSON texts. The commands
 * that change the table or write files go through Run, which turns a failure into a notice and
 * then refills the cache of row contents, so that State and RowFiles can mostly answer from
 * memory. Opening an image leaves its name and its files' versions behind, and a later Save uses
 * both. Inspect stands apart: it reads a file by name and touches neither the table nor the cache.
 */
#include "web/page_session.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "disk/disk_catalog.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/field_texts.h"
#include "image/reading/source_contents.h"
#include "image/writing/image_writer.h"
#include "image/writing/save_refused.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "table/drop_command.h"
#include "table/extract_row_command.h"
#include "table/open_command.h"
#include "table/row_contents.h"
#include "table/row_files_command.h"
#include "table/source_commands.h"
#include "table/table_save.h"
#include "table/window_lock_wait.h"
#include "texts/contents_texts.h"
#include "texts/io_texts.h"
#include "texts/save_texts.h"

namespace morvane::web {
namespace {

using nlohmann::json;

// The user and name given here are the pair RowFilesNamed matches when the page sends a choice of
// files back, so both must keep the same form in the two places.
json FilesOf(const TDirectory& directory) {
  json files = json::array();
  for (const TCatalogFile& file : directory.files) {
    files.push_back({{"user", file.user},
                     {"name", file.FileName()},
                     {"size", file.size},
                     {"attributes", AttributeText(file)}});
  }
  return files;
}

// The inspect report in the window's words, as its file list shows a boot
// record, an MBR and a directory.
json RecordOf(const TBootRecordInfo& record) {
  return {{"record", BootRecordText(record)},
          {"loadAddress", AddressText(record.loadAddress)},
          {"kibRead", KibReadText(record)},
          {"parameters", DiskParametersText(record.parameters)}};
}

// Contents returns a reference, so its answer for a row without a stamp needs an object that
// outlives the call.
const TSourceContents kNoContents;

// The page's image, put together by the page from the layout: the browser's
// files' ranges and the bytes made here, in order.
TSavedImage PutPageImage(const TImagePlan& plan, const std::string& image, TProgressSink& progress,
                         const TImageInPlace& imageInPlace) {
  // The image's name is lent to the callback by reference, so the callback must not be kept beyond
  // this call.
  return PutHddImage(
      plan, image, progress,
      [&image](const std::vector<TImagePiece>& layout) { PutImageFile(image, layout); },
      imageInPlace);
}

}  // namespace

TPageSession::TPageSession() {
  table_.InitTable();
  // The list names each source by its name alone: a browser tells the page
  // no folder of the user's files.
  listOptions_.namesOnly = true;
}

// The key is made from the row and the start-address text, so contents read under another address
// text are not taken for the current ones. The reference returned points into the cache: a later
// call that misses may clear the cache, so use the result before asking for another row.
const TSourceContents& TPageSession::Contents(int row) const {
  const std::optional<TSourceStamp> stamp = RowStamp(table_, row, startAddress_.text);
  if (!stamp) return kNoContents;
  auto found = contents_.find(*stamp);
  // With a row count of 10, a miss at 20 entries still adds one; the next miss finds 21, empties
  // the cache and starts again at 1. Rows still in the table lose their entries too and are read
  // again when next asked for.
  if (found == contents_.end()) {
    // Only what the table holds now is kept: a source gone takes its
    // contents along once the cache grows past the table.
    if (contents_.size() > static_cast<std::size_t>(2 * table_.RowCount())) contents_.clear();
    found = contents_
                .emplace(*stamp, std::make_shared<const TSourceContents>(
                                     ReadRowContents(table_, row, startAddress_.text)))
                .first;
  }
  return *found->second;
}

// The command is called here and never stored, so the callers' lambdas may capture their locals by
// reference. A caller that presets its answer before Run returns that preset when the command
// throws or is cancelled.
template <typename Command>
void TPageSession::Run(Command&& command) {
  // As in the window: whatever ends a command is one notice, and the page
  // goes on with the table as the command left it.
  try {
    command();
  } catch (const TSaveRefused& refused) {
    ui_.Notify(SaveRefusalText(refused.Refusal(), TWording::kBrief));
  } catch (const TIoFailure& failure) {
    ui_.Notify(failure.FileName().empty() ? IoFailureText(failure)
                                          : failure.FileName() + "\n\n" + IoFailureText(failure));
  } catch (const std::exception& error) {
    ui_.Notify(error.what());
  }
  // Reached after success, cancel and failure alike, since a command that failed may already have
  // changed some rows.
  ReadContents();
}

void TPageSession::ReadContents() const {
  for (int row = kMbrRow; row < table_.RowCount(); ++row) {
    // The call is made for what it leaves in the cache; rows already read cost a lookup.
    static_cast<void>(Contents(row));
    YieldNowAndThen();
  }
}

// The header row is answered apart, so entry i of `rows` is table row kMbrRow + i. Typing a start
// address or changing the language does not go through Run, so the first State after either may
// have to read sources itself.
std::string TPageSession::State() const {
  json rows = json::array();
  for (int row = kMbrRow; row < table_.RowCount(); ++row) {
    const TSourceRow& source = table_.Row(row);
    // The directory column tells where a source of an image is; a file of
    // the user's computer has no folder the page could show.
    rows.push_back(
        {{"tag", source.Tag},
         {"fileName", WithoutFolders(source.FileName)},
         {"directory", source.Origin.FromImage() ? WithoutFolders(OriginText(source.Origin)) : ""},
         {"contents",
          WithoutFolders(ContentsSummaryText(Contents(row), RowPartKind(row), startAddress_.text))},
         {"extractable", CanExtractFloppy(table_, row)},
         {"changed", source.Changed != nullptr}});
  }
  return json{{"rows", rows},
              {"header", WithoutFolders(Tr(table_.Row(kHeaderRow).FileName.c_str()))},
              {"mbrReady", table_.MbrReady()},
              {"bootReady", table_.BootReady()},
              {"fddReady", table_.FddReady()},
              {"modified", table_.Modified()},
              {"fddCountText", table_.FddCountText()},
              {"startAddress",
               {{"text", startAddress_.text},
                {"enabled", startAddress_.enabled},
                {"itemIndex", startAddress_.itemIndex}}},
              {"writeList", listOptions_.writeList}}
      .dump();
}

// The answer has one of three shapes: `files` for a directory read without failure, `fields` for
// other contents with a summary, or an empty object when there is no such row or nothing to say.
std::string TPageSession::RowFiles(int row) const {
  if (row < kMbrRow || row >= table_.RowCount()) return json::object().dump();
  const TSourceContents& contents = Contents(row);
  json view = json::object();
  // As the window's list: a floppy's files, else what the source says, field
  // by field.
  if (!contents.failure && contents.directory) {
    view["files"] = FilesOf(*contents.directory);
  } else {
    const std::string summary = ContentsSummaryText(contents, RowPartKind(row), startAddress_.text);
    if (!summary.empty()) {
      json fields = json::array();
      for (const auto& [field, value] : ContentsFieldTexts(contents, summary)) {
        fields.push_back({WithoutFolders(field), WithoutFolders(value)});
      }
      view["fields"] = fields;
    }
  }
  return view.dump();
}

// The stamps do not carry the language, so without this the old texts would still be found and
// shown. The rows are read again when next asked for.
void TPageSession::LanguageChanged() {
  contents_.clear();
}

void TPageSession::NewImage() {
  Run([this] {
    // The question comes up only for a modified table; a refusal leaves both the table and the
    // offered name as they were.
    if (table_.Modified() && !ui_.Ask(Tr(kNewCaption), Tr(kDiscardChangesQuestion))) return;
    table_.ClearTable();
    // Otherwise the next save would offer the name of the image just put away.
    saveOffer_.clear();
  });
}

void TPageSession::Choose(int row) {
  Run([this, row] { ChooseSources(context_, row); });
}

void TPageSession::Drop(int row, const std::vector<std::string>& files) {
  Run([this, row, &files] {
    // A drop can end in an opened image, and then it must leave the same traces as Open; without
    // one, the earlier offer and versions stay.
    if (std::optional<TOpenedImage> opened = DropFiles(context_, row, files)) {
      saveOffer_ = opened->name;
      versions_.Remember(table_);
    }
  });
}

void TPageSession::Remove(int row) {
  Run([this, row] { RemoveSource(context_, row); });
}

void TPageSession::Move(int from, int to) {
  // Only an FDD row moves, and only among the FDD rows.
  if (!table_.IsFddRow(from) || !table_.IsFddRow(to) || from == to) return;
  Run([&] { table_.MoveFddRow(from, to); });
}

void TPageSession::Open() {
  Run([this] {
    if (std::optional<TOpenedImage> opened = OpenImage(context_)) {
      saveOffer_ = opened->name;
      // Done once the table holds the opened image's rows, since the versions are taken from the
      // table.
      versions_.Remember(table_);
    }
  });
}

std::string TPageSession::Save() {
  // Both keys are there from the start, so a refused, cancelled or failed save answers with two
  // empty names.
  json written{{"image", ""}, {"list", ""}};
  Run([&] {
    TOfferOnce dialogs(ui_, saveOffer_);
    // Choose, Remove and the file commands do not touch the versions, so they are brought in line
    // with the table before the save reads them through the context.
    versions_.Follow(table_);
    // The context points at the members and at the local `dialogs`, so it must not outlive this
    // command. Its writeImage entry is what makes the browser assemble the image from the layout.
    const TTableSaveContext context{.table = table_,
                                    .startAddressText = startAddress_.text,
                                    .listOptions = listOptions_,
                                    .offeredName = saveOffer_,
                                    .ui = ui_,
                                    .dialogs = dialogs,
                                    .progress = progress_,
                                    .versions = &versions_,
                                    .lockWait = kWindowLockWait,
                                    .writeImage = PutPageImage};
    if (std::optional<TSaveResult> saved = SaveTable(context)) {
      written["image"] = saved->imageName;
      versions_.Follow(table_);
      // The save has just written this file, so the version remembered for it has to be taken
      // anew.
      versions_.Renew(saved->imageName);
      const std::string list = SaveListName(saved->imageName, saved->plan);
      // The name is worked out from the image's name whether or not a list was asked for, so the
      // file itself is checked before it is offered for download.
      if (!list.empty() && ui_.FileExists(list)) written["list"] = list;
    }
  });
  return written.dump();
}

// A row taken from an image gives its range inside that image; a row with a file of its own gives
// the whole file, so a picked floppy of 1474560 bytes answers offset 0 and length 1474560. A row
// that is out of range, unnamed or without an existing file gives an empty object.
std::string TPageSession::RowArea(int row) const {
  if (row < kMbrRow || row >= table_.RowCount() || table_.Row(row).FileName.empty()) return "{}";
  const TPlannedSource source = table_.Row(row).Planned();
  const std::string file = source.SourceFile();
  if (file.empty() || !FileExists(file)) return "{}";
  const bool fromImage = source.origin.FromImage();
  return json{{"file", file},
              {"offset", fromImage ? OriginOffset(source.origin) : 0},
              {"length", fromImage ? OriginLength(source.origin) : FileSize(file)}}
      .dump();
}

std::string TPageSession::Extract(int row) {
  std::string written;
  Run([&] {
    // The same object is passed twice because it serves both as the user interface and as the save
    // dialogs.
    if (std::optional<std::string> floppy = ExtractFloppyCommand(table_, row, ui_, ui_)) {
      written = *floppy;
    }
  });
  return written;
}

void TPageSession::TypeStartAddress(const std::string& text) {
  startAddress_.SetTypedText(text);
}

void TPageSession::SetWriteList(bool writeList) {
  listOptions_.writeList = writeList;
}

// The result follows the directory's order, not the order asked for, and a file named twice comes
// once: asking for B, A, A on a disk listing A, B gives A, B. The entries are copies, so they
// survive a change of the row. Malformed JSON throws, which is why the callers call this inside
// Run.
std::vector<TCatalogFile> TPageSession::RowFilesNamed(int row, const std::string& files) const {
  std::vector<TCatalogFile> named;
  const TSourceContents& contents = Contents(row);
  if (!contents.directory) return named;
  const json wanted = json::parse(files);
  for (const TCatalogFile& file : contents.directory->files) {
    const bool chosen = std::any_of(wanted.begin(), wanted.end(), [&file](const json& given) {
      return given.at("user").get<int>() == file.user &&
             given.at("name").get<std::string>() == file.FileName();
    });
    if (chosen) named.push_back(file);
  }
  return named;
}

void TPageSession::PutFiles(int row, const std::vector<std::string>& files) {
  Run([this, row, &files] { PutFilesOnRow(table_, row, files, ui_); });
}

void TPageSession::RemoveFiles(int row, const std::string& files) {
  Run([this, row, &files] { RemoveFilesFromRow(table_, row, RowFilesNamed(row, files), ui_); });
}

std::string TPageSession::SaveFiles(int row, const std::string& files) {
  // Filled after SaveRowFiles has returned its whole list, so a failure on the way leaves an empty
  // array.
  json written = json::array();
  Run([&] {
    // A fresh folder of the page's own: nothing there to replace.
    for (const std::string& name :
         SaveRowFiles(table_, row, RowFilesNamed(row, files), NewFolder(kOutputRoot), ui_,
                      /*askBeforeReplacing=*/false)) {
      written.push_back(name);
    }
  });
  return written.dump();
}

void TPageSession::NewFloppy() {
  Run([this] { AddNewFloppy(table_, ui_); });
}

// A failure is returned in the report under `failure`, not shown as a notice, and replaces
// whatever had been gathered until then.
std::string TPageSession::Inspect(const std::string& fullName) const {
  json report;
  try {
    TDiskReader reader(fullName);
    // The file's name, not its bytes, decides whether it is read as a floppy or as an image.
    if (IsFloppyName(fullName)) {
      const TFloppyCatalog catalog = ReadFloppyCatalog(reader);
      report = {{"kind", "floppy"}, {"size", catalog.size}};
      // A floppy may lack a boot record or a directory; the key is then left out, so the reader of
      // the report must test for it.
      if (catalog.bootRecord) report["boot"] = RecordOf(*catalog.bootRecord);
      if (catalog.directory) {
        report["summary"] = DirectorySummaryText(*catalog.directory);
        report["files"] = FilesOf(*catalog.directory);
      }
    } else {
      const TImageCatalog catalog = ReadImageCatalog(reader);
      json slots = json::array();
      for (std::size_t slot = 0; slot < catalog.slots.size(); ++slot) {
        // Slots are numbered from 1 in the report, so catalog.slots[0] appears as slot 1.
        slots.push_back({{"slot", slot + 1},
                         {"summary", DirectorySummaryText(catalog.slots[slot])},
                         {"files", FilesOf(catalog.slots[slot])}});
      }
      report = {{"kind", "image"},
                {"size", catalog.size},
                {"slotCount", catalog.slotCount},
                {"bytesOver", catalog.bytesOver},
                {"geometry", GeometryText(catalog.mbr)},
                {"diskettes", DisketteCountText(catalog.mbr)},
                {"boot", RecordOf(catalog.bootRecord)},
                {"slots", slots}};
    }
  } catch (const TIoFailure& failure) {
    report = {{"failure", WithoutFolders(IoFailureText(failure))}};
  } catch (const std::exception& error) {
    report = {{"failure", WithoutFolders(error.what())}};
  }
  return report.dump();
}

}  // namespace morvane::web
