#include "cli/build_command.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/build_progress.h"
#include "cli/disk_texts.h"
#include "cli/source_names.h"
#include "commands/save_command.h"
#include "commands/source_verdicts.h"
#include "commands/source_warning_texts.h"
#include "commands/user_interface.h"
#include "disk/disk_reader.h"
#include "disk/mbr_area.h"
#include "disk/mbr_info.h"
#include "image/writing/image_writer.h"
#include "model/source_checks.h"
#include "model/source_table.h"
#include "model/source_warnings.h"
#include "model/start_address_box.h"
#include "platform/byte_reader.h"

namespace morvane::cli {
namespace {

// Collects the verdicts on the sources: a refusal for each file the build
// cannot take, a warning for each doubtful file that --yes took.
class TVerdicts {
 public:
  TVerdicts(bool yes, std::ostream& err) : yes_(yes), err_(err) {}

  // A file the window would ask about: taken only with --yes.
  void Doubtful(const std::string& file, const std::string& question) {
    if (yes_) {
      err_ << WarningLine(file + ": taken by --yes: " + Quoted(question));
    } else {
      refusals_.push_back(file + ": refused: " + Quoted(question) + " (--yes answers Yes)");
    }
  }
  // A file the window refuses with a notice, whatever the user says.
  void Refused(const std::string& file, const std::string& notice) {
    refusals_.push_back(file + ": " + notice);
  }
  // The verdict on a file's check, as the window would carry it out.
  void Judge(const std::string& file, const TSourceVerdict& verdict) {
    if (verdict.kind == TVerdictKind::kAsk) Doubtful(file, verdict.text);
    if (verdict.kind == TVerdictKind::kRefuse) Refused(file, verdict.text);
  }
  void ThrowIfRefused() {
    if (!refusals_.empty()) throw TRefusal(refusals_);
  }

 private:
  bool yes_;
  std::ostream& err_;
  std::vector<std::string> refusals_;
};

// The save as the command line runs it: the image's name is the one given,
// what the image would lose is printed and built all the same, and notices
// are kept for the caller, which words them as errors when the save ended
// without an image and as warnings after one.
class TBuildInterface : public TUserInterface, public TSaveDialogs {
 public:
  TBuildInterface(const TBuildOptions& options, const std::vector<std::string>& fddGiven,
                  std::ostream& err)
      : options_(options), fddGiven_(fddGiven), err_(err) {}

  bool Ask(const std::string&, const std::string&) override { return options_.yes; }
  void Notify(const std::string& text) override { notices_.push_back(text); }
  bool RunOpenDialog(TOpenDialogState&) override { return false; }
  bool FileExists(const std::string& fullName) override { return morvane::FileExists(fullName); }
  bool ConfirmSourceWarnings(const TSourceTable&,
                             const std::vector<TSourceWarning>& warnings) override {
    for (const TSourceWarning& warning : warnings) {
      err_ << WarningLine(Given(warning.row) + ": " +
                          SourceWarningText(warning, DirectoryProblemText));
    }
    return true;
  }
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    return offeredName;
  }
  std::optional<std::string> RunFloppySaveDialog(const std::string&) override {
    return std::nullopt;
  }

  const std::vector<std::string>& Notices() const { return notices_; }

 private:
  // The source as the command line named it.
  const std::string& Given(int row) const {
    if (row == kMbrRow) return options_.mbr;
    if (row == kBootRow) return options_.boot;
    return fddGiven_[static_cast<std::size_t>(row - kFirstFddRow)];
  }

