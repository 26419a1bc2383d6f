#include "cli/build_command.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/build_progress.h"
#include "cli/lock_wait.h"
#include "cli/source_names.h"
#include "commands/save_command.h"
#include "commands/source_verdicts.h"
#include "disk/disk_layout.h"
#include "disk/disk_reader.h"
#include "disk/mbr_area.h"
#include "disk/mbr_info.h"
#include "image/writing/image_writer.h"
#include "model/image_plan.h"
#include "model/source_checks.h"
#include "model/source_warnings.h"
#include "model/start_address.h"
#include "platform/byte_reader.h"
#include "texts/catalog.h"
#include "texts/save_texts.h"
#include "texts/verdict_texts.h"
#include "texts/warning_texts.h"
#include "texts/wording.h"

namespace morvane::cli {
namespace {

// МикроДос handles this many floppies where the MBR gives no diskette count.
constexpr std::size_t kMicroDosFddLimit = 40;

// Collects the verdicts on the sources: a refusal for each file the build
// cannot take, a warning for each doubtful file that --yes took.
class TVerdicts {
 public:
  TVerdicts(bool yes, std::ostream& err) : yes_(yes), err_(err) {}

  // A file the window would ask about: taken only with --yes.
  void Doubtful(const std::string& file, const std::string& doubt) {
    if (yes_) {
      err_ << WarningLine(Fill(Tr("{1}: taken by --yes: {2}"), {file, doubt}));
    } else {
      refusals_.push_back(Fill(Tr("{1}: refused: {2} (--yes takes it)"), {file, doubt}));
    }
  }
  // A file the window refuses with a notice, whatever the user says.
  void Refused(const std::string& file, const std::string& notice) {
    refusals_.push_back(Fill("{1}: {2}", {file, notice}));
  }
  // A file shorter than the area the image takes from it: no image can be
  // made of it, --yes or not.
  // `shorter`: "{1}: {2} bytes, shorter than the {3} bytes of ..." for the
  // area.
  void TooShort(const std::string& file, std::int64_t size, std::int64_t least,
                const char* shorter) {
    refusals_.push_back(Fill(shorter, {file, size, least}));
  }
  // The verdict on a file's check, as the window would carry it out.
  void Judge(const std::string& file, const TSourceVerdict& verdict) {
    if (verdict.kind == TVerdictKind::kAsk)
      Doubtful(file, VerdictText(verdict.reason, TWording::kFull));
    if (verdict.kind == TVerdictKind::kRefuse)
      Refused(file, VerdictText(verdict.reason, TWording::kFull));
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
class TBuildInterface : public TSaveInterface, public TSaveDialogs {
 public:
  TBuildInterface(const TBuildOptions& options, const std::vector<std::string>& fddGiven,
                  std::ostream& err)
      : options_(options), fddGiven_(fddGiven), err_(err) {}

  TWarningsAnswer AnswerSaveWarnings(const TImagePlan&,
                                     const std::vector<TSourceWarning>& warnings) override {
    for (const TSourceWarning& warning : warnings) {
      // A count given with --diskettes is the option's, not the MBR source's.
      const std::string text = SourceWarningText(warning, TWording::kFull);
      err_ << WarningLine(warning.countGiven ? text
                                             : Fill("{1}: {2}", {Given(warning.part), text}));
    }
    return TWarningsAnswer::kSave;
  }
  void RefuseSave(const TSaveRefusal& refusal) override {
    notices_.push_back(SaveRefusalText(refusal, TWording::kFull));
  }
  void ListNotWritten(const std::string& listName) override {
    notices_.push_back(ListNotWrittenText(listName));
  }
  std::optional<std::string> RunSaveDialog(const std::string& offeredName) override {
    return offeredName;
  }
  std::optional<std::string> RunFloppySaveDialog(const std::string&) override {
    return std::nullopt;
  }
  TLockWait ImageLockWait(const std::string& image) override {
    return CliLockWait(image, options_.noWait, err_);
  }

  const std::vector<std::string>& Notices() const { return notices_; }

 private:
  // The source as the command line named it.
  const std::string& Given(const TPlanPart& part) const {
    if (part.kind == TPlanPartKind::kMbr) return options_.mbr;
    if (part.kind == TPlanPartKind::kBoot) return options_.boot;
    return fddGiven_[static_cast<std::size_t>(part.floppy)];
  }

  const TBuildOptions& options_;
  const std::vector<std::string>& fddGiven_;
  std::ostream& err_;
  std::vector<std::string> notices_;
};

void CheckFddCount(std::size_t count) {
  if (count > static_cast<std::size_t>(kMaxFddCount)) {
    throw TRefusal({TooManyFddText(count)});
  }
}

// The diskette count МикроДос will read from the image's MBR area: the one
// --diskettes gives, else the MBR source's where it says one (not 0 or
// FFFFh).
std::optional<std::uint16_t> ImageDisketteCount(const TImagePlan& plan) {
  if (plan.disketteCount) return plan.disketteCount;
  TDiskReader mbrSource(plan.mbr.SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return std::nullopt;
  const TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  if (!mbr.LooksPrepared()) return std::nullopt;
  return mbr.disketteCount;
}

// Past 40 floppies, a warning where no diskette count tells МикроДос how
// many it reaches; a count that leaves some out is a source warning of the
// MBR's.
void WarnOfFddCount(const TImagePlan& plan, std::ostream& err) {
  const std::size_t count = plan.floppies.size();
  if (count <= kMicroDosFddLimit || ImageDisketteCount(plan)) return;
  err << WarningLine(Fill(TrN("{1} FDD image: {2} handles at most 40 floppies where the MBR "
                              "gives no diskette count (building all the same)",
                              "{1} FDD images: {2} handles at most 40 floppies where the MBR "
                              "gives no diskette count (building all the same)",
                              static_cast<std::int64_t>(count)),
                          {count, kMicroDosName}));
}

// Runs Test_Boot (for an image's boot area Test_ImageBoot) as the window
// does and returns the start address the window would use: the one the
// check gives, else the window's first, 0100h.
std::uint8_t CheckBoot(const TNamedSource& boot, TVerdicts& verdicts) {
  const TBootJudgement judgement =
      boot.origin.FromImage() ? Test_ImageBoot(boot.file) : Test_Boot(boot.file);
  verdicts.Judge(boot.given, VerdictOn(judgement.check));
  return judgement.startAddress ? judgement.startAddress->high : std::uint8_t{0x01};
}

// The count --diskettes asks for, read before any source is looked at: N,
// or 0 for fit, which the FDD images counted give (FitDisketteCount).
std::optional<std::uint16_t> DisketteCountOption(const std::optional<std::string>& given) {
  if (!given) return std::nullopt;
  if (*given == "fit") return 0;
  const std::optional<std::uint16_t> count = ParseDisketteCount(*given);
  if (!count) {
    throw TUsageError(Fill(Tr("option --diskettes takes a number from 1 to 65535 or fit, not {1}"),
                           {Quoted(*given)}));
  }
  return count;
}

std::optional<std::uint16_t> FitDisketteCount(std::optional<std::uint16_t> count,
                                              std::size_t fddCount) {
  if (!count || *count != 0) return count;
  if (fddCount == 0) throw TRefusal({Tr("--diskettes fit: there are no FDD images to count")});
  return static_cast<std::uint16_t>(fddCount);
}

// A count the card that the MBR's geometry describes cannot hold is refused;
// an MBR without a geometry (a zero among bytes 80h-83h) tells nothing.
void CheckDisketteCount(const TImagePlan& plan, const std::string& mbrGiven, std::uint16_t count) {
  TDiskReader mbrSource(plan.mbr.SourceFile());
  if (mbrSource.Size() < kMbrFieldsEnd) return;
  const TMbrInfo mbr = ReadMbr(mbrSource);
  mbrSource.Close();
  if (mbr.HasGeometry() && mbr.DiskettesGeometryHolds() < count) {
    const int holds = mbr.DiskettesGeometryHolds();
    throw TRefusal({Fill(TrN("{1}: the card this MBR describes holds at most {2} diskette, fewer "
                             "than the {3} --diskettes asks for",
                             "{1}: the card this MBR describes holds at most {2} diskettes, fewer "
                             "than the {3} --diskettes asks for",
                             holds),
                         {mbrGiven, holds, count})});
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
  CheckFddCount(fdds.size());
  const std::optional<std::uint16_t> disketteCount = FitDisketteCount(askedCount, fdds.size());
  std::vector<std::string> fddGiven;
  for (const TNamedSource& fdd : fdds) fddGiven.push_back(fdd.given);

  // Every source is judged before anything is created. An image's MBR area
  // and its slots always give their full sizes and need no check.
  // A source shorter than its area is refused, as the window's save
  // refuses it.
  TVerdicts verdicts(options.yes, err);
  if (!mbr.origin.FromImage()) {
    const std::int64_t size = FileSize(mbr.file);
    if (size < kMinMbrSourceSize) {
      verdicts.TooShort(options.mbr, size, kMinMbrSourceSize,
                        TrN("{1}: {2} byte, shorter than the {3} bytes of the MBR area",
                            "{1}: {2} bytes, shorter than the {3} bytes of the MBR area", size));
    }
  }
  std::uint8_t startAddress = CheckBoot(boot, verdicts);
  for (const TNamedSource& fdd : fdds) {
    if (fdd.origin.FromImage()) continue;
    const std::int64_t size = FileSize(fdd.file);
    if (size < kSystemAreaSize) {
      verdicts.TooShort(
          fdd.given, size, kSystemAreaSize,
          TrN("{1}: {2} byte, shorter than the {3} bytes of a floppy's system area",
              "{1}: {2} bytes, shorter than the {3} bytes of a floppy's system area", size));
    } else {
      verdicts.Judge(fdd.given, VerdictOn(Test_FDD(fdd.file)));
    }
  }
  verdicts.ThrowIfRefused();

  // A start address is refused by its text alone, whatever the boot source.
  std::optional<std::uint8_t> givenAddress;
  if (options.startAddress) {
    givenAddress = ParseStartAddress(*options.startAddress);
    if (!givenAddress) throw TRefusal({StartAddressInvalidText(*options.startAddress)});
  }
  const bool floppyBoot = boot.origin.FromImage() || IsFloppyName(boot.file);
  if (givenAddress) {
    if (floppyBoot) {
      err << WarningLine(Tr("--start-address is not used for a floppy boot source"));
    } else {
      startAddress = *givenAddress;
    }
  }

  // The output names are checked by the save itself, before anything is
  // created.
  TImagePlan plan;
  plan.mbr = {mbr.listedName, mbr.origin};
  plan.boot = {boot.listedName, boot.origin};
  plan.startAddress = startAddress;
  for (const TNamedSource& fdd : fdds) plan.floppies.push_back({fdd.listedName, fdd.origin});
  plan.disketteCount = disketteCount;
  plan.list = {.writeList = options.writeList, .namesOnly = !options.fullNames};

  if (disketteCount) CheckDisketteCount(plan, options.mbr, *disketteCount);
  WarnOfFddCount(plan, err);

  TBuildProgress progress(options.output, FileExists(options.output), aftermath,
                          drawProgress ? &err : nullptr);
  TBuildInterface ui(options, fddGiven, err);

  if (!SaveImage(plan, options.output, ui, ui, progress)) throw TRefusal(ui.Notices());
  for (const std::string& notice : ui.Notices()) err << WarningLine(notice);
  return kExitSuccess;
}

}  // namespace morvane::cli
