/*
 * Lets the user pick an HDD image and a card, asks before overwriting and shows the progress of
 * the write. WriteCard leads through WriteChecked to WriteCardCommand, which gets the dialog
 * itself as its front end and is answered by the refuse, confirm, start, end and report methods.
 * The write reports to a TDialogCardSink, which lets Qt handle events so that Stop works
 * meanwhile. Because the dialog can thus be entered again in the middle of a write, writing_
 * guards its actions and LockInput disables its controls.
 */
#include "ui/card_write_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "devices/card_device_checks.h"
#include "devices/card_writer.h"
#include "platform/io_failure.h"
#include "platform/termination_signals.h"
#include "table/command_texts.h"
#include "texts/card_texts.h"
#include "texts/catalog.h"
#include "texts/size_text.h"
#include "ui/qt_text.h"
#include "ui/window_dialogs.h"
#include "ui/window_settings.h"

namespace morvane {
namespace {

std::string Bytes(std::int64_t count) {
  return CardBytesText(count);
}

// A text of the card's words as a sentence of the window: with its full stop.
std::string Sentence(const std::string& text) {
  // An empty text stays empty, and testing for that first keeps back() off an empty string.
  if (text.empty() || text.back() == '.' || text.back() == '?' || text.back() == '!') return text;
  return text + '.';
}

// Gives a row of the list when a mark may be present, and the card's name in the confirming
// question without one. Each of the four combinations of mark and fixed disk is a whole text of
// its own, so a translation can order the words freely.
std::string DeviceText(const TBlockDevice& device, const std::string& mark = {}) {
  const std::string model =
      device.model.empty() ? std::string(Tr("maker and model unknown")) : device.model;
  const std::string size = SizeText(device.size);
  if (mark.empty()) {
    return Fill(device.removable ? Tr("{1} — {2}, {3}") : Tr("{1} — {2}, {3}, fixed disk"),
                {device.node, model, size});
  }
  return Fill(
      device.removable ? Tr("{1} ({2}) — {3}, {4}") : Tr("{1} ({2}) — {3}, {4}, fixed disk"),
      {device.node, mark, model, size});
}

// The mark of a disk that holds a mounted file system: "system disk" for the
// one with the root, and where it is mounted.
std::string MountedMark(const std::vector<TCardProblem>& mounted) {
  std::string places;
  bool root = false;
  for (const TCardProblem& problem : mounted) {
    // Noted before the skip below, so a place that is already named can still make the disk count
    // as the system's.
    root = root || problem.kind == TCardProblemKind::kHoldsRoot;
    if (places.find(problem.mountPoint) != std::string::npos) continue;
    places += (places.empty() ? "" : ", ") + problem.mountPoint;
  }
  return Fill(root ? Tr("system disk, mounted: {1}") : Tr("mounted: {1}"), {places});
}

std::string CountsText(const TCardWriteCounts& counts) {
  return Fill(Tr("Compared {1}, written {2}, verified {3}."),
              {Bytes(counts.compared), Bytes(counts.written), Bytes(counts.verified)});
}

// The order of the tests matters. A stop while verifying comes after the whole image was written,
// so its total is the bytes written. Otherwise nothing written means that the part compared so far
// already matched the image and the card is unchanged. What remains is a partly changed card.
std::string StopText(const TCardWriteResult& result) {
  const TCardWriteCounts& counts = result.counts;
  if (result.stoppedIn == TCardWriteStage::kVerifying) {
    return Fill(Tr("The check was stopped: the image is written whole, {1} of {2} verified."),
                {Bytes(counts.verified), Bytes(counts.written)});
  }
  if (counts.written == 0) {
    return Fill(Tr("The write was stopped after comparing {1} of {2}. Nothing was written, the "
                   "card did not change."),
                {counts.compared, Bytes(counts.imageSize)});
  }
  // The compared count is also the border on the card: bytes before it were either equal already
  // or have been written. It goes in as a bare number because the text uses it again as a
  // position, "before byte {1}".
  return Fill(Tr("The write was stopped after comparing {1} of {2}. Written {3}. The card now "
                 "holds a mix: the new image before byte {1} and the old content after it."),
              {counts.compared, Bytes(counts.imageSize), Bytes(counts.written)});
}

}  // namespace

// The write's progress in the dialog; the dialog stays live for the Stop
// button.
class TDialogCardSink : public TCardWriteSink {
 public:
  // Keeps references, so the two widgets and the flag must outlive the sink. stopRequested must be
  // a reference: the Stop button changes the dialog's flag while the write is running.
  TDialogCardSink(QProgressBar& bar, QLabel& status, const bool& stopRequested)
      : bar_(bar), status_(status), stopRequested_(stopRequested) {}