  const TBuildOptions& options_;
  const std::vector<std::string>& fddGiven_;
  std::ostream& err_;
  std::vector<std::string> notices_;
};

void CheckFddCount(std::size_t count, std::ostream& err) {
  const std::string images = std::to_string(count) + " FDD images";
  if (count > static_cast<std::size_t>(kMaxFddCount)) {
    throw TRefusal({images + ": " + kTooManyFddNotice});
  }
  if (count > static_cast<std::size_t>(kMicroDosFddLimit)) {
    err << WarningLine(images + ": " + Quoted(kManyFddQuestion) + " (building all the same)");
  }
}

// Runs Test_Boot (for an image's boot area Test_ImageBoot) as the window
// does on a fresh start-address box and returns the box's text afterwards:
// the start address the window would use.
std::string CheckBoot(const TNamedSource& boot, TVerdicts& verdicts) {
  const std::string& given = boot.given;
  TStartAddressBox startAddress;
  verdicts.Judge(given, VerdictOn(boot.origin.FromImage() ? Test_ImageBoot(boot.file, startAddress)
                                                          : Test_Boot(boot.file, startAddress)));
  return startAddress.text;
}

// The count --diskettes asks for, read before any source is looked at: N,
// or 0 for fit, which the FDD images counted give (FitDisketteCount).
std::optional<std::uint16_t> DisketteCountOption(const std::optional<std::string>& given) {
  if (!given) return std::nullopt;
  if (*given == "fit") return 0;
  const std::optional<std::uint16_t> count = ParseDisketteCount(*given);
  if (!count) {
    throw TUsageError("option --diskettes takes a number from 1 to 65535 or fit, not " +
                      Quoted(*given));
  }
  return count;
}

std::optional<std::uint16_t> FitDisketteCount(std::optional<std::uint16_t> count,
                                              std::size_t fddCount) {
  if (!count || *count != 0) return count;
  if (fddCount == 0) throw TRefusal({"--diskettes fit: there are no FDD images to count"});
  return static_cast<std::uint16_t>(fddCount);
}

// A count the card that the MBR's geometry describes cannot hold is refused;
// an MBR without a geometry (a zero among bytes 80h-83h) tells nothing.
void CheckDisketteCount(const TSourceTable& table, const std::string& mbrGiven,
                        std::uint16_t count) {
  TDiskReader mbrSource(table.Row(kMbrRow).SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return;
  const TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  if (mbr.HasGeometry() && mbr.DiskettesGeometryHolds() < count) {
    throw TRefusal({mbrGiven + ": the card this MBR describes holds at most " +
                    std::to_string(mbr.DiskettesGeometryHolds()) + " diskettes, fewer than the " +
                    std::to_string(count) + " --diskettes asks for"});
  }
}

}  // namespace

int RunBuild(const TBuildOptions& options, TFailureAftermath& aftermath, std::ostream& err,
             bool drawProgress) {
  const std::optional<std::uint16_t> askedCount = DisketteCountOption(options.diskettes);
  // Names of image areas stand for their rows: "card.hdd@1-40" for forty.
  const TNamedSource mbr = ResolveSourceName(options.mbr, TSourceUse::kMbr, err).front();
  const TNamedSource boot = ResolveSourceName(options.boot, TSourceUse::kBoot, err).front();
  std::vector<TNamedSource> fdds;
  for (const std::string& given : options.fddImages) {
    const std::vector<TNamedSource> named = ResolveSourceName(given, TSourceUse::kFdd, err);
    fdds.insert(fdds.end(), named.begin(), named.end());
  }
  CheckFddCount(fdds.size(), err);
  const std::optional<std::uint16_t> disketteCount = FitDisketteCount(askedCount, fdds.size());
  std::vector<std::string> fddGiven;
  for (const TNamedSource& fdd : fdds) fddGiven.push_back(fdd.given);

  // Every source is judged before anything is created. An image's MBR area
  // and its slots always give their full sizes and need no check.
  TVerdicts verdicts(options.yes, err);
  if (!mbr.origin.FromImage()) verdicts.Judge(options.mbr, VerdictOn(Test_MBR(mbr.file)));
  std::string startAddress = CheckBoot(boot, verdicts);
  for (const TNamedSource& fdd : fdds) {
    if (!fdd.origin.FromImage()) verdicts.Judge(fdd.given, VerdictOn(Test_FDD(fdd.file)));
  }
  verdicts.ThrowIfRefused();

  // A start address is refused by its text alone, whatever the boot source.
  if (options.startAddress && !ParseStartAddress(*options.startAddress)) {
    throw TRefusal({NoticeStartAddressInvalid(*options.startAddress)});
  }
  const bool floppyBoot = boot.origin.FromImage() || IsFloppyName(boot.file);
  if (options.startAddress) {
    if (floppyBoot) {
      err << WarningLine("--start-address is not used for a floppy boot source");
    } else {
      startAddress = *options.startAddress;
    }
  }

  // The output names are checked by the save itself, before anything is
  // created.
  TSourceTable table;
  table.SetMbrSource(mbr.listedName, mbr.origin);
  table.SetBootSource(boot.listedName, boot.origin);
  // The window sets this once FDD images have been chosen; here the command
  // line has chosen them, none at all included.
  table.SetFddReady(true);
  if (!fdds.empty()) {
    table.OpenFddRows(table.ClosingRow(), static_cast<int>(fdds.size()));
    for (std::size_t i = 0; i < fdds.size(); ++i) {
      table.SetFddRow(kFirstFddRow + static_cast<int>(i), fdds[i].listedName, fdds[i].origin);
    }
  }

  if (disketteCount) CheckDisketteCount(table, options.mbr, *disketteCount);

  const TListOptions listOptions{options.writeList, !options.fullNames};
  TBuildProgress progress(options.output, FileExists(options.output), aftermath,
                          drawProgress ? &err : nullptr);
  TBuildInterface ui(options, fddGiven, err);

  const TSaveContext save{.table = table,
                          .startAddressText = startAddress,
                          .listOptions = listOptions,
                          .disketteCount = disketteCount,
                          .offeredName = options.output,
                          .ui = ui,
                          .dialogs = ui,
                          .progress = progress};
  if (!SaveImage(save)) throw TRefusal(ui.Notices());
  for (const std::string& notice : ui.Notices()) err << WarningLine(notice);
  return kExitSuccess;
}

}  // namespace morvane::cli
