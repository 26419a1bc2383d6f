// The card dialog on loop devices that the test attaches to its own files;
// skipped where loop devices cannot be made (not root).

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "devices/mount_table.h"
#include "disk/boot_record_template.h"
#include "fixture_files.h"
#include "private_settings.h"
#include "scripted_window_dialogs.h"
#include "testing/loop_device.h"
#include "testing/scripted_user_interface.h"
#include "ui/card_write_dialog.h"
#include "ui/main_window.h"
#include "ui/window_language.h"

using namespace morvane;
using morvane::testing::PatternBytes;
using morvane::testing::ReadFixture;
using morvane::testing::TLoopDevice;
using morvane::testing::TMountedFileSystem;
using morvane::testing::TScriptedUserInterface;
using morvane::testing::TScriptedWindowDialogs;
using morvane::testing::WriteFixture;

namespace {

// The card is written in blocks of this size, 1048576 bytes: the stop case below ends after
// exactly one of them.
constexpr qsizetype kMiB = 1 << 20;
// A 3-slot image.
constexpr qsizetype kImageBytes = 41984 + 3 * 803840;

const std::string kCaption = "Записать на карту";

// The list's row of the device, or -1.
int RowOf(const QListWidget& list, const std::string& node) {
  // Rows are matched by the node kept in their user data. The visible text may carry marks such as
  // a mount point after the node, so it is no key.
  for (int row = 0; row < list.count(); ++row) {
    if (list.item(row)->data(Qt::UserRole).toString() == QtFileName(node)) return row;
  }
  return -1;
}

// The sentence that ends a write. The bytes verified are those that were written, so a card that
// already holds the image gives the image's size, 0 and 0.
std::string Counts(qsizetype compared, qsizetype written, qsizetype verified) {
  return "Сравнено " + std::to_string(compared) + " байт, записано " + std::to_string(written) +
         " байт, проверено " + std::to_string(verified) + " байт.";
}

// Whether the text holds a Cyrillic letter outside the given names.
bool HasCyrillicBeyond(std::string text, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (std::size_t at; !name.empty() && (at = text.find(name)) != std::string::npos;) {
      text.erase(at, name.size());
    }
  }
  // Cyrillic letters are the UTF-8 sequences that start with D0h to D4h.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xD0 && byte <= 0xD4;
  });
}

// The window's language for a test's part, Russian again after it.
class TWindowLanguageGuard {
 public:
  explicit TWindowLanguageGuard(TLanguage language) { UseWindowLanguage(language); }
  ~TWindowLanguageGuard() { UseWindowLanguage(TLanguage::kRussian); }
  TWindowLanguageGuard(const TWindowLanguageGuard&) = delete;
  TWindowLanguageGuard& operator=(const TWindowLanguageGuard&) = delete;
};

}  // namespace

class CardWriteDialogTest : public QObject {
  Q_OBJECT

 private:
  // A card of 4 MiB (or `cardSize`) on a loop device and an image; false
  // when loop devices cannot be made here.
  bool MakeCard(qsizetype cardSize = 4 * kMiB) {
    if (std::string why = TLoopDevice::WhyUnavailable(); !why.empty()) {
      skipReason_ = why;
      return false;
    }
    card_ = PatternBytes(cardSize, 50);
    cardName_ = WriteFixture(dir_, "card.img", card_);
    loop_ = std::make_unique<TLoopDevice>(cardName_);
    image_ = PatternBytes(kImageBytes, 1);
    // An MBR that gives neither a geometry nor a diskette count: the question
    // then has no warning of its own.
    image_.replace(0x80, 6, QByteArray(6, '\0'));
    imageName_ = WriteFixture(dir_, "work.hdd", image_);
    dialog_ = std::make_unique<TCardWriteDialog>(ui_, dialogs_, imageName_);
    return true;
  }
  QListWidget* List() { return dialog_->findChild<QListWidget*>("DeviceList"); }
  void PickCard(bool fixedToo = true) {
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(fixedToo);
    const int row = RowOf(*List(), loop_->Node());
    QVERIFY2(row >= 0, "the loop device is not listed");
    List()->setCurrentRow(row);
  }
  void ClickWrite() {
    QTest::mouseClick(dialog_->findChild<QPushButton*>("WriteButton"), Qt::LeftButton);
  }
  QByteArray CardWith(const QByteArray& image) const {
    QByteArray card = card_;
    card.replace(0, image.size(), image);
    return card;
  }