  // Touches widgets, so it must be called on the GUI thread.
  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    // kDone counts as verifying, so the bar does not fall back to the comparing scale at the end.
    const bool verifying = stage == TCardWriteStage::kVerifying || stage == TCardWriteStage::kDone;
    const std::int64_t total = verifying ? counts.written : counts.imageSize;
    const std::int64_t done = verifying ? counts.verified : counts.compared;
    bar_.setRange(0, 1000);
    // Scales to thousandths: 400000 of 800000 bytes give 500. The product is made in 64 bits, as
    // 200000000 * 1000 would not fit an int. With nothing written there is nothing to verify, the
    // total is 0 and the bar is shown full.
    bar_.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    status_.setText(QtText(Fill(verifying ? Tr("Verifying. {1}") : Tr("Comparing and writing. {1}"),
                                {CountsText(counts)})));
    QCoreApplication::processEvents();
  }
  // Events are handled first, so a click on Stop that is waiting in the queue counts in this very
  // answer. The signal is kept for Signal(), which lets EndCardWrite tell a stop by signal from
  // one by the button.
  bool StopRequested() override {
    QCoreApplication::processEvents();
    signal_ = TStopOnSignals::Requested();
    return stopRequested_ || signal_ != 0;
  }
  int Signal() const { return signal_; }

 private:
  QProgressBar& bar_;
  QLabel& status_;
  const bool& stopRequested_;
  int signal_ = 0;
};

