/*
 * Runs a card write for the command line and turns its outcome into messages and an exit status.
 * RunWrite hands a TCliCardWrite to WriteCardCommand, which calls back to refuse, ask, start, end
 * and report. Between start and end a TCardProgress receives the counts, keeps the aftermath text
 * current and polls for a stop signal. EndCardWrite saves the signal number before the progress
 * object goes, and both the stop message and the exit status 128 + signal are built from it.
 */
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
#include "devices/card_writer.h"
#include "platform/termination_signals.h"
#include "texts/card_texts.h"
#include "texts/catalog.h"
#include "texts/size_text.h"

namespace morvane::cli {
namespace {

std::string Bytes(std::int64_t count) {
  return Fill(TrN("{1} byte", "{1} bytes", count), {count});
}

std::string DeviceLine(const TBlockDevice& device) {
  const std::string model = device.model.empty() ? std::string(Tr("no model given")) : device.model;
  return Fill(device.removable ? Tr("{1}: {2}, {3} ({4}), removable")
                               : Tr("{1}: {2}, {3} ({4}), fixed disk"),
              {device.node, model, SizeText(device.size), Bytes(device.size)});
}

// The write's progress: what a failure would leave on the card follows the
// blocks written, and a bar is drawn on a terminal.
class TCardProgress : public TCardWriteSink {
 public:
  // Console and aftermath are held by reference and must outlive this object. Without a terminal
  // on standard error the bar gets a null stream, and Draw still calls it, so the bar itself has
  // to cope with that.
  TCardProgress(const TConsole& console, TFailureAftermath& aftermath)
      : console_(console),
        aftermath_(aftermath),
        bar_(console.errIsTerminal ? &console.err : nullptr) {}
  TCardProgress(const TCardProgress&) = delete;
  TCardProgress& operator=(const TCardProgress&) = delete;

  // The aftermath is renewed on every call, so an exception thrown at any later point finds a text
  // that fits the last reported block. The copied counts serve EndCardWrite in the same way.
  void Progress(TCardWriteStage stage, const TCardWriteCounts& counts) override {
    counts_ = counts;
    aftermath_.Set(counts.written > 0
                       ? Tr("the card may now hold a mix of its old content and the image")
                       : Tr("the card was not changed"));
    Draw(stage, counts);
  }
  // A stopSignal function set in the console takes the place of the real signal state. Zero means
  // no signal; any other value is kept so that it can be named after the write.
  bool StopRequested() override {
    signal_ = console_.stopSignal ? console_.stopSignal() : TStopOnSignals::Requested();
    return signal_ != 0;
  }
  int Signal() const { return signal_; }
  // The counts of the last block that went through.
  const TCardWriteCounts& Counts() const { return counts_; }

 private:
  // The scale changes with the stage: comparing runs over the whole image, verifying only over
  // what was written. With 8192 bytes written and 4096 read back the bar shows half, whatever the
  // image size. In the verifying stage the total is 0 if nothing was written.
  void Draw(TCardWriteStage stage, const TCardWriteCounts& counts) {
    const bool verifying = stage == TCardWriteStage::kVerifying || stage == TCardWriteStage::kDone;
    const std::int64_t total = verifying ? counts.written : counts.imageSize;
    const std::int64_t done = verifying ? counts.verified : counts.compared;
    bar_.Draw(verifying ? Tr("verifying") : Tr("comparing"), done, total,
              Fill(Tr("{1} of {2}, written {3}"),
                   {SizeText(done), SizeText(total), SizeText(counts.written)}));
  }

  const TConsole& console_;
  TFailureAftermath& aftermath_;
  TTerminalBar bar_;
  TCardWriteCounts counts_;
  int signal_ = 0;
};

std::string CountsText(const TCardWriteCounts& counts) {
  return Fill(Tr("compared {1}, wrote {2}, verified {3}"),
              {Bytes(counts.compared), Bytes(counts.written), Bytes(counts.verified)});
}

// The stage is tested first, because a stop while reading back means that writing had finished.
// Otherwise the written count decides between an untouched card and a mixed one.
std::string StopText(const std::string& device, int signal, const TCardWriteResult& result) {
  const TCardWriteCounts& counts = result.counts;
  const char* name = SignalName(signal);
  if (result.stoppedIn == TCardWriteStage::kVerifying) {
    return Fill(Tr("{1}: stopped by {2} while reading back: the whole image was written, {3} of "
                   "the {4} written were verified"),
                {device, name, Bytes(counts.verified), Bytes(counts.written)});
  }
  if (counts.written == 0) {
    return Fill(Tr("{1}: stopped by {2} after comparing {3} of {4}; nothing was written, the card "
                   "is as it was"),
                {device, name, counts.compared, Bytes(counts.imageSize)});
  }
  // The compared count is passed as a bare number because {3} is used twice, as an amount and as a
  // byte offset. After comparing 2097152 bytes with 4096 written, everything before byte 2097152
  // equals the image, most of it because it already did.
  return Fill(Tr("{1}: stopped by {2} after comparing {3} of {4}, {5} written: the card now holds "
                 "a mix, the new image before byte {3} and its old content from there on"),
              {device, name, counts.compared, Bytes(counts.imageSize), Bytes(counts.written)});
}

// The card write as the command line runs it: refusals become the error
// lines of a TRefusal, the question is asked on the terminal (or answered by
// --yes), and the termination signals ask the write to stop while it runs.
class TCliCardWrite : public TCardWriteInterface {
 public:
  TCliCardWrite(const TWriteOptions& options, TFailureAftermath& aftermath, const TConsole& console)
      : options_(options), aftermath_(aftermath), console_(console) {}