  QTemporaryDir dir_;
  TScriptedUserInterface ui_;
  TScriptedWindowDialogs dialogs_;
  QByteArray card_;
  QByteArray image_;
  std::string cardName_;
  std::string imageName_;
  // The dialog is declared after the device, and cleanup() also drops it first, so it does not
  // outlive the device that it lists.
  std::unique_ptr<TLoopDevice> loop_;
  std::unique_ptr<TCardWriteDialog> dialog_;
  std::string skipReason_;

 private slots:
  void initTestCase() {
    // The window's own texts, in Russian.
    morvane::UseWindowLanguage(morvane::TLanguage::kRussian);
    testing::KeepDefaultSettingsIn(dir_.path());
  }
  void init() {
    ui_ = TScriptedUserInterface();
    dialogs_ = TScriptedWindowDialogs();
  }
  void cleanup() {
    dialog_.reset();
    loop_.reset();
  }

  void listsFixedDisksOnlyWhenAsked() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    QCOMPARE(RowOf(*List(), loop_->Node()), -1);
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(true);
    const int row = RowOf(*List(), loop_->Node());
    QVERIFY(row >= 0);
    const QString text = List()->item(row)->text();
    QVERIFY2(text.contains(QtFileName(cardName_)) && text.contains("4 МиБ") &&
                 text.contains("несъёмный диск"),
             qPrintable(text));
  }

  void writesThePickedCardThenNothing() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    QCOMPARE(dialog_->findChild<QLineEdit*>("ImageEdit")->text(), QtFileName(imageName_));
    PickCard();
    dialogs_.AnswerQuestion(true);
    ClickWrite();
    // The question has No for its default: it is the window's own kind.
    const std::string question =
        "ask-no " + kCaption + ": Записать " + imageName_ + " (2453504 байт) на " + loop_->Node() +
        " — " + cardName_ + ", 4 МиБ, несъёмный диск?\nРазделов на перезаписываемом месте нет.";
    QCOMPARE(dialogs_.Log(), std::vector<std::string>{question});
    QCOMPARE(ui_.Log(), std::vector<std::string>{"notify Карта записана. " +
                                                 Counts(kImageBytes, kImageBytes, kImageBytes)});
    QVERIFY(ReadFixture(cardName_) == CardWith(image_));
    QCOMPARE(dialog_->findChild<QProgressBar*>("CardProgress")->value(), 1000);

    dialogs_.AnswerQuestion(true);
    ClickWrite();
    QCOMPARE(ui_.Log().back(), "notify Карта записана. " + Counts(kImageBytes, 0, 0));
    QCOMPARE(dialogs_.Log(), (std::vector<std::string>{question, question}));
  }

  // An image that changed on disk after the dialog showed it: the question
  // says so first, naming the file and what changed; No writes nothing.
  void aChangedImageIsToldInTheQuestion() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    const QByteArray grown = image_ + PatternBytes(803840, 7);
    WriteFixture(dir_, "work.hdd", grown);
    PickCard();
    dialogs_.AnswerQuestion(false);
    ClickWrite();
    QCOMPARE(dialogs_.Log().size(), std::size_t{1});
    // The time may or may not differ within the clock's step: the size does.
    const std::string& asked = dialogs_.Log().front();
    const std::string expected = "ask-no " + kCaption + ": Файл " + imageName_ +
                                 " изменён на диске после того, как показан здесь (размер 2453504 "
                                 "→ 3257344 байт";
    QVERIFY2(asked.starts_with(expected), asked.c_str());
    QVERIFY2(asked.find(").\nЗаписать " + imageName_ + " (3257344 байт) на ") != std::string::npos,
             asked.c_str());
    QVERIFY(ReadFixture(cardName_) == card_);
  }

  void aNoWritesNothing() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    PickCard();
    dialogs_.AnswerQuestion(false);
    ClickWrite();
    QCOMPARE(dialogs_.Log().size(), std::size_t{1});
    QVERIFY(ui_.Log().empty());
    QVERIFY(ReadFixture(cardName_) == card_);
  }

  // The image's MBR was made for a larger card than the 4 MiB one, which
  // holds 5 diskettes: 17 cylinders of 16 heads of 32 sectors (4456448
  // bytes), and 255 diskettes. The question says both.
  void theQuestionWarnsOfAnMbrMadeForALargerCard() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    const char fields[] = {32, 16, 17, 0, static_cast<char>(255), 0};
    image_.replace(0x80, 6, QByteArray(fields, 6));
    WriteFixture(dir_, "work.hdd", image_);
    PickCard();
    dialogs_.AnswerQuestion(false);
    ClickWrite();
    QCOMPARE(dialogs_.Log().size(), std::size_t{1});
    const std::string& question = dialogs_.Log().front();
    QVERIFY2(question.find("карту в 4456448 байт") != std::string::npos, question.c_str());
    QVERIFY2(question.find("дискет: 255, а устройство вмещает 5") != std::string::npos,
             question.c_str());
    QVERIFY(ReadFixture(cardName_) == card_);
  }

  // A disk with a mounted file system is listed with the mark and cannot be
  // chosen; Write then asks for a card.
  void aMountedDiskIsMarkedAndCannotBeChosen() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    if (std::string why = TMountedFileSystem::WhyUnavailable(); !why.empty()) QSKIP(why.c_str());
    std::filesystem::create_directory(dir_.filePath("mnt").toStdString());
    TMountedFileSystem mount(loop_->Node(), dir_.filePath("mnt").toStdString());
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(true);
    const int row = RowOf(*List(), loop_->Node());
    QVERIFY(row >= 0);
    QListWidgetItem* item = List()->item(row);
    QVERIFY2(item->text().startsWith(QtFileName(loop_->Node()) +
                                     " (смонтирован: " + dir_.filePath("mnt") + ") — "),
             qPrintable(item->text()));
    QVERIFY(item->toolTip().endsWith("Выбрать нельзя: сначала отмонтируйте."));
    QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(item->flags() & Qt::ItemIsSelectable));
    // "Записать" is off while no card that can be written is chosen.
    List()->setCurrentRow(row);
    QVERIFY(!dialog_->findChild<QPushButton*>("WriteButton")->isEnabled());
    ClickWrite();
    QVERIFY(ui_.Log().empty());
    QVERIFY(dialogs_.Log().empty());
  }

  // The disk the machine runs from is marked as the system disk. It is only
  // looked at, never opened.
  void theSystemDiskIsMarked() {
    std::string rootSource;
    // There can be several entries for "/"; the last one is kept, as a later mount covers an
    // earlier one.
    for (const TMountEntry& entry : ReadMountTable()) {
      if (entry.mountPoint == "/" && entry.source.starts_with("/dev/")) rootSource = entry.source;
    }
    if (rootSource.empty() || !QFileInfo(QtFileName(rootSource)).exists()) {
      QSKIP("the root file system is on no block device here");
    }
    // No loop device is needed here, since nothing is written and the dialog gets no image name.
    dialog_ = std::make_unique<TCardWriteDialog>(ui_, dialogs_, std::string());
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(true);
    int marked = 0;
    for (int row = 0; row < List()->count(); ++row) {
      QListWidgetItem* item = List()->item(row);
      const std::string node = CoreFileName(item->data(Qt::UserRole).toString());
      // The root's device is the disk itself or one of its partitions.
      if (!rootSource.starts_with(node)) continue;
      // With the root on /dev/sda2, for example, the row of /dev/sda gets here, because the
      // partition's name begins with the disk's.
      ++marked;
      QVERIFY2(item->text().startsWith(QtFileName(node) + " (системный диск, смонтирован: /"),
               qPrintable(item->text()));
      QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
    }
    if (marked == 0) QSKIP("the root's disk is not listed here (no medium size)");
    QCOMPARE(marked, 1);
  }

  void refusals_data() {
    QTest::addColumn<bool>("fixedToo");
    QTest::addColumn<qsizetype>("cardSize");
    QTest::addColumn<bool>("mounted");
    // {node} and {dir} stand for the loop device and the test's directory, which are known only at
    // run time.
    QTest::addColumn<QString>("notice");
    QTest::newRow("fixed disk") << false << 4 * kMiB << false
                                << "{node} — несъёмный диск. Чтобы записать его, отметьте "
                                   "«Показать несъёмные диски».";
    // 2 MiB are 2097152 bytes, less than the image's 41984 + 3 * 803840 = 2453504. The 4 MiB of
    // the other rows are enough.
    QTest::newRow("too small") << true << 2 * kMiB << false
                               << "На {node} 2097152 байт, меньше образа (2453504 байт).";
    QTest::newRow("mounted") << true << 4 * kMiB << true
                             << "Устройство {node} смонтировано в {dir}/mnt. Сначала отмонтируйте "
                                "его.";
  }
  void refusals() {
    QFETCH(bool, fixedToo);
    QFETCH(qsizetype, cardSize);
    QFETCH(bool, mounted);
    QFETCH(QString, notice);
    if (!MakeCard(cardSize)) QSKIP(skipReason_.c_str());
    // Filled for the mounted row only, and destroyed at the end of the case, before the loop
    // device.
    std::unique_ptr<TMountedFileSystem> mount;
    // The list offers fixed disks; the box decides whether they may be written.
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(true);
    const int row = RowOf(*List(), loop_->Node());
    QVERIFY(row >= 0);
    List()->setCurrentRow(row);
    // Mounted after it was listed (and so could be chosen), the card is
    // still refused when it is written.
    if (mounted) {
      if (std::string why = TMountedFileSystem::WhyUnavailable(); !why.empty()) QSKIP(why.c_str());
      std::filesystem::create_directory(dir_.filePath("mnt").toStdString());
      mount =
          std::make_unique<TMountedFileSystem>(loop_->Node(), dir_.filePath("mnt").toStdString());
    }
    // The card as it is before the write (a file system made and mounted
    // on it included).
    const QByteArray before = ReadFixture(cardName_);
    // With its signals blocked the box changes without the dialog hearing of it, so the list and
    // the chosen card stay. The write then meets a fixed disk with the box unchecked.
    dialog_->findChild<QCheckBox*>("FixedDisks")->blockSignals(true);
    dialog_->findChild<QCheckBox*>("FixedDisks")->setChecked(fixedToo);
    ClickWrite();
    notice.replace("{node}", QtFileName(loop_->Node())).replace("{dir}", dir_.path());
    QCOMPARE(ui_.Log(), std::vector<std::string>{"notify " + CoreText(notice)});
    QVERIFY(ReadFixture(cardName_) == before);
  }

  // A file failure is shown as the window shows one: the file's name first.
  void aMissingImageIsShownInTheErrorBox() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    const std::string missing = dir_.filePath("missing.hdd").toStdString();
    dialog_->findChild<QLineEdit*>("ImageEdit")->setText(QtFileName(missing));
    PickCard();
    ClickWrite();
    QCOMPARE(dialogs_.Log(), std::vector<std::string>{"error " + missing + "\n\nоткрытие " +
                                                      missing + ": Файл не найден."});
    QVERIFY(ui_.Log().empty());
    QVERIFY(ReadFixture(cardName_) == card_);
  }

  void theStopButtonStopsBetweenBlocks() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    PickCard();
    dialogs_.AnswerQuestion(true);
    auto* stop = dialog_->findChild<QPushButton*>("StopButton");
    QVERIFY(!stop->isEnabled());
    // Stop is pressed once the first block is through.
    connect(dialog_->findChild<QProgressBar*>("CardProgress"), &QProgressBar::valueChanged, this,
            [stop](int value) {
              // This runs inside the write, before ClickWrite() returns. A value of 0 would come
              // before the first block is through.
              if (value > 0 && stop->isEnabled()) QTest::mouseClick(stop, Qt::LeftButton);
            });
    ClickWrite();
    // The image takes three blocks, two of 1048576 bytes and one of 356352. The stop after the
    // first leaves two of them unwritten.
    QCOMPARE(ui_.Log().back(),
             "notify Запись остановлена после сравнения 1048576 из 2453504 байт. Записано "
             "1048576 байт. На карте теперь смесь: новый образ до байта 1048576 и старое "
             "содержимое после него.");
    QVERIFY(ReadFixture(cardName_) == CardWith(image_.left(kMiB)));
    QVERIFY(!stop->isEnabled());
    QVERIFY(dialog_->findChild<QPushButton*>("WriteButton")->isEnabled());
  }

  // Switched to English, the open dialog is worded again; a refusal, the
  // question and a file failure are English then, with no Cyrillic letter
  // beyond the names of the files and the device.
  void speaksEnglish() {
    if (!MakeCard()) QSKIP(skipReason_.c_str());
    const TWindowLanguageGuard english(TLanguage::kEnglish);
    dialog_->Retranslate();
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Write to card"));
    QCOMPARE(dialog_->findChild<QPushButton*>("WriteButton")->text(), QStringLiteral("Write"));
    QCOMPARE(dialog_->findChild<QPushButton*>("StopButton")->text(), QStringLiteral("Stop"));
    auto* fixedDisks = dialog_->findChild<QCheckBox*>("FixedDisks");
    QCOMPARE(fixedDisks->text(), QStringLiteral("Show fixed disks"));
    fixedDisks->setChecked(true);
    const int row = RowOf(*List(), loop_->Node());
    QVERIFY(row >= 0);
    QCOMPARE(List()->item(row)->text(),
             QtText(loop_->Node() + " — " + cardName_ + ", 4 MiB, fixed disk"));
    List()->setCurrentRow(row);

    fixedDisks->blockSignals(true);
    fixedDisks->setChecked(false);
    ClickWrite();
    QCOMPARE(ui_.Log(), std::vector<std::string>{"notify " + loop_->Node() +
                                                 " is a fixed disk. To write it, tick \"Show "
                                                 "fixed disks\"."});

    fixedDisks->setChecked(true);
    dialogs_.AnswerQuestion(false);
    ClickWrite();
    QCOMPARE(dialogs_.Log(),
             std::vector<std::string>{"ask-no Write to card: Write " + imageName_ +
                                      " (2453504 bytes) to " + loop_->Node() + " — " + cardName_ +
                                      ", 4 MiB, fixed disk?\nNo partition lies where the image "
                                      "is written."});

    const std::string missing = dir_.filePath("missing.hdd").toStdString();
    dialog_->findChild<QLineEdit*>("ImageEdit")->setText(QtFileName(missing));
    ClickWrite();
    QCOMPARE(dialogs_.Log().back(),
             "error " + missing + "\n\nopening " + missing + ": File not found.");
    const std::vector<std::string> names = {imageName_, cardName_, loop_->Node(), missing};
    for (const std::string& text : ui_.Log())
      QVERIFY2(!HasCyrillicBeyond(text, names), text.c_str());
    for (const std::string& text : dialogs_.Log()) {
      QVERIFY2(!HasCyrillicBeyond(text, names), text.c_str());
    }
    QVERIFY(ReadFixture(cardName_) == card_);
  }

  void theWindowOpensItFromTheFileMenu() {
    TMainWindow window(ui_, dialogs_);
    QAction* action = window.findChild<QAction*>("FileWriteCard1");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Записать на карту..."));
    QMenu* file = window.menuBar()->findChild<QMenu*>("File1");
    QVERIFY(file && file->actions().contains(action));
    bool opened = false;
    QTimer::singleShot(0, this, [&opened] {
      auto* dialog = qobject_cast<TCardWriteDialog*>(QApplication::activeModalWidget());
      opened = dialog != nullptr;
      if (dialog) dialog->reject();
    });
    action->trigger();
    QVERIFY(opened);
  }

  // The dialog offers the image opened last, by Open or by dropping it.
  void theWindowOffersTheImageOpenedLast() {
    QByteArray image(kImageBytes, '\0');
    for (std::size_t i = 0; i < BootRecordTemplate.size(); ++i) {
      image[static_cast<qsizetype>(1024 + i)] = static_cast<char>(BootRecordTemplate[i]);
    }
    const std::string opened = WriteFixture(dir_, "opened.hdd", image);
    const std::string dropped = WriteFixture(dir_, "dropped.hdd", image);
    TMainWindow window(ui_, dialogs_);
    auto offered = [&window, this] {
      QString text;
      QTimer::singleShot(0, this, [&text] {
        auto* dialog = qobject_cast<TCardWriteDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        text = dialog->findChild<QLineEdit*>("ImageEdit")->text();
        dialog->reject();
      });
      window.findChild<QAction*>("FileWriteCard1")->trigger();
      return text;
    };
    QCOMPARE(offered(), QString());
    ui_.PickFiles({opened});
    window.Open();
    QCOMPARE(offered(), QtFileName(opened));
    ui_.AnswerQuestion(true);
    window.DropFiles(0, {QtFileName(dropped)});
    QCOMPARE(window.Table().FddCount(), 3);
    QCOMPARE(offered(), QtFileName(dropped));
    QVERIFY(ui_.AllAnswersUsed());
  }

  // With changes not yet saved, the window says that the card gets the file
  // as on the disk and offers to save first: No writes the file as it is,
  // Yes saves the table and offers the saved image.
  void unsavedChangesAreToldAndMayBeSavedFirst() {
    QByteArray image(kImageBytes, '\0');
    for (std::size_t i = 0; i < BootRecordTemplate.size(); ++i) {
      image[static_cast<qsizetype>(1024 + i)] = static_cast<char>(BootRecordTemplate[i]);
    }
    const std::string opened = WriteFixture(dir_, "opened.hdd", image);
    const std::string saved = CoreFileName(dir_.filePath("saved.hdd"));
    TMainWindow window(ui_, dialogs_);
    // The save first lets the window handle its events: the dialog is
    // looked for again until it is up.
    auto offered = [&window, this] {
      QString text;
      std::function<void()> look = [&text, &look, this] {
        auto* dialog = qobject_cast<TCardWriteDialog*>(QApplication::activeModalWidget());
        if (!dialog) return QTimer::singleShot(0, this, look);
        text = dialog->findChild<QLineEdit*>("ImageEdit")->text();
        dialog->reject();
      };
      QTimer::singleShot(0, this, look);
      window.findChild<QAction*>("FileWriteCard1")->trigger();
      return text;
    };
    ui_.PickFiles({opened});
    window.Open();
    window.NewFloppy();
    QVERIFY(window.Table().Modified());
    const std::string question =
        "ask Записать на карту: В таблице есть НЕ сохранённые изменения: на карту запишется "
        "файл opened.hdd в том виде, в каком он на диске, без них. Сначала сохранить таблицу в "
        "образ?";
    ui_.AnswerQuestion(false);
    QCOMPARE(offered(), QtFileName(opened));
    QCOMPARE(ui_.Log().back(), question);
    QVERIFY(window.Table().Modified());

    ui_.AnswerQuestion(true);
    dialogs_.AnswerQuestion(true);  // the save's warnings on the image of zeros
    dialogs_.AnswerSave(saved);
    QCOMPARE(offered(), QtFileName(saved));
    QVERIFY(!window.Table().Modified());
    QCOMPARE(QFileInfo(QtFileName(saved)).size(), qint64(41984 + 4 * 803840));
    QVERIFY(ui_.AllAnswersUsed());
    // Saved, nothing is asked.
    QCOMPARE(offered(), QtFileName(saved));
    QVERIFY(ui_.AllAnswersUsed());
  }
};

QTEST_MAIN(CardWriteDialogTest)
#include "card_write_dialog_test.moc"
