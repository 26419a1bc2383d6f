#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "commands/write_card_command.h"
#include "devices/block_devices.h"
#include "table/file_version.h"
#include "table/user_interface.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace morvane {

class TDialogCardSink;
class TStopOnSignals;
class TWindowDialogs;

// File > "Write to card...": writes an image to a CF/SD card in place,
// only where the two differ. It lists the removable disks (with "Show fixed
// disks", every disk) with their model and size; the picked one
// goes through the same checks as on the command line, the user is asked with
// its model, size and the partitions that are overwritten, and the progress,
// the counts and a Stop button are shown while it is written.
class TCardWriteDialog : public QDialog, private TCardWriteInterface {
  Q_OBJECT

 public:
  // The user interface asks the question, shows the notices and runs the
  // open dialog for the image; the dialogs give the error box.
  TCardWriteDialog(TUserInterface& ui, TWindowDialogs& dialogs, const std::string& imageName,
                   QWidget* parent = nullptr);
  ~TCardWriteDialog() override;

  // The version of the offered image that the window read (opened or
  // saved); without it, the version the dialog found when it opened. The
  // question before the write says so when the image changed since.
  void SetShownVersion(const std::optional<TFileVersion>& version) { shownVersion_ = version; }

  // Every text of the dialog in the current language; the window calls it
  // when the language changes, and a change of Qt's translation does.
  void Retranslate();

 public slots:
  void ListDevices();
  void ChooseImage();
  void WriteCard();
  void RequestStop();
  // Closes the dialog; while the card is written it asks the write to stop
  // instead.
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateCaptions();
  void WriteChecked();
  void LockInput(bool locked);
  void UpdateWriteButton();

  void RefuseCardWrite(const TCardWritePlan& plan) override;
  bool ConfirmCardWrite(const TCardWritePlan& plan) override;
  TCardWriteSink& StartCardWrite() override;
  void EndCardWrite() override;
  void ReportCardWrite(const TCardWriteResult& result) override;

  TUserInterface& ui_;
  TWindowDialogs& dialogs_;
  TOpenDialogState openDialog_;

  QLabel* imageLabel_ = nullptr;
  QLabel* cardLabel_ = nullptr;
  QLineEdit* imageEdit_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QListWidget* deviceList_ = nullptr;
  QCheckBox* fixedDisks_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QPushButton* writeButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;

  bool writing_ = false;
  bool stopRequested_ = false;
  // The write under way: the image's name for the question, its progress in
  // the dialog, the termination signals turned into a stop, and the signal
  // that stopped it.
  std::string imageName_;
  std::string deviceNode_;
  // The image the dialog showed and its version then.
  std::string shownImage_;
  std::optional<TFileVersion> shownVersion_;
  std::unique_ptr<TDialogCardSink> sink_;
  std::unique_ptr<TStopOnSignals> stopOnSignals_;
  int signal_ = 0;
};

}  // namespace morvane
