// The main window's commands on the sources and the image: each slot checks
// what the window allows, runs its command of commands/ on the window's
// table and shows what was done.

#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "disk/mbr_area.h"
#include "image/writing/image_writer.h"
#include "image/writing/mbr_file.h"
#include "platform/io_failure.h"
#include "table/command_texts.h"
#include "table/drop_command.h"
#include "table/extract_row_command.h"
#include "table/open_command.h"
#include "table/save_warnings.h"
#include "table/source_commands.h"
#include "table/table_save.h"
#ifdef MORVANE_CARD_WRITING
#include "ui/card_write_dialog.h"
#endif
#include "texts/catalog.h"
#include "texts/save_texts.h"
#include "ui/qt_text.h"
#include "ui/qt_user_interface.h"
#include "ui/source_grid.h"
#include "ui/source_table_model.h"
#include "ui/window_dialogs.h"
#include "ui/window_progress_sink.h"

namespace morvane {
namespace {

constexpr const char* kExitCaption = TrNoop("Exiting the program");
constexpr const char* kExitQuestion =
    TrNoop("Changes were made, they will NOT take effect. Exit the program?");

// The user interface as the commands see it from the window: the window's
// own rendering of the save's warnings, and the name the open dialog picked
// last; everything else is the user interface's.
class TWindowUserInterface : public TUserInterface {
 public:
  TWindowUserInterface(TUserInterface& ui, TWindowDialogs& dialogs) : ui_(ui), dialogs_(dialogs) {}
  bool Ask(const std::string& caption, const std::string& text) override {
    return ui_.Ask(caption, text);
  }
  bool AskDefaultNo(const std::string& caption, const std::string& text) override {
    return dialogs_.AskDefaultNo(caption, text);
  }
  void Notify(const std::string& text) override { ui_.Notify(text); }
  bool RunOpenDialog(TOpenDialogState& dialog) override {
    const bool picked = ui_.RunOpenDialog(dialog);
    if (picked) picked_ = dialog.fileName;
    return picked;
  }
  bool FileExists(const std::string& fullName) override { return ui_.FileExists(fullName); }
  // A diskette count that leaves floppies out of reach may be raised to the
  // FDD count, where the MBR's geometry holds that many.
  TWarningsAnswer AnswerSaveWarnings(const std::string& question,
                                     const std::string& raiseOffer) override {
    return dialogs_.AnswerSourceWarnings(question, raiseOffer);
  }
  const std::string& Picked() const { return picked_; }

 private:
  TUserInterface& ui_;
  TWindowDialogs& dialogs_;
  std::string picked_;
};

// The open dialog's caption for the rows the choose command fills.
const char* ChooseDialogTitle(int row) {
  if (row == kMbrRow) return Tr("MBR source");
  if (row == kBootRow) return Tr("BOOT source");
  return Tr("FDD images");
}

}  // namespace

class TMainWindow::TWriteScope {
 public:
  explicit TWriteScope(TMainWindow& window) : window_(window), focus_(QApplication::focusWidget()) {
    window_.LockInput(true);
  }
  ~TWriteScope() {
    window_.LockInput(false);
    if (focus_) focus_->setFocus();
  }
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;

 private:
  TMainWindow& window_;
  QPointer<QWidget> focus_;
};

void TMainWindow::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const TSaveRefused& refused) {
    ui_.Notify(SaveRefusalText(refused.Refusal(), TWording::kBrief));
  } catch (const TIoFailure& failure) {
    dialogs_.ShowError(ErrorBoxText(failure));
  } catch (const std::exception& error) {
    // Whatever else leaves a command is shown the same way, and the window
    // goes on.
    dialogs_.ShowError(WithFullStop(error.what()));
  }
}

void TMainWindow::NewImage() {
  if (writing_) return;
  RunCommand([this] {
    if (table_.Modified() && !ui_.Ask(Tr(kNewCaption), Tr(kDiscardChangesQuestion))) return;
    table_.ClearTable();
    saveOffer_.clear();
    SetImageName({});
  });
}

