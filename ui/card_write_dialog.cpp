#include "ui/card_write_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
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
#include "disk/disk_layout.h"
#include "platform/io_failure.h"
#include "platform/termination_signals.h"
#include "texts/io_texts.h"
#include "texts/size_text.h"
#include "ui/qt_text.h"
#include "ui/window_dialogs.h"

namespace morvane {
namespace {

constexpr char kCaption[] = "Записать на карту";
constexpr char kNoImage[] = "Укажите файл образа HDD.";
constexpr char kNoDevice[] = "Выберите карту в списке.";
constexpr char kImageFilter[] = "HDD (*.hdd)|*.hdd|All Files (*.*)|*.*";
constexpr char kImageDialogTitle[] = "Образ HDD для записи на карту";

std::string Bytes(std::int64_t count) {
  return std::to_string(count) + " байт";
}

std::string DeviceText(const TBlockDevice& device, const std::string& mark = {}) {
  return device.node + (mark.empty() ? "" : " (" + mark + ")") + " — " +
         (device.model.empty() ? "производитель и модель неизвестны" : device.model) + ", " +
         SizeText(device.size) + (device.removable ? "" : ", несъёмный диск");
}

// The mark of a disk that holds a mounted file system: "системный диск" for
// the one with the root, else where it is mounted.
std::string MountedMark(const std::vector<TCardProblem>& mounted) {
  std::string places;
  bool root = false;
  for (const TCardProblem& problem : mounted) {
    root = root || problem.kind == TCardProblemKind::kHoldsRoot;
    if (places.find(problem.mountPoint) != std::string::npos) continue;
    places += (places.empty() ? "" : ", ") + problem.mountPoint;
  }
  return (root ? "системный диск, смонтирован: " : "смонтирован: ") + places;
}

std::string PermissionText(const std::string& device, const std::string& group) {
  return "Нет права записи на " + device + ". Его дают группа устройства (" + group +
         ": sudo usermod -aG " + group +
         " \"$USER\" и войти в систему снова) или правило udev в /etc/udev/rules.d.";
}

std::string ProblemText(const TCardProblem& problem, const std::string& device,
                        std::int64_t deviceSize, std::int64_t imageSize) {
  const bool whole = problem.part == device;
  const std::string part = whole ? "Устройство " + device : "Раздел " + problem.part;
  switch (problem.kind) {
    case TCardProblemKind::kNotFound:
      return device + ": " + WithFullStop(SystemErrorText(problem.systemError));
    case TCardProblemKind::kNotBlockDevice:
      return device + " — не блочное устройство.";
    case TCardProblemKind::kUnknownDevice:
      return device + " — система не описывает это устройство.";
    case TCardProblemKind::kMounted:
      return part + (whole ? " смонтировано в " : " смонтирован в ") + problem.mountPoint +
             ". Сначала отмонтируйте его.";
    case TCardProblemKind::kHoldsRoot:
      return part + " содержит корневую файловую систему.";
    case TCardProblemKind::kHolderMounted:
      return part + " несёт " + problem.holder + ", смонтированный в " + problem.mountPoint + ".";
    case TCardProblemKind::kTooSmall:
      return "На " + device + " " + Bytes(deviceSize) + ", меньше образа (" + Bytes(imageSize) +
             ").";
    case TCardProblemKind::kNotRemovable:
      return device + " — несъёмный диск. Чтобы записать его, отметьте «Показать несъёмные диски».";
    case TCardProblemKind::kAccessDenied:
      return PermissionText(device, problem.group);
    case TCardProblemKind::kInUse:
      return device + " занято системой (смонтировано, раздел подкачки, RAID или LVM).";
    case TCardProblemKind::kHeldOpen:
      return device +
             " открыто другой программой (идёт другая запись?). Повторите, когда она "
             "закончится.";
    case TCardProblemKind::kWriteProtected:
      return device +
             " защищено от записи (переключатель на карте или устройство только для "
             "чтения).";
    case TCardProblemKind::kNotHddImage:
      return problem.part + (IsFloppyImageSize(imageSize)
                                 ? " — образ дискеты, а не образ жёсткого диска."
                                 : " — не образ жёсткого диска: " + Bytes(imageSize) +
                                       " не равно 41984 + N × 803840 (N от 0 до 255).");
    case TCardProblemKind::kImageBeingChanged:
      return problem.part + " сейчас изменяет другая программа" +
             (problem.lockHolder.pid == 0 ? std::string()
                                          : " (" + LockHolderText(problem.lockHolder) + ")") +
             ". Запишите карту, когда она закончит.";
  }
  return device;
}

std::string CountsText(const TCardWriteCounts& counts) {
  return "Сравнено " + Bytes(counts.compared) + ", записано " + Bytes(counts.written) +
         ", проверено " + Bytes(counts.verified) + ".";
}

std::string StopText(const TCardWriteResult& result) {
  const TCardWriteCounts& counts = result.counts;
  if (result.stoppedIn == TCardWriteStage::kVerifying) {
    return "Проверка остановлена: образ записан полностью, проверено " + Bytes(counts.verified) +
           " из " + Bytes(counts.written) + ".";
  }
  std::string text = "Запись остановлена после сравнения " + std::to_string(counts.compared) +
                     " из " + Bytes(counts.imageSize) + ". ";
  if (counts.written == 0) return text + "Ничего не записано, карта не изменилась.";
  return text + "Записано " + Bytes(counts.written) +
         ". На карте теперь смесь: новый образ до байта " + std::to_string(counts.compared) +
         " и старое содержимое после него.";
}

}  // namespace

// The write's progress in the dialog; the dialog stays live for the Stop
// button.
class TDialogCardSink : public TCardWriteSink {
 public:
  TDialogCardSink(QProgressBar& bar, QLabel& status, const bool& stopRequested)
      : bar_(bar), status_(status), stopRequested_(stopRequested) {}

  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    const bool verifying = stage == TCardWriteStage::kVerifying || stage == TCardWriteStage::kDone;
    const std::int64_t total = verifying ? counts.written : counts.imageSize;
    const std::int64_t done = verifying ? counts.verified : counts.compared;
    bar_.setRange(0, 1000);
    bar_.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    status_.setText(
        QtText((verifying ? "Проверка. " : "Сравнение и запись. ") + CountsText(counts)));
    QCoreApplication::processEvents();
  }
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
  setWindowTitle(QtText(kCaption));
  openDialog_.filter = kImageFilter;
  openDialog_.options.allowMultiSelect = false;
  openDialog_.title = kImageDialogTitle;

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Образ HDD:"), this), 0, 0);
  imageEdit_ = new QLineEdit(QtFileName(imageName), this);
  imageEdit_->setObjectName(QStringLiteral("ImageEdit"));
  layout->addWidget(imageEdit_, 0, 1);
  browseButton_ = new QPushButton(QStringLiteral("Обзор..."), this);
  browseButton_->setObjectName(QStringLiteral("BrowseButton"));
  layout->addWidget(browseButton_, 0, 2);

