#include "cli/write_command.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/terminal_bar.h"
#include "commands/write_card_command.h"
#include "devices/block_devices.h"
#include "devices/card_device_checks.h"
#include "devices/card_writer.h"
#include "disk/disk_layout.h"
#include "platform/termination_signals.h"
#include "texts/io_texts.h"
#include "texts/size_text.h"

namespace morvane::cli {
namespace {

std::string Bytes(std::int64_t count) {
  return std::to_string(count) + " bytes";
}

// How a user who may not write the device gets the permission.
std::string PermissionText(const std::string& device, const std::string& group) {
  std::string text = device + ": you may not write this device. ";
  if (group != "root") {
    text += "Members of its group '" + group + "' may: sudo usermod -aG " + group +
            " \"$USER\", then log in again. ";
  }
  return text +
         "A udev rule can give it to you alone, e.g. a file /etc/udev/rules.d/60-card.rules "
         "with SUBSYSTEM==\"block\", KERNEL==\"sd?\", ATTRS{removable}==\"1\", "
         "GROUP=\"plugdev\"";
}

// What a file that is no hard-disk image looks like, by its size.
std::string NotImageText(const std::string& image, std::int64_t size) {
  if (IsFloppyImageSize(size)) return image + ": a floppy image, not a hard-disk image";
  if (size == 0) return image + ": an empty file, not a hard-disk image";
  const std::string text = image + ": " + Bytes(size);
  if (size > HddImageSize(kMaxSlotCount)) {
    return text + ", more than a hard-disk image of 255 FDD slots (" +
           Bytes(HddImageSize(kMaxSlotCount)) + ")";
  }
  if (size < kFirstSlotOffset) {
    return text + ", fewer than the 41984 bytes of a hard-disk image: not a hard-disk image";
  }
  return text + ", not 41984 + N * 803840: not a hard-disk image";
}

std::string ProblemText(const TCardProblem& problem, const std::string& device,
                        std::int64_t deviceSize, std::int64_t imageSize) {
  const std::string where = problem.part == device ? std::string() : problem.part + " ";
  switch (problem.kind) {
    case TCardProblemKind::kNotFound:
      return device + ": " + SystemErrorText(problem.systemError);
    case TCardProblemKind::kNotBlockDevice:
      return device + ": is " + FileKindText(problem.fileKind) + ", not a block device";
    case TCardProblemKind::kUnknownDevice:
      return device + ": a block device the system does not describe";
    case TCardProblemKind::kMounted:
      return device + ": " + (where.empty() ? "it " : where) + "is mounted on " +
             problem.mountPoint + "; unmount it first";
    case TCardProblemKind::kHoldsRoot:
      return device + ": " + (where.empty() ? "it " : where) + "holds the root file system" +
             (problem.holder.empty() ? std::string() : " (through " + problem.holder + ")");
    case TCardProblemKind::kHolderMounted:
      return device + ": " + (where.empty() ? "it " : where) + "carries " + problem.holder +
             ", mounted on " + problem.mountPoint;
    case TCardProblemKind::kTooSmall:
      return device + ": has " + Bytes(deviceSize) + ", fewer than the image's " + Bytes(imageSize);
    case TCardProblemKind::kNotRemovable:
      return device + ": is not a removable device; --force-fixed writes a fixed disk all the same";
    case TCardProblemKind::kAccessDenied:
      return PermissionText(device, problem.group);
    case TCardProblemKind::kInUse:
      return device + ": in use by the system (mounted, swap, or part of a RAID or LVM volume)";
    case TCardProblemKind::kHeldOpen:
      return device + ": another program holds it open (another write?); try again once it ends";
    case TCardProblemKind::kWriteProtected:
      return device + ": the card is write-protected (its lock switch, or a read-only device)";
    case TCardProblemKind::kNotHddImage:
      return NotImageText(problem.part, imageSize);
    case TCardProblemKind::kImageBeingChanged:
      return problem.part + ": another command is changing it" +
             (problem.lockHolder.pid == 0 ? std::string()
                                          : " (" + LockHolderText(problem.lockHolder) + ")") +
             "; write it once that one is done";
  }
  return device;
}

std::string DeviceLine(const TBlockDevice& device) {
  return device.node + ": " + (device.model.empty() ? "no model given" : device.model) + ", " +
         SizeText(device.size) + " (" + Bytes(device.size) + "), " +
         (device.removable ? "removable" : "fixed disk");
}

// The write's progress: what a failure would leave on the card follows the
// blocks written, and a bar is drawn on a terminal.
class TCardProgress : public TCardWriteSink {
 public:
  TCardProgress(const TConsole& console, TFailureAftermath& aftermath)
      : console_(console),
        aftermath_(aftermath),
        bar_(console.errIsTerminal ? &console.err : nullptr) {}
  TCardProgress(const TCardProgress&) = delete;
  TCardProgress& operator=(const TCardProgress&) = delete;

  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    counts_ = counts;
    aftermath_.Set(counts.written > 0
                       ? "the card may now hold a mix of its old content and the image"
                       : "the card was not changed");
    Draw(stage, counts);
  }
  bool StopRequested() override {
    signal_ = console_.stopSignal ? console_.stopSignal() : TStopOnSignals::Requested();
    return signal_ != 0;
  }
  int Signal() const { return signal_; }
  // The counts of the last block that went through.
  const TCardWriteCounts& Counts() const { return counts_; }

