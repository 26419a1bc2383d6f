#include "cli/write_command.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/terminal_bar.h"
#include "devices/block_devices.h"
#include "devices/card_device_checks.h"
#include "devices/card_writer.h"
#include "platform/termination_signals.h"

namespace morvane::cli {
namespace {

std::string Bytes(std::int64_t count) {
  return std::to_string(count) + " bytes";
}

// How a user who may not write the device gets the permission.
std::string PermissionText(const std::string& device) {
  std::string group = "disk";
  struct stat status;
  if (::stat(device.c_str(), &status) == 0) {
    if (const struct group* owner = ::getgrgid(status.st_gid)) group = owner->gr_name;
  }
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

std::string ProblemText(const TCardProblem& problem, const std::string& device,
                        std::int64_t deviceSize, std::int64_t imageSize) {
  const std::string where = problem.part == device ? std::string() : problem.part + " ";
  switch (problem.kind) {
    case TCardProblemKind::kNotFound:
      return device + ": " + problem.what;
    case TCardProblemKind::kNotBlockDevice:
      return device + ": is " + problem.what + ", not a block device";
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
      return PermissionText(device);
    case TCardProblemKind::kInUse:
      return device + ": in use by the system (mounted, swap, or part of a RAID or LVM volume)";
  }
  return device;
}

std::string DeviceLine(const TBlockDevice& device) {
  return device.node + ": " + (device.model.empty() ? "no model given" : device.model) + ", " +
         SizeText(device.size) + " (" + Bytes(device.size) + "), " +
         (device.removable ? "removable" : "fixed disk");
}

bool Confirmed(const TWriteOptions& options, const TCardWritePlan& plan, const TConsole& console) {
  const std::int64_t imageSize = plan.imageSize;
  console.err << DeviceLine(*plan.device) << '\n';
  const std::vector<TBlockDevice>& overwritten = plan.overwritten;
  if (overwritten.empty()) {
    console.err << "  no partition is overwritten\n";
  } else {
    console.err << "  partitions overwritten:";
    for (const TBlockDevice& partition : overwritten) {
      console.err << ' ' << partition.node << " (" << SizeText(partition.size) << ')';
    }
    console.err << '\n';
  }
  if (options.yes) return true;
  if (!console.inIsTerminal) {
    throw Refusal({options.device + ": no terminal to ask whether to write it; --yes writes "
                                    "without asking"});
  }
  console.err << "Write " << options.image << " (" << SizeText(imageSize) << ") to "
              << options.device << "? Its first " << Bytes(imageSize) << " are replaced. [y/N] "
              << std::flush;
  std::string answer;
  std::getline(console.in, answer);
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return answer == "y" || answer == "yes";
}

// The write's progress: the failure place follows the block, and a bar is
// drawn on a terminal.
class TCardProgress : public CardWriteSink {
 public:
  TCardProgress(const TConsole& console, TFailurePlace& place, const std::string& device)
      : console_(console),
        place_(place),
        device_(device),
        bar_(console.errIsTerminal ? &console.err : nullptr) {}
  TCardProgress(const TCardProgress&) = delete;
  TCardProgress& operator=(const TCardProgress&) = delete;

  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    place_.Set(device_, StageText(stage, counts),
               counts.written > 0 ? "the card may now hold a mix of its old content and the image"
                                  : "the card was not changed");
    Draw(stage, counts);
  }
  bool StopRequested() override {
    signal_ = console_.stopSignal ? console_.stopSignal() : TStopOnSignals::Requested();
    return signal_ != 0;
  }
  int Signal() const { return signal_; }

 private:
  static std::string StageText(TCardWriteStage stage, const TCardWriteCounts& counts) {
    switch (stage) {
      case TCardWriteStage::kComparing:
        return "comparing and writing at byte " + std::to_string(counts.compared);
      case TCardWriteStage::kFlushing:
        return "flushing what was written";
      case TCardWriteStage::kVerifying:
        return "reading back what was written";
      case TCardWriteStage::kDone:
        break;
    }
    return "closing it";
  }

  void Draw(TCardWriteStage stage, const TCardWriteCounts& counts) {
    const bool verifying = stage == TCardWriteStage::kVerifying || stage == TCardWriteStage::kDone;
    const std::int64_t total = verifying ? counts.written : counts.imageSize;
    const std::int64_t done = verifying ? counts.verified : counts.compared;
    bar_.Draw(verifying ? "verifying" : "comparing", done, total,
              SizeText(done) + " of " + SizeText(total) + ", written " + SizeText(counts.written));
  }

  const TConsole& console_;
  TFailurePlace& place_;
  std::string device_;
  TTerminalBar bar_;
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

}  // namespace

int RunWrite(const TWriteOptions& options, TFailurePlace& place, const TConsole& console) {
  place.Set(options.device, "preparing the write", "the card was not changed");
  const TCardWritePlan plan = PrepareCardWrite(options.image, options.device, options.forceFixed);
  if (!plan.Ready()) {
    std::vector<std::string> reasons;
    for (const TCardProblem& problem : plan.problems) {
      reasons.push_back(ProblemText(problem, options.device, plan.deviceSize, plan.imageSize));
    }
    throw Refusal(reasons);
  }

  if (!Confirmed(options, plan, console)) {
    console.err << NoteLine(options.device + ": not written");
    return kExitFailure;
  }

  TCardWriteResult result;
  int signal = 0;
  {
    TStopOnSignals stopOnSignals;
    TCardProgress progress(console, place, options.device);
    result = WriteCard(*plan.image, plan.imageSize, *plan.card, progress);
    signal = progress.Signal();
  }
  place.Set(options.device, "closing it");
  plan.card->Close();
  console.out << options.device << ": " << CountsText(result.counts) << '\n' << std::flush;
  if (result.Stopped()) {
    console.err << ErrorLine(StopText(options.device, signal, result));
    return 128 + signal;
  }
  return kExitSuccess;
}

}  // namespace morvane::cli