void TMainWindow::Open() {
  if (writing_) return;
  RunCommand([this] {
    TWindowUserInterface ui(ui_, dialogs_);
    TCommandContext context{table_, startAddress_, openDialog_, ui};
    openDialog_.title = Tr(kOpenCaption);
    const std::optional<TOpenedImage> opened = OpenImage(context);
    if (opened) ShowOpened(ui.Picked(), opened->name);
    ImageOpened(opened);
  });
  // The box shows what the opened boot source holds.
  ApplyStartAddress();
}

void TMainWindow::Save() {
  if (writing_) return;
  RunCommand([this] {
    // After an Open the dialog offers the opened image's name, once.
    TOfferOnce dialogs(dialogs_, saveOffer_);
    TWindowUserInterface ui(ui_, dialogs_);
    const TTableSaveContext context{
        .table = table_,
        .startAddressText = startAddress_.text,
        .listOptions = {.writeList = controls_.saveListBox->isChecked(),
                        .namesOnly = controls_.namesOnlyBox->isChecked()},
        .offeredName = saveOffer_,
        .ui = ui,
        .dialogs = dialogs,
        .progress = *progress_,
        .versions = &versions_};
    std::optional<std::string> imageName;
    {
      // The window takes no input from the first question to the end of the
      // write: the writer lets the window repaint. Whatever ends the save,
      // the status bar tells its outcome.
      TWriteScope writing(*this);
      try {
        if (std::optional<TSaveResult> saved = SaveTable(context)) imageName = saved->imageName;
      } catch (...) {
        ShowStatus(Tr(kStatusNotWritten));
        throw;
      }
    }
    if (!imageName) ShowStatus(Tr(kStatusNotWritten));
    if (imageName) {
      // The rows that read the saved image read it as it is now; the other
      // files keep the version read before.
      versions_.Follow(table_);
      versions_.Renew(*imageName);
      toldChanges_.clear();
      cardImage_ = *imageName;
      SetImageName(*imageName);
    }
  });
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void TMainWindow::Exit() {
  if (writing_) return;
  // The window's close asks, as closing by the frame does.
  close();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // During a write the window closes once the write has ended.
  if (writing_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  // File > Exit, the close box, Close in the system menu and Alt+F4 all end
  // here, and all ask before unsaved changes are lost.
  bool confirmed = false;
  RunCommand([this, &confirmed] {
    confirmed = !table_.Modified() || ui_.Ask(Tr(kExitCaption), Tr(kExitQuestion));
  });
  if (!confirmed) {
    event->ignore();
    return;
  }
  settings_.StoreGeometry(saveGeometry());
  QMainWindow::closeEvent(event);
}

void TMainWindow::WriteCard() {
#ifdef MORVANE_CARD_WRITING
  if (writing_) return;
  // The card gets a file as it lies on the disk, never the table: with
  // changes not yet saved the user may save them first.
  if (table_.Modified()) {
    bool saveFirst = false;
    RunCommand([this, &saveFirst] {
      saveFirst = ui_.Ask(Tr(kCardCaption), CardUnsavedQuestion(cardImage_));
    });
    if (saveFirst) {
      Save();
      if (table_.Modified()) return;
    }
  }
  TCardWriteDialog dialog(ui_, dialogs_, cardImage_, this);
  if (const std::optional<TFileVersion> known = versions_.Known(cardImage_)) {
    dialog.SetShownVersion(known);
  }
  dialog.exec();
#endif
}

void TMainWindow::OpenFiles(const QStringList& files) {
  if (files.isEmpty() || writing_) return;
  RunCommand([this, &files] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    const std::string first = CoreFileName(files.front());
    const std::optional<TOpenedImage> opened = OpenImageFile(context, first);
    if (opened) ShowOpened(first, opened->name);
    ImageOpened(opened);
  });
  ApplyStartAddress();
  if (files.size() > 1) {
    std::string notice = Tr("Morvane opens one file. NOT opened:");
    for (qsizetype i = 1; i < files.size(); ++i) notice += "\n" + CoreFileName(files[i]);
    RunCommand([this, &notice] { ui_.Notify(notice); });
  }
}

void TMainWindow::ChooseSources() {
  if (writing_) return;
  RunCommand([this] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    openDialog_.title = ChooseDialogTitle(CurrentRow());
    morvane::ChooseSources(context, CurrentRow());
  });
  // The boot check may have preset the box, also when the command failed.
  ApplyStartAddress();
}