 private:
  void Draw(TCardWriteStage stage, const TCardWriteCounts& counts) {
    const bool verifying = stage == TCardWriteStage::kVerifying || stage == TCardWriteStage::kDone;
    const std::int64_t total = verifying ? counts.written : counts.imageSize;
    const std::int64_t done = verifying ? counts.verified : counts.compared;
    bar_.Draw(verifying ? "verifying" : "comparing", done, total,
              SizeText(done) + " of " + SizeText(total) + ", written " + SizeText(counts.written));
  }

  const TConsole& console_;
  TFailureAftermath& aftermath_;
  TTerminalBar bar_;
  TCardWriteCounts counts_;
  int signal_ = 0;
};

std::string CountsText(const TCardWriteCounts& counts) {
  return "compared " + Bytes(counts.compared) + ", wrote " + Bytes(counts.written) + ", verified " +
         Bytes(counts.verified);
}

std::string StopText(const std::string& device, int signal, const TCardWriteResult& result) {
  const TCardWriteCounts& counts = result.counts;
  std::string text = device + ": stopped by " + SignalName(signal);
  if (result.stoppedIn == TCardWriteStage::kVerifying) {
    return text + " while reading back: the whole image was written, " + Bytes(counts.verified) +
           " of the " + Bytes(counts.written) + " written were verified";
  }
  text += " after comparing " + std::to_string(counts.compared) + " of " + Bytes(counts.imageSize);
  if (counts.written == 0) return text + "; nothing was written, the card is as it was";
  return text + ", " + Bytes(counts.written) +
         " written: the card now holds a mix, the new image before byte " +
         std::to_string(counts.compared) + " and its old content from there on";
}

// The card write as the command line runs it: refusals become the error
// lines of a TRefusal, the question is asked on the terminal (or answered by
// --yes), and the termination signals ask the write to stop while it runs.
class TCliCardWrite : public TCardWriteInterface {
 public:
  TCliCardWrite(const TWriteOptions& options, TFailureAftermath& aftermath, const TConsole& console)
      : options_(options), aftermath_(aftermath), console_(console) {}

  void RefuseCardWrite(const TCardWritePlan& plan) override {
    std::vector<std::string> reasons;
    for (const TCardProblem& problem : plan.problems) {
      reasons.push_back(ProblemText(problem, options_.device, plan.deviceSize, plan.imageSize));
    }
    throw TRefusal(reasons);
  }

