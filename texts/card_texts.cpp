/*
 * Words the reasons why a card write is refused, and the report of a byte that read back wrong.
 * CardProblemText picks a sentence by the problem's kind and hands two cases on: a missing write
 * permission, and an image whose size is wrong. The wording is looked up in the catalog before
 * Fill puts the values in, so names and sizes never become part of a catalog key. Nothing is kept
 * between calls, but each result is in the language in use at that moment.
 */
#include "texts/card_texts.h"

#include "disk/disk_layout.h"
#include "disk/field_texts.h"
#include "texts/catalog.h"
#include "texts/io_texts.h"

namespace morvane {
namespace {

// What a file that is no hard-disk image looks like, by its size.
std::string NotImageText(const std::string& image, std::int64_t size) {
  // The order matters: a floppy's size or an empty file would otherwise get one of the vaguer size
  // texts below. The size must already be known not to be an image's, since the last text answers
  // whatever is left.
  if (IsFloppyImageSize(size)) {
    return Fill(Tr("{1}: a floppy image, not a hard-disk image"), {image});
  }
  if (size == 0) return Fill(Tr("{1}: an empty file, not a hard-disk image"), {image});
  if (size > HddImageSize(kMaxSlotCount)) {
    return Fill(Tr("{1}: {2}, more than a hard-disk image of 255 FDD slots ({3})"),
                {image, CardBytesText(size), CardBytesText(HddImageSize(kMaxSlotCount))});
  }
  if (size < kFirstSlotOffset) {
    return Fill(Tr("{1}: {2}, fewer than the 41984 bytes of a hard-disk image: not a hard-disk "
                   "image"),
                {image, CardBytesText(size)});
  }
  // The numbers in these texts are part of the catalog keys and do not follow the constants, so a
  // change of layout must be made here and in the catalogs too. With N = 3 the formula gives 41984
  // + 2411520 = 2453504 bytes.
  return Fill(Tr("{1}: {2}, not 41984 + N * 803840: not a hard-disk image"),
              {image, CardBytesText(size)});
}

// How a user who may not write the device gets the permission.
std::string PermissionText(const std::string& device, const std::string& group,
                           TCardFrontEnd frontEnd) {
  if (frontEnd == TCardFrontEnd::kWindow) {
    return Fill(Tr("No permission to write {1}. The device's group gives it ({2}: sudo usermod "
                   "-aG {2} \"$USER\" and log in again), or a udev rule in /etc/udev/rules.d"),
                {device, group});
  }
  // The rule matches whole disks such as sdb, not the partition sdb1, and only removable ones. It
  // goes in as a value, and Fill does not search inserted values for places, so its braces come
  // through untouched.
  const std::string rule =
      "SUBSYSTEM==\"block\", KERNEL==\"sd?\", ATTRS{removable}==\"1\", GROUP=\"plugdev\"";
  // For the group root the text leaves out the usermod command, which would put the user into
  // root's own group.
  if (group == "root") {
    return Fill(Tr("{1}: you may not write this device. A udev rule can give it to you alone, "
                   "e.g. a file {2} with {3}"),
                {device, "/etc/udev/rules.d/60-card.rules", rule});
  }
  return Fill(Tr("{1}: you may not write this device. Members of its group '{2}' may: {3}, then "
                 "log in again. A udev rule can give it to you alone, e.g. a file {4} with {5}"),
              {device, group, "sudo usermod -aG " + group + " \"$USER\"",
               "/etc/udev/rules.d/60-card.rules", rule});
}

}  // namespace

std::string CardBytesText(std::int64_t count) {
  // Counted so in the window's own texts whatever the number; a card's
  // counts are never of one byte.
  return Fill(TrP("a count of a card's or an image's bytes", "{1} bytes"), {count});
}

const char* FixedDisksCaption() {
  return Tr("Show fixed disks");
}

std::string CardProblemText(const TCardProblem& problem, const std::string& device,
                            std::int64_t deviceSize, std::int64_t imageSize,
                            TCardFrontEnd frontEnd) {
  // The device itself, or a partition of it, which is then named.
  const bool itself = problem.part == device;
  switch (problem.kind) {
    case TCardProblemKind::kNotFound:
      return Fill("{1}: {2}", {device, SystemErrorText(problem.systemError)});
    case TCardProblemKind::kNotBlockDevice:
      return Fill(Tr("{1}: is {2}, not a block device"), {device, FileKindText(problem.fileKind)});
    case TCardProblemKind::kUnknownDevice:
      return Fill(Tr("{1}: a block device the system does not describe"), {device});
    case TCardProblemKind::kMounted:
      if (itself) {
        return Fill(Tr("{1}: it is mounted on {2}; unmount it first"),
                    {device, problem.mountPoint});
      }
      return Fill(Tr("{1}: {2} is mounted on {3}; unmount it first"),
                  {device, problem.part, problem.mountPoint});
    case TCardProblemKind::kHoldsRoot:
      // An empty holder leaves out the "through" part. Whole sentences for the four cases, rather
      // than one joined from pieces, let a translation order each freely.
      if (problem.holder.empty()) {
        return itself ? Fill(Tr("{1}: it holds the root file system"), {device})
                      : Fill(Tr("{1}: {2} holds the root file system"), {device, problem.part});
      }
      return itself ? Fill(Tr("{1}: it holds the root file system (through {2})"),
                           {device, problem.holder})
                    : Fill(Tr("{1}: {2} holds the root file system (through {3})"),
                           {device, problem.part, problem.holder});
    case TCardProblemKind::kHolderMounted:
      return itself ? Fill(Tr("{1}: it carries {2}, mounted on {3}"),
                           {device, problem.holder, problem.mountPoint})
                    : Fill(Tr("{1}: {2} carries {3}, mounted on {4}"),
                           {device, problem.part, problem.holder, problem.mountPoint});
    case TCardProblemKind::kTooSmall:
      return Fill(Tr("{1}: has {2}, fewer than the image's {3}"),
                  {device, CardBytesText(deviceSize), CardBytesText(imageSize)});
    case TCardProblemKind::kNotRemovable:
      if (frontEnd == TCardFrontEnd::kWindow) {
        // The caption is taken from the function that words the choice itself, so the quoted words
        // match it in the language in use.
        return Fill(Tr("{1} is a fixed disk. To write it, tick \"{2}\""),
                    {device, FixedDisksCaption()});
      }
      return Fill(
          Tr("{1}: is not a removable device; --force-fixed writes a fixed disk all the same"),
          {device});
    case TCardProblemKind::kAccessDenied:
      return PermissionText(device, problem.group, frontEnd);
    case TCardProblemKind::kInUse:
      return Fill(Tr("{1}: in use by the system (mounted, swap, or part of a RAID or LVM volume)"),
                  {device});
    case TCardProblemKind::kHeldOpen:
      return Fill(Tr("{1}: another program holds it open (another write?); try again once it ends"),
                  {device});
    case TCardProblemKind::kWriteProtected:
      return Fill(Tr("{1}: the card is write-protected (its lock switch, or a read-only device)"),
                  {device});
    case TCardProblemKind::kNotHddImage:
      // For the image problems `part` holds the image's name, and the device is not mentioned.
      return NotImageText(problem.part, imageSize);
    case TCardProblemKind::kImageBeingChanged:
      if (problem.lockHolder.pid == 0) {
        return Fill(Tr("{1}: another command is changing it; write it once that one is done"),
                    {problem.part});
      }
      return Fill(Tr("{1}: another command is changing it ({2}); write it once that one is done"),
                  {problem.part, LockHolderText(problem.lockHolder)});
  }
  // Every case above returns, so only a kind without a case gets here. With no default label, a
  // compiler can warn about an enumerator left out of the switch.
  return device;
}

std::string CardVerifyFailureText(const TCardVerifyFailure& failure, const std::string& device) {
  // The byte found goes in before the byte written, as the sentence names them; swapped, they
  // would still compile and be reported the wrong way round.
  return Fill(
      Tr("{1}: byte {2} read back as {3}, not the {4} written to it (in the 1 MiB block "
         "{5}, counted from 0): the card did not keep it; it may be write-protected or "
         "failing"),
      {device, failure.Offset(), Hex2(failure.Found()), Hex2(failure.Written()), failure.Block()});
}

}  // namespace morvane