  layout->addWidget(new QLabel(QStringLiteral("Карта:"), this), 1, 0, Qt::AlignTop);
  deviceList_ = new QListWidget(this);
  deviceList_->setObjectName(QStringLiteral("DeviceList"));
  deviceList_->setMinimumSize(420, 120);
  layout->addWidget(deviceList_, 1, 1);
  auto* listButtons = new QVBoxLayout;
  refreshButton_ = new QPushButton(QStringLiteral("Обновить"), this);
  refreshButton_->setObjectName(QStringLiteral("RefreshButton"));
  listButtons->addWidget(refreshButton_);
  listButtons->addStretch();
  layout->addLayout(listButtons, 1, 2);
  fixedDisks_ = new QCheckBox(QStringLiteral("Показать несъёмные диски"), this);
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
  writeButton_ = new QPushButton(QStringLiteral("Записать"), this);
  writeButton_->setObjectName(QStringLiteral("WriteButton"));
  stopButton_ = new QPushButton(QStringLiteral("Стоп"), this);
  stopButton_->setObjectName(QStringLiteral("StopButton"));
  stopButton_->setEnabled(false);
  closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
  closeButton_->setObjectName(QStringLiteral("CloseButton"));
  for (QPushButton* button : {writeButton_, stopButton_, closeButton_}) {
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

  ListDevices();
  UpdateWriteButton();
  shownImage_ = imageName;
  shownVersion_ = FileVersionOf(imageName);
}

void TCardWriteDialog::ListDevices() {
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
    item->setData(Qt::UserRole, QtFileName(device.node));
    item->setToolTip(QtText(text));
    // A disk with a mounted file system, the system's own first, cannot be
    // chosen: its mark says why, greyed out.
    if (!mounted.empty()) {
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
      item->setToolTip(QtText(text + ". Выбрать нельзя: сначала отмонтируйте."));
    }
    if (mounted.empty() && item->data(Qt::UserRole).toString() == current) {
      deviceList_->setCurrentItem(item);
    }
  }
  statusLabel_->setText(devices.empty() ? QStringLiteral("Съёмных дисков с картой не найдено.")
                                        : QString());
}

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

void TCardWriteDialog::reject() {
  if (writing_) {
    stopRequested_ = true;
    return;
  }
  QDialog::reject();
}