void TMainWindow::RemoveSource() {
  if (writing_) return;
  RunCommand([this] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    morvane::RemoveSource(context, CurrentRow());
  });
}

void TMainWindow::MoveSourceUp() {
  MoveFddRow(CurrentRow(), CurrentRow() - 1);
}

void TMainWindow::MoveSourceDown() {
  MoveFddRow(CurrentRow(), CurrentRow() + 1);
}

void TMainWindow::MoveFddRow(int from, int to) {
  // Only an FDD row moves, and only among the FDD rows: the first cannot go
  // up, the last cannot go down.
  if (writing_ || !table_.IsFddRow(from) || !table_.IsFddRow(to) || from == to) return;
  const int column = controls_.sourceGrid->CurrentColumn();
  RunCommand([&] { table_.MoveFddRow(from, to); });
  controls_.sourceGrid->SetCurrentCell(to,
                                       std::max(column, int{TSourceTableModel::kFileNameColumn}));
}

void TMainWindow::DropFiles(int row, const QStringList& files) {
  if (writing_) return;
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(CoreFileName(file));
  RunCommand([this, row, &names] {
    TCommandContext context{table_, startAddress_, openDialog_, ui_};
    const std::optional<TOpenedImage> opened = morvane::DropFiles(context, row, names);
    if (opened) ShowOpened(names.size() == 1 ? names.front() : std::string(), opened->name);
    ImageOpened(opened);
  });
  // The boot check or the opened image may have set the box.
  ApplyStartAddress();
}

void TMainWindow::ExtractFloppy() {
  const int row = CurrentRow();
  if (writing_ || !CanExtractFloppy(table_, row)) return;
  RunCommand([this, row] {
    if (const std::optional<std::string> floppy =
            ExtractFloppyCommand(table_, row, ui_, dialogs_)) {
      ShowDone(TrNoop("Floppy written: {1}"), *floppy);
    }
  });
}

void TMainWindow::NewCard() {
  if (writing_) return;
  const std::optional<TNewCard> card = dialogs_.RunNewCardDialog(std::max(table_.FddCount(), 1));
  if (!card) return;
  const std::optional<std::int64_t> bytes = ParseCardSize(CardSizeInput(card->size));
  if (!bytes) {
    dialogs_.ShowError(Fill(Tr("The card size \"{1}\" is not understood: a number of bytes or a "
                               "number with K, M, G or T is needed, for example 2G."),
                            {card->size}));
    return;
  }
  const auto count = static_cast<std::uint16_t>(card->diskettes);
  const TMbrInfo fields = CardGeometryOfSize(*bytes, count);
  if (const std::optional<TNewMbrRefusal> refusal = NewMbrRefusal(fields)) {
    const std::optional<std::int64_t> fits = SmallestCardFor(refusal->disketteCount);
    dialogs_.ShowError(NewMbrRefusalText(
        *refusal, TWording::kBrief,
        {.card = card->size,
         .smallest = fits ? std::optional<std::string>(CardSizeText(*fits)) : std::nullopt}));
    return;
  }
  if (!newCards_) newCards_ = std::make_unique<QTemporaryDir>();
  if (!newCards_->isValid()) {
    dialogs_.ShowError(
        Fill(Tr("The new card was NOT made: {1}"), {newCards_->errorString().toStdString()}));
    return;
  }
  const std::string mbrName = CoreFileName(newCards_->filePath(QtText(Tr("New card.mbr"))));
  bool written = false;
  RunCommand([&] {
    WriteMbrFile(mbrName, MakeMbrArea(fields));
    written = true;
  });
  if (written) DropFiles(kMbrRow, {QtFileName(mbrName)});
}

}  // namespace morvane