  // Does not return: all problems are gathered first, so the user sees them in one run, and the
  // TRefusal then passes through RunWrite, which catches only verify failures.
  void RefuseCardWrite(const TCardWritePlan& plan) override {
    std::vector<std::string> reasons;
    for (const TCardProblem& problem : plan.problems) {
      reasons.push_back(CardProblemText(problem, options_.device, plan.deviceSize, plan.imageSize,
                                        TCardFrontEnd::kCommandLine));
    }
    throw TRefusal(reasons);
  }

  // The device, partitions and warnings are printed before --yes is looked at, so they appear even
  // when nothing is asked. plan.device is dereferenced unchecked and must be set by the time this
  // is called.
  bool ConfirmCardWrite(const TCardWritePlan& plan) override {
    const std::int64_t imageSize = plan.imageSize;
    console_.err << DeviceLine(*plan.device) << '\n';
    const std::vector<TBlockDevice>& overwritten = plan.overwritten;
    if (overwritten.empty()) {
      console_.err << "  " << Tr("no partition is overwritten") << '\n';
    } else {
      std::string partitions;
      for (const TBlockDevice& partition : overwritten) {
        // Each entry brings its own leading blank, which is why the template has none between the
        // colon and {1}.
        partitions += ' ' + partition.node + " (" + SizeText(partition.size) + ')';
      }
      console_.err << "  " << Fill(Tr("partitions overwritten:{1}"), {partitions}) << '\n';
    }
    if (plan.MbrDescribesALargerCard()) {
      console_.err << WarningLine(
          Fill(Tr("the image's MBR describes a card of {1}, larger than {2} ({3}): the disk driver "
                  "would look for cylinders it does not have"),
               {Bytes(plan.mbrCardSize), options_.device, Bytes(plan.deviceSize)}));
    }
    if (plan.MbrCountsMoreDiskettesThanTheCardHolds()) {
      console_.err << WarningLine(
          Fill(TrN("the image's MBR counts {1} diskette, more than {2} holds ({3}): the disk "
                   "driver would look for diskettes past its end",
                   "the image's MBR counts {1} diskettes, more than {2} holds ({3}): the disk "
                   "driver would look for diskettes past its end",
                   plan.mbrDisketteCount),
               {plan.mbrDisketteCount, options_.device, plan.DiskettesCardHolds()}));
    }
    if (options_.yes) return true;
    // Throws instead of returning false, so that a missing terminal is reported as a refusal and
    // not as the user's "no".
    if (!console_.inIsTerminal) {
      throw TRefusal({Fill(Tr("{1}: no terminal to ask whether to write it; --yes writes "
                              "without asking"),
                           {options_.device})});
    }
    console_.err << Fill(Tr("Write {1} ({2}) to {3}? Its first {4} are replaced. [y/N] "),
                         {options_.image, SizeText(imageSize), options_.device, Bytes(imageSize)})
                 << std::flush;
    // At end of input the answer stays empty, which counts as "no", as does plain Enter.
    std::string answer;
    std::getline(console_.in, answer);
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "y" and "yes" in every language, and the language's own words.
    return answer == "y" || answer == "yes" || answer == TrP("answer to a question", "y") ||
           answer == TrP("answer to a question", "yes");
  }

  // The signal guard is created only here, after the question, and before the progress object that
  // polls it. The returned reference is valid until EndCardWrite.
  TCardWriteSink& StartCardWrite() override {
    stopOnSignals_.emplace();
    progress_.emplace(console_, aftermath_);
    return *progress_;
  }

  void EndCardWrite() override {
    // Signal and counts must be copied out before the reset below, which destroys the object
    // holding them.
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

  // Relies on EndCardWrite having run, since signal_ is set there; earlier it would still be 0.
  // The counts go to standard output for stopped writes too.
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
      // SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143, as shells report a program
      // ended by a signal.
      return 128 + signal;
  }
  return kExitFailure;
}

// The aftermath is set before anything else, so a failure ahead of the first block already has a
// true statement about the card.
int RunWrite(const TWriteOptions& options, TFailureAftermath& aftermath, const TConsole& console) {
  aftermath.Set(Tr("the card was not changed"));
  TCliCardWrite ui(options, aftermath, console);
  TCardWriteOutcome outcome = TCardWriteOutcome::kRefused;
  try {
    outcome = WriteCardCommand({options.image, options.device, options.forceFixed}, ui);
  } catch (const TCardVerifyFailure& failure) {
    // What the card holds now: what its last block left to say.
    console.err << ErrorLine(CardVerifyFailureText(failure, options.device));
    // EndCardWrite leaves the text in place when the write fails, so it normally tells here that
    // the card may hold a mix.
    if (!aftermath.Text().empty()) console.err << NoteLine(aftermath.Text());
    return kExitFailure;
  }
  if (outcome == TCardWriteOutcome::kDeclined) {
    console.err << NoteLine(Fill(Tr("{1}: not written"), {options.device}));
  }
  return CardWriteExitStatus(outcome, ui.Signal());
}

}  // namespace morvane::cli