  bool ConfirmCardWrite(const TCardWritePlan& plan) override {
    const std::int64_t imageSize = plan.imageSize;
    console_.err << DeviceLine(*plan.device) << '\n';
    const std::vector<TBlockDevice>& overwritten = plan.overwritten;
    if (overwritten.empty()) {
      console_.err << "  no partition is overwritten\n";
    } else {
      console_.err << "  partitions overwritten:";
      for (const TBlockDevice& partition : overwritten) {
        console_.err << ' ' << partition.node << " (" << SizeText(partition.size) << ')';
      }
      console_.err << '\n';
    }
    if (plan.MbrDescribesALargerCard()) {
      console_.err << WarningLine("the image's MBR describes a card of " + Bytes(plan.mbrCardSize) +
                                  ", larger than " + options_.device + " (" +
                                  Bytes(plan.deviceSize) +
                                  "): the disk driver would look for cylinders it does not have");
    }
    if (plan.MbrCountsMoreDiskettesThanTheCardHolds()) {
      console_.err << WarningLine("the image's MBR counts " +
                                  std::to_string(plan.mbrDisketteCount) + " diskettes, more than " +
                                  options_.device + " holds (" +
                                  std::to_string(plan.DiskettesCardHolds()) +
                                  "): the disk driver would look for diskettes past its end");
    }
    if (options_.yes) return true;
    if (!console_.inIsTerminal) {
      throw TRefusal({options_.device + ": no terminal to ask whether to write it; --yes writes "
                                        "without asking"});
    }
    console_.err << "Write " << options_.image << " (" << SizeText(imageSize) << ") to "
                 << options_.device << "? Its first " << Bytes(imageSize) << " are replaced. [y/N] "
                 << std::flush;
    std::string answer;
    std::getline(console_.in, answer);
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes";
  }

  TCardWriteSink& StartCardWrite() override {
    stopOnSignals_.emplace();
    progress_.emplace(console_, aftermath_);
    return *progress_;
  }

  void EndCardWrite() override {
    signal_ = progress_->Signal();
    const TCardWriteCounts counts = progress_->Counts();
    progress_.reset();
    stopOnSignals_.reset();
    // A failure of the write keeps what its last block left to say about the
    // card, and the counts say how far it got, as after a stop; after a
    // write that ended, the card is only closed.
    if (std::uncaught_exceptions() == 0) {
      aftermath_.Clear();
    } else {
      console_.out << options_.device << ": " << CountsText(counts) << '\n' << std::flush;
    }
  }

  void ReportCardWrite(const TCardWriteResult& result) override {
    console_.out << options_.device << ": " << CountsText(result.counts) << '\n' << std::flush;
    if (result.Stopped()) console_.err << ErrorLine(StopText(options_.device, signal_, result));
  }

  int Signal() const { return signal_; }

 private:
  const TWriteOptions& options_;
  TFailureAftermath& aftermath_;
  const TConsole& console_;
  std::optional<TStopOnSignals> stopOnSignals_;
  std::optional<TCardProgress> progress_;
  int signal_ = 0;
};

}  // namespace

int CardWriteExitStatus(TCardWriteOutcome outcome, int signal) {
  switch (outcome) {
    case TCardWriteOutcome::kWritten:
      return kExitSuccess;
    case TCardWriteOutcome::kRefused:
    case TCardWriteOutcome::kDeclined:
      return kExitFailure;
    case TCardWriteOutcome::kStopped:
      return 128 + signal;
  }
  return kExitFailure;
}

int RunWrite(const TWriteOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
  aftermath.Set("the card was not changed");
  TCliCardWrite ui(options, aftermath, console);
  const TCardWriteOutcome outcome =
      WriteCardCommand({options.image, options.device, options.forceFixed}, ui);
  if (outcome == TCardWriteOutcome::kDeclined) {
    console.err << NoteLine(options.device + ": not written");
  }
  return CardWriteExitStatus(outcome, ui.Signal());
}

}  // namespace morvane::cli