TCardWriteDialog::TCardWriteDialog(TUserInterface& ui, TWindowDialogs& dialogs,
                                   const std::string& imageName, QWidget* parent)
    : QDialog(parent), ui_(ui), dialogs_(dialogs) {
  setObjectName(QStringLiteral("CardWriteDialog"));
  openDialog_.options.allowMultiSelect = false;
  openDialog_.name = kCardImageDialog;

  auto* layout = new QGridLayout(this);
  imageLabel_ = new QLabel(this);
  layout->addWidget(imageLabel_, 0, 0);
  imageEdit_ = new QLineEdit(QtFileName(imageName), this);
  imageEdit_->setObjectName(QStringLiteral("ImageEdit"));
  layout->addWidget(imageEdit_, 0, 1);
  browseButton_ = new QPushButton(this);
  browseButton_->setObjectName(QStringLiteral("BrowseButton"));
  layout->addWidget(browseButton_, 0, 2);

  cardLabel_ = new QLabel(this);
  layout->addWidget(cardLabel_, 1, 0, Qt::AlignTop);
  deviceList_ = new QListWidget(this);
  deviceList_->setObjectName(QStringLiteral("DeviceList"));
  deviceList_->setMinimumSize(420, 120);
  layout->addWidget(deviceList_, 1, 1);
  auto* listButtons = new QVBoxLayout;
  refreshButton_ = new QPushButton(this);
  refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
  listButtons->addWidget(refreshButton_);
  listButtons->addStretch();
  layout->addLayout(listButtons, 1, 2);
  fixedDisks_ = new QCheckBox(this);
  fixedDisks_->setObjectName(QStringLiteral("FixedDisks"));
  layout->addWidget(fixedDisks_, 2, 1);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("CardProgress"));
  progressBar_->setRange(0, 1000);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  layout->addWidget(progressBar_, 3, 0, 1, 3);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("CardStatus"));
  statusLabel_->setWordWrap(true);
  layout->addWidget(statusLabel_, 4, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  writeButton_ = new QPushButton(this);
  writeButton_->setObjectName(QStringLiteral("WriteButton"));
  stopButton_ = new QPushButton(this);
  stopButton_->setObjectName(QStringLiteral("StopButton"));
  stopButton_->setEnabled(false);
  closeButton_ = new QPushButton(this);
  closeButton_->setObjectName(QStringLiteral("CloseButton"));
  for (QPushButton* button : {writeButton_, stopButton_, closeButton_}) {
    // Qt makes the push buttons of a dialog auto-default; turning that off here keeps Enter in the
    // image line from starting a write.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons, 5, 0, 1, 3);

  connect(browseButton_, &QPushButton::clicked, this, &TCardWriteDialog::ChooseImage);
  connect(refreshButton_, &QPushButton::clicked, this, &TCardWriteDialog::ListDevices);
  connect(fixedDisks_, &QCheckBox::toggled, this, &TCardWriteDialog::ListDevices);
  connect(writeButton_, &QPushButton::clicked, this, &TCardWriteDialog::WriteCard);
  // "Записать" only once a card that can be written is chosen.
  connect(deviceList_, &QListWidget::currentItemChanged, this,
          &TCardWriteDialog::UpdateWriteButton);
  connect(stopButton_, &QPushButton::clicked, this, &TCardWriteDialog::RequestStop);
  connect(closeButton_, &QPushButton::clicked, this, &TCardWriteDialog::reject);

  // The captions and the list are filled only now, when the widgets they touch all exist.
  RetranslateCaptions();
  ListDevices();
  UpdateWriteButton();
  // Remembers which file the dialog opened with and its state on disk, for the comparison in
  // ConfirmCardWrite.
  shownImage_ = imageName;
  shownVersion_ = FileVersionOf(imageName);
}

// Rebuilding the list would also overwrite the status line, where a running write shows its
// counts, so only the captions change then.
void TCardWriteDialog::Retranslate() {
  RetranslateCaptions();
  // The list's rows are worded again; while a write runs it stays as it is.
  if (!writing_) ListDevices();
}

void TCardWriteDialog::RetranslateCaptions() {
  setWindowTitle(QtText(Tr(kCardCaption)));
  openDialog_.filter = HddImageFilter();
  openDialog_.title = Tr("HDD image to write to the card");
  imageLabel_->setText(QtText(Tr("HDD image:")));
  browseButton_->setText(QtText(Tr("Browse...")));
  cardLabel_->setText(QtText(Tr("Card:")));
  refreshButton_->setText(QtText(Tr("Refresh")));
  fixedDisks_->setText(QtText(FixedDisksCaption()));
  // Translated with a context, so this button can have a word of its own apart from other uses of
  // "Write".
  writeButton_->setText(QtText(TrP("the card dialog's button", "Write")));
  stopButton_->setText(QtText(Tr("Stop")));
  closeButton_->setText(QtText(Tr("Close")));
}

// Qt sends LanguageChange when a translator is installed or removed; the event still goes on to
// QDialog.
void TCardWriteDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

// Rebuilds the list from the devices present now and selects the earlier card again if it is still
// there and not mounted. It runs at the start, on Refresh, when the fixed disks box is toggled and
// after a change of language.
void TCardWriteDialog::ListDevices() {
  // Copied before clear(), which deletes the items. The device node identifies the card, since the
  // row's text changes with the language.
  const QString current = deviceList_->currentItem()
                              ? deviceList_->currentItem()->data(Qt::UserRole).toString()
                              : QString();
  deviceList_->clear();
  std::vector<TBlockDevice> devices;
  std::vector<TMountEntry> mounts;
  try {
    devices = ListCardCandidates(fixedDisks_->isChecked());
    mounts = ReadMountTable();
  } catch (const TIoFailure& failure) {
    dialogs_.ShowError(ErrorBoxText(failure));
  }
  for (const TBlockDevice& device : devices) {
    const std::vector<TCardProblem> mounted = MountedParts(device, mounts);
    const std::string text = DeviceText(device, mounted.empty() ? "" : MountedMark(mounted));
    auto* item = new QListWidgetItem(QtText(text), deviceList_);
    // WriteChecked reads the node back from here and never from the visible text.
    item->setData(Qt::UserRole, QtFileName(device.node));
    item->setToolTip(QtText(text));
    // A disk with a mounted file system, the system's own first, cannot be
    // chosen: its mark says why, greyed out.
    if (!mounted.empty()) {
      // A cleared ItemIsEnabled is also what UpdateWriteButton and WriteChecked test, so such a
      // row can neither enable the button nor be written.
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
      item->setToolTip(QtText(Fill(Tr("{1}. Cannot be chosen: unmount it first."), {text})));
    }
    if (mounted.empty() && item->data(Qt::UserRole).toString() == current) {
      deviceList_->setCurrentItem(item);
    }
  }
  // Also clears the counts that an earlier write left in the status line.
  statusLabel_->setText(devices.empty() ? QtText(Tr("No removable disk with a card was found."))
                                        : QString());
}

// The file dialog starts from the name now in the line and returns the choice in the same field.
// Only a chosen file renews shownImage_ and shownVersion_; a name typed by hand does not, so it
// gets no check for changes on disk.
void TCardWriteDialog::ChooseImage() {
  openDialog_.fileName = CoreFileName(imageEdit_->text());
  if (ui_.RunOpenDialog(openDialog_)) {
    imageEdit_->setText(QtFileName(openDialog_.fileName));
    shownImage_ = openDialog_.fileName;
    shownVersion_ = FileVersionOf(shownImage_);
  }
}

void TCardWriteDialog::RequestStop() {
  stopRequested_ = true;
}

// Qt sends Escape and the window's close button here as well. Closing during a write would take
// away the dialog the write still reports to, so the request becomes a stop and the dialog stays
// open.
void TCardWriteDialog::reject() {
  if (writing_) {
    stopRequested_ = true;
    return;
  }
  QDialog::reject();
}

// The guard is needed because events are handled during a write. Handlers are tried in order, so
// the general one stands last; letting an exception leave a slot is something Qt does not support.
void TCardWriteDialog::WriteCard() {
  if (writing_) return;
  try {
    WriteChecked();
  } catch (const TIoFailure& failure) {
    dialogs_.ShowError(ErrorBoxText(failure));
  } catch (const TCardVerifyFailure& failure) {
    dialogs_.ShowError(Sentence(CardVerifyFailureText(failure, deviceNode_)));
  } catch (const std::exception& error) {
    dialogs_.ShowError(WithFullStop(error.what()));
  }
}

// Defined here because destroying sink_ needs the complete TDialogCardSink, a class that exists
// only in this file.
TCardWriteDialog::~TCardWriteDialog() = default;

// Stores the image's name and the device's node in members, because the methods that
// WriteCardCommand calls back use them for their texts.
void TCardWriteDialog::WriteChecked() {
  imageName_ = CoreFileName(imageEdit_->text());
  if (imageName_.empty()) return ui_.Notify(Tr("Name the HDD image file."));
  QListWidgetItem* picked = deviceList_->currentItem();
  if (!picked || !(picked->flags() & Qt::ItemIsEnabled)) {
    return ui_.Notify(Tr("Choose a card in the list."));
  }
  deviceNode_ = CoreFileName(deviceList_->currentItem()->data(Qt::UserRole).toString());
  WriteCardCommand({imageName_, deviceNode_, fixedDisks_->isChecked()}, *this);
}

void TCardWriteDialog::RefuseCardWrite(const TCardWritePlan& plan) {
  std::string text;
  for (const TCardProblem& problem : plan.problems) {
    if (!text.empty()) text += "\n";
    text += Sentence(CardProblemText(problem, deviceNode_, plan.deviceSize, plan.imageSize,
                                     TCardFrontEnd::kWindow));
  }
  ui_.Notify(text);
}

// Builds one question from several lines: a change of the file, what goes where, the partitions
// hit and what the image's MBR claims beyond the device. The MBR lines only inform; the user may
// still say yes. The plan must name a device.
bool TCardWriteDialog::ConfirmCardWrite(const TCardWritePlan& plan) {
  std::string question;
  // An image that changed on disk since the dialog showed it (or the window
  // read it) is written as it is now: the question says so first.
  if (imageName_ == shownImage_ && shownVersion_) {
    const std::optional<TFileVersion> now = FileVersionOf(imageName_);
    if (now != shownVersion_) {
      question += Fill(Tr("The file {1} changed on the disk after it was shown here ({2})."),
                       {imageName_, VersionChangeText(*shownVersion_, now)}) +
                  "\n";
    }
  }
  question += Fill(Tr("Write {1} ({2}) to {3}?"),
                   {imageName_, Bytes(plan.imageSize), DeviceText(*plan.device)}) +
              "\n";
  const std::vector<TBlockDevice>& overwritten = plan.overwritten;
  if (overwritten.empty()) {
    question += Tr("No partition lies where the image is written.");
  } else {
    std::string partitions;
    for (const TBlockDevice& partition : overwritten) {
      // Each partition brings its own leading space, which is why the text below has none between
      // the colon and {1}.
      partitions += " " + partition.node + " (" + SizeText(partition.size) + ")";
    }
    question += Fill(Tr("Partitions to be overwritten:{1}."), {partitions});
  }
  if (plan.MbrDescribesALargerCard()) {
    question += "\n" + Fill(Tr("The image's MBR describes a card of {1}, larger than the "
                               "device: the disk driver will look for cylinders that are not "
                               "there."),
                            {Bytes(plan.mbrCardSize)});
  }
  if (plan.MbrCountsMoreDiskettesThanTheCardHolds()) {
    question += "\n" + Fill(TrN("The image's MBR counts {1} diskette, but the device holds {2}: "
                                "the disk driver will look for diskettes past the card's end.",
                                "The image's MBR counts {1} diskettes, but the device holds {2}: "
                                "the disk driver will look for diskettes past the card's end.",
                                plan.mbrDisketteCount),
                            {plan.mbrDisketteCount, plan.DiskettesCardHolds()});
  }
  // The card's contents are at stake: No is the default answer.
  return dialogs_.AskDefaultNo(Tr(kCardCaption), question);
}

// The input is locked before the sink exists, so writing_ is already set when the sink first
// handles events. Locking also clears stopRequested_; otherwise a stop left from before would end
// the new write at once.
TCardWriteSink& TCardWriteDialog::StartCardWrite() {
  LockInput(true);
  stopOnSignals_ = std::make_unique<TStopOnSignals>();
  sink_ = std::make_unique<TDialogCardSink>(*progressBar_, *statusLabel_, stopRequested_);
  signal_ = 0;
  return *sink_;
}

// Needs StartCardWrite before it, as it reads the sink. The signal is fetched before the sink is
// destroyed, and ReportCardWrite relies on it afterwards.
void TCardWriteDialog::EndCardWrite() {
  signal_ = sink_->Signal();
  sink_.reset();
  stopOnSignals_.reset();
  LockInput(false);
}

void TCardWriteDialog::ReportCardWrite(const TCardWriteResult& result) {
  statusLabel_->setText(QtText(CountsText(result.counts)));
  // A stop by signal is dealt with before the notice to the user.
  if (signal_ != 0) EndAfterSignal(signal_);
  ui_.Notify(result.Stopped() ? StopText(result)
                              : Fill(Tr("The card is written. {1}"), {CountsText(result.counts)}));
}

void TCardWriteDialog::UpdateWriteButton() {
  const QListWidgetItem* picked = deviceList_->currentItem();
  writeButton_->setEnabled(!writing_ && picked && (picked->flags() & Qt::ItemIsEnabled));
}

// Locks or unlocks for a write. Stop is the reverse of the other controls: enabled only while they
// are disabled. Close is disabled too, but Escape and the window's own close button still reach
// reject(), which asks for a stop.
void TCardWriteDialog::LockInput(bool locked) {
  writing_ = locked;
  stopRequested_ = false;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{imageEdit_, browseButton_, deviceList_, fixedDisks_,
                                       refreshButton_, writeButton_, closeButton_}) {
    widget->setEnabled(!locked);
  }
  stopButton_->setEnabled(locked);
  // The loop enables the write button without looking at the list when it unlocks; this last call
  // turns it off again if no usable card is selected.
  UpdateWriteButton();
}

}  // namespace morvane
