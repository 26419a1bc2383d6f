#include "cli/build_command.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/build_progress.h"
#include "image/boot_record.h"
#include "image/fdd_list.h"
#include "image/image_writer.h"
#include "image/save_command.h"
#include "model/source_checks.h"
#include "model/source_table.h"
#include "model/start_address_box.h"
#include "platform/byte_file.h"
#include "platform/file_names.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

// The name under which the table holds a source: absolute, so that a list
// file with full names tells where each source lay. Only "." steps are
// dropped; ".." steps stay, since a symbolic link may lie before them.
std::string TableName(const std::string& given) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(given), error);
  if (error) return given;
  fs::path cleaned;
  for (const fs::path& part : absolute) {
    if (part != ".") cleaned /= part;
  }
  return cleaned.string();
}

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

// Runs Test_Boot as the window does on a fresh start-address box and returns
// the box's text afterwards: the start address the window would use.
std::string CheckBoot(const std::string& given, const std::string& tableName, TVerdicts& verdicts,
                      TFailurePlace& place) {
  place.Set(given);
  TStartAddressBox startAddress;
  switch (Test_Boot(tableName, startAddress)) {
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
  CheckFddCount(options.fddImages.size(), err);

  const std::string mbrName = TableName(options.mbr);
  const std::string bootName = TableName(options.boot);
  std::vector<std::string> fddNames;
  for (const std::string& given : options.fddImages) fddNames.push_back(TableName(given));

  // Every source is judged before anything is created.
  TVerdicts verdicts(options.yes, err);
  place.Set(options.mbr);
  if (Test_MBR(mbrName) != 1) verdicts.Doubtful(options.mbr, kMbrDoubtQuestion);
  std::string startAddress = CheckBoot(options.boot, bootName, verdicts, place);
  for (std::size_t i = 0; i < fddNames.size(); ++i) {
    place.Set(options.fddImages[i]);
    if (Test_FDD(fddNames[i]) != 1) verdicts.Doubtful(options.fddImages[i], kFddSizeQuestion);
  }
  verdicts.ThrowIfRefused();

  // A start address is refused by its text alone, whatever the boot source.
  if (options.startAddress && !ParseStartAddress(*options.startAddress)) {
    throw Refusal({NoticeStartAddressInvalid(*options.startAddress)});
  }
  const bool floppyBoot = IsFddBootSource(ExtractFileName(bootName));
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
  table.SetMbrSource(mbrName);
  table.SetBootSource(bootName);
  // The window sets this once FDD images have been chosen; here the command
  // line has chosen them, none at all included.
  table.SetFddReady(true);
  if (!fddNames.empty()) {
    table.OpenFddRows(table.ClosingRow(), static_cast<int>(fddNames.size()));
    for (std::size_t i = 0; i < fddNames.size(); ++i) {
      table.SetFddRow(kFirstFddRow + static_cast<int>(i), fddNames[i]);
    }
  }

  const TListOptions listOptions{options.writeList, !options.fullNames};
  TBuildSteps steps{options.output,
                    options.mbr,
                    options.boot,
                    options.fddImages,
                    listOptions.writeList && !FddListWouldReplaceImage(options.output, table)
                        ? FddListName(options.output, table)
                        : std::string(),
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