void TCardWriteDialog::WriteCard() {
  if (writing_) return;
  try {
    WriteChecked();
  } catch (const TIoFailure& failure) {
    dialogs_.ShowError(ErrorBoxText(failure));
  } catch (const std::exception& error) {
    dialogs_.ShowError(WithFullStop(error.what()));
  }
}

TCardWriteDialog::~TCardWriteDialog() = default;

void TCardWriteDialog::WriteChecked() {
  imageName_ = CoreFileName(imageEdit_->text());
  if (imageName_.empty()) return ui_.Notify(kNoImage);
  QListWidgetItem* picked = deviceList_->currentItem();
  if (!picked || !(picked->flags() & Qt::ItemIsEnabled)) return ui_.Notify(kNoDevice);
  deviceNode_ = CoreFileName(deviceList_->currentItem()->data(Qt::UserRole).toString());
  WriteCardCommand({imageName_, deviceNode_, fixedDisks_->isChecked()}, *this);
}

void TCardWriteDialog::RefuseCardWrite(const TCardWritePlan& plan) {
  std::string text;
  for (const TCardProblem& problem : plan.problems) {
    if (!text.empty()) text += "\n";
    text += ProblemText(problem, deviceNode_, plan.deviceSize, plan.imageSize);
  }
  ui_.Notify(text);
}

bool TCardWriteDialog::ConfirmCardWrite(const TCardWritePlan& plan) {
  std::string question;
  // An image that changed on disk since the dialog showed it (or the window
  // read it) is written as it is now: the question says so first.
  if (imageName_ == shownImage_ && shownVersion_) {
    const std::optional<TFileVersion> now = FileVersionOf(imageName_);
    if (now != shownVersion_) {
      question += "Файл " + imageName_ + " изменён на диске после того, как показан здесь (" +
                  VersionChangeText(*shownVersion_, now) + ").\n";
    }
  }
  question += "Записать " + imageName_ + " (" + Bytes(plan.imageSize) + ") на " +
              DeviceText(*plan.device) + "?\n";
  const std::vector<TBlockDevice>& overwritten = plan.overwritten;
  if (overwritten.empty()) {
    question += "Разделов на перезаписываемом месте нет.";
  } else {
    question += "Будут перезаписаны разделы:";
    for (const TBlockDevice& partition : overwritten) {
      question += " " + partition.node + " (" + SizeText(partition.size) + ")";
    }
    question += ".";
  }
  if (plan.MbrDescribesALargerCard()) {
    question += "\nMBR образа описывает карту в " + Bytes(plan.mbrCardSize) +
                ", больше устройства: драйвер диска будет искать цилиндры, которых нет.";
  }
  if (plan.MbrCountsMoreDiskettesThanTheCardHolds()) {
    question += "\nMBR образа называет дискет: " + std::to_string(plan.mbrDisketteCount) +
                ", а устройство вмещает " + std::to_string(plan.DiskettesCardHolds()) +
                ": драйвер диска будет искать дискеты за концом карты.";
  }
  // The card's contents are at stake: No is the default answer.
  return dialogs_.AskDefaultNo(kCaption, question);
}

TCardWriteSink& TCardWriteDialog::StartCardWrite() {
  LockInput(true);
  stopOnSignals_ = std::make_unique<TStopOnSignals>();
  sink_ = std::make_unique<TDialogCardSink>(*progressBar_, *statusLabel_, stopRequested_);
  signal_ = 0;
  return *sink_;
}

void TCardWriteDialog::EndCardWrite() {
  signal_ = sink_->Signal();
  sink_.reset();
  stopOnSignals_.reset();
  LockInput(false);
}

void TCardWriteDialog::ReportCardWrite(const TCardWriteResult& result) {
  statusLabel_->setText(QtText(CountsText(result.counts)));
  if (signal_ != 0) EndAfterSignal(signal_);
  ui_.Notify(result.Stopped() ? StopText(result) : "Карта записана. " + CountsText(result.counts));
}

void TCardWriteDialog::UpdateWriteButton() {
  const QListWidgetItem* picked = deviceList_->currentItem();
  writeButton_->setEnabled(!writing_ && picked && (picked->flags() & Qt::ItemIsEnabled));
}

void TCardWriteDialog::LockInput(bool locked) {
  writing_ = locked;
  stopRequested_ = false;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{imageEdit_, browseButton_, deviceList_, fixedDisks_,
                                       refreshButton_, writeButton_, closeButton_}) {
    widget->setEnabled(!locked);
  }
  stopButton_->setEnabled(locked);
  UpdateWriteButton();
}

}  // namespace morvane
