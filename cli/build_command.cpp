#include "cli/build_command.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/build_progress.h"
#include "cli/source_names.h"
#include "image/boot_record.h"
#include "image/image_writer.h"
#include "image/save_command.h"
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
  void ThrowIfRefused() {
    if (!refusals_.empty()) throw Refusal(refusals_);
  }

 private:
  bool yes_;
  std::ostream& err_;
  std::vector<std::string> refusals_;
};

void CheckFddCount(std::size_t count, std::ostream& err) {
  const std::string images = std::to_string(count) + " FDD images";
  if (count > static_cast<std::size_t>(kMaxFddCount)) {
    throw Refusal({images + ": " + kTooManyFddNotice});
  }
  if (count > static_cast<std::size_t>(kMicroDosFddLimit)) {
    err << WarningLine(images + ": " + Quoted(kManyFddQuestion) + " (building all the same)");
  }
}

// Runs Test_Boot (for an image's boot area Test_ImageBoot) as the window
// does on a fresh start-address box and returns the box's text afterwards:
// the start address the window would use.
std::string CheckBoot(const TNamedSource& boot, TVerdicts& verdicts, TFailurePlace& place) {
  const std::string& given = boot.given;
  place.Set(given);
  TStartAddressBox startAddress;
  const int result = boot.origin.FromImage() ? Test_ImageBoot(boot.file, startAddress)
                                             : Test_Boot(boot.file, startAddress);
  switch (result) {
    case kBootAccepted:
      break;
    case kBootOddSize:
      verdicts.Doubtful(given, kBootDoubtQuestion);
      break;
    case kBootRecordDiffers:
      verdicts.Doubtful(given, kBootRecordQuestion);
      break;
    case kBootTooShort:
      verdicts.Refused(given, kBootTooShortNotice);
      break;
    case kBootTooLarge:
    default:
      verdicts.Refused(given, kBootTooLargeNotice);
      break;
  }
  return startAddress.text;
}

}  // namespace

int RunBuild(const TBuildOptions& options, TFailurePlace& place, std::ostream& err,
             bool drawProgress) {
  // Names of image areas stand for their rows: "card.hdd@1-40" for forty.
  place.Set(options.mbr);
  const TNamedSource mbr = ResolveSourceName(options.mbr, TSourceUse::kMbr, err).front();
  place.Set(options.boot);
  const TNamedSource boot = ResolveSourceName(options.boot, TSourceUse::kBoot, err).front();
  std::vector<TNamedSource> fdds;
  for (const std::string& given : options.fddImages) {
    place.Set(given);
    const std::vector<TNamedSource> named = ResolveSourceName(given, TSourceUse::kFdd, err);
    fdds.insert(fdds.end(), named.begin(), named.end());
  }
  CheckFddCount(fdds.size(), err);
  std::vector<std::string> fddGiven;
  for (const TNamedSource& fdd : fdds) fddGiven.push_back(fdd.given);

  // Every source is judged before anything is created. An image's MBR area
  // and its slots always give their full sizes and need no check.
  TVerdicts verdicts(options.yes, err);
  place.Set(options.mbr);
  if (!mbr.origin.FromImage() && Test_MBR(mbr.file) != 1) {
    verdicts.Doubtful(options.mbr, kMbrDoubtQuestion);
  }
  std::string startAddress = CheckBoot(boot, verdicts, place);
  for (const TNamedSource& fdd : fdds) {
    place.Set(fdd.given);
    if (!fdd.origin.FromImage() && Test_FDD(fdd.file) != 1) {
      verdicts.Doubtful(fdd.given, kFddSizeQuestion);
    }
  }
  verdicts.ThrowIfRefused();

  // A start address is refused by its text alone, whatever the boot source.
  if (options.startAddress && !ParseStartAddress(*options.startAddress)) {
    throw Refusal({NoticeStartAddressInvalid(*options.startAddress)});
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

  // What the image would lose, found inside the sources; built all the same.
  for (const TSourceWarning& warning : SourceWarnings(table)) {
    const std::string& given = warning.row == kMbrRow ? options.mbr
                               : warning.row == kBootRow
                                   ? options.boot
                                   : fddGiven[static_cast<std::size_t>(warning.row - kFirstFddRow)];
    err << WarningLine(given + ": " + warning.text);
  }

  const TListOptions listOptions{options.writeList, !options.fullNames};
  TBuildSteps steps{options.output,
                    options.mbr,
                    options.boot,
                    fddGiven,
                    SaveListName(options.output, table, listOptions),
                    FileExists(options.output)};
  TBuildProgress progress(std::move(steps), place, drawProgress ? &err : nullptr);

  place.Set(options.boot);  // PrepareSave opens the boot source for its size
  if (std::optional<std::string> notice = PrepareSave(table, startAddress, progress)) {
    throw Refusal({*notice});
  }
  if (std::optional<std::string> notice =
          CompleteSave(table, options.output, startAddress, listOptions, progress)) {
    err << WarningLine(*notice);
  }
  return kExitSuccess;
}

}  // namespace morvane::cli
