/*
 * Turns the outcome of checks made elsewhere into sentences for the user; nothing here decides
 * whether a source is acceptable. A verdict's reason is looked up in one of two parallel switches,
 * one for the brief wording and one for the full. The remaining functions fill numbered places in
 * a catalog text with a name, a size or a count.
 */
#include "texts/verdict_texts.h"

#include "texts/catalog.h"

namespace morvane {
namespace {

const char* BriefVerdict(TVerdictReason reason) {
  // There is no default case, so a compiler that checks switches over enums can point out a reason
  // that has no words here. kNone leaves the switch and gives the empty string, as it does in
  // FullVerdict.
  switch (reason) {
    case TVerdictReason::kMbrDoubt:
      return Tr("Perhaps the file does NOT hold an MBR for an HDD. Apply?");
    case TVerdictReason::kBootDoubt:
      return Tr("Perhaps the file does NOT hold a Boot for an HDD. Apply?");
    case TVerdictReason::kBootRecordDiffers:
      return Tr("The FDD's MBR data are NOT correct! Apply?");
    case TVerdictReason::kBootTooShort:
      return Tr("The file is smaller than 9FFFh!");
    case TVerdictReason::kBootTooLarge:
      return Tr("The file is larger than 32 KB!");
    case TVerdictReason::kFddOddSize:
      return Tr("The file's size does NOT match an FDD. Apply?");
    case TVerdictReason::kNone:
      break;
  }
  return "";
}

const char* FullVerdict(TVerdictReason reason) {
  switch (reason) {
    case TVerdictReason::kMbrDoubt:
      return Tr("perhaps no MBR of a card: shorter than 1024 bytes");
    case TVerdictReason::kBootDoubt:
      return Tr("perhaps no boot source for a card: a floppy of an unusual size");
    case TVerdictReason::kBootRecordDiffers:
      return Tr("the floppy's boot record differs from the template");
    case TVerdictReason::kBootTooShort:
      return Tr("shorter than the 40960 bytes of a boot area");
    case TVerdictReason::kBootTooLarge:
      return Tr("an OS file larger than 32 KiB");
    case TVerdictReason::kFddOddSize:
      return Tr("not the size of a floppy image (819200, 839680 or 849920 bytes)");
    case TVerdictReason::kNone:
      break;
  }
  return "";
}

}  // namespace

std::string VerdictText(TVerdictReason reason, TWording wording) {
  return wording == TWording::kBrief ? BriefVerdict(reason) : FullVerdict(reason);
}

// Takes no wording because it uses the brief one: "a.fdd" with kFddOddSize gives "a.fdd: The
// file's size does NOT match an FDD. Apply?".
std::string VerdictOnFileText(const std::string& fileName, TVerdictReason reason) {
  return Fill(TrP("a file and what is said of it", "{1}: {2}"), {fileName, BriefVerdict(reason)});
}

std::string StartAddressInvalidText(const std::string& text) {
  return Fill(Tr("start address \"{1}\" is not valid: it takes two hexadecimal digits and 00h, "
                 "such as 0100h"),
              {text});
}

// The size is passed twice, once to pick the singular or plural text and once to fill {2}. The
// sizes that the sentence calls right run from 41984 (N = 0) through 845824 (N = 1) to 205021184
// (N = 255). The caller has already found that the size is wrong; it is not tested again here.
std::string NotAnImageText(const std::string& file, std::int64_t size, TWording wording) {
  if (wording == TWording::kBrief) {
    return Fill(TrN("The file {1} is NOT an HDD image or an FDD list: its size is {2} byte, and "
                    "an HDD image takes 41984 + N * 803840 bytes (N from 0 to 255).",
                    "The file {1} is NOT an HDD image or an FDD list: its size is {2} bytes, and "
                    "an HDD image takes 41984 + N * 803840 bytes (N from 0 to 255).",
                    size),
                {file, size});
  }
  return Fill(TrN("{1} is not a hard-disk image: its size is {2} byte, an image has 41984 + N * "
                  "803840 (N from 0 to 255)",
                  "{1} is not a hard-disk image: its size is {2} bytes, an image has 41984 + N * "
                  "803840 (N from 0 to 255)",
                  size),
              {file, size});
}

// The limit of 255 is part of the words, in both the singular and the plural form, so a change of
// the limit has to reach both.
std::string TooManyFddText(std::size_t count) {
  return Fill(
      TrN("{1} FDD image: a card holds at most 255 FDD images",
          "{1} FDD images: a card holds at most 255 FDD images", static_cast<std::int64_t>(count)),
      {count});
}

}  // namespace morvane
