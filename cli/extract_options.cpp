/*
 * Declares extract and binds each of its options to a field of the caller's TExtractOptions, which
 * the parse then fills. The fields are bound by reference, so that object has to stay in place
 * until the parse is done, and the values it holds before are the defaults. The slot gets the most
 * care: its text is cleaned by kDecimal, then checked for its range.
 */
#include "cli/extract_options.h"

#include <algorithm>

#include "cli/command_line.h"
#include "cli/lock_wait.h"
#include "texts/catalog.h"

namespace morvane::cli {
namespace {

// CLI11 reads a number that begins with 0 as octal and one that begins with
// 0x as hexadecimal; a slot number is decimal. The digits are checked and
// the leading zeros dropped before CLI11 reads the number.
const CLI::Validator kDecimal(
    [](std::string& text) {
      // all_of is true for an empty text, so that is tested on its own. A sign is refused as well:
      // -5 does not pass.
      if (text.empty() ||
          !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::string("not a decimal number");
      }
      // 007 becomes 7, and 010 becomes 10, not 8. In 000 no other digit is found, and the limit of
      // size() - 1 keeps the last zero.
      text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
      return std::string();
    },
    "");

}  // namespace

CLI::App* AddExtractCommand(TCommandLine& commandLine, TExtractOptions& options) {
  CLI::App* extract = commandLine.AddCommand(
      "extract",
      Tr("Writes slot N back as a floppy image: its system area from the image's boot\n"
         "area, its data area from the slot. Saved like an image: an existing OUT is\n"
         "replaced only once the floppy is complete. Refused, naming them, when files\n"
         "have blocks beyond what the floppy's size holds.\n"),
      "", Tr("extract takes exactly one image"));
  commandLine.AddName(extract, "image", options.image, "IMAGE");
  const std::string slotRange = Tr("option --slot takes a slot from 1 to 255");
  // Declared on CLI11 directly because the value is an int, while AddValue takes a string.
  CLI::Option* slot = extract->add_option("--slot", options.slot, Tr("the slot to take, 1 to 255"));
  // transform keeps the text as kDecimal changed it, which check would not, and it runs before the
  // range check. 256 passes the first and fails the second; both answer with the same sentence.
  slot->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->transform(Refusing(kDecimal, slotRange))
      ->check(Refusing(CLI::Range(1, 255), slotRange));
  // The 0 that options.slot starts with is no slot; requiring the option keeps it from being taken
  // for one.
  commandLine.Require(slot, Tr("extract needs the slot: --slot N"));
  commandLine.Require(commandLine.AddValue(extract, "-o,--output", options.output, "OUT.fdd",
                                           Tr("the floppy image to write")),
                      Tr("extract needs the output floppy: -o OUT"));
  commandLine.AddOptionalValue(extract, "--system", options.system, "FLOPPY",
                               Tr("take the system area from this floppy's first 40960 bytes"));
  AddCylindersOption(extract, options.cylinders);
  AddNoWaitOption(commandLine, extract, options.noWait);
  return extract;
}

}  // namespace morvane::cli
