/*
 * Turns the command lines of put, get, rm and format into their option structs. Each Add function
 * declares one command on the shared TCommandLine and binds its options to the fields of a struct
 * that the caller owns. Nothing is stored at that moment: the callbacks hold references and fill
 * the struct during the parse, so it must outlive the parser. Target and names arrive as one list
 * that AddTargetAndNames splits, and AddUser checks user numbers for the three commands that take
 * one. Values that these two helpers refuse end in a TUsageError with a translated message.
 */
#include "cli/file_options.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "cli/cli_messages.h"
#include "cli/command_line.h"
#include "cli/lock_wait.h"
#include "texts/catalog.h"
#include "texts/wording.h"

namespace morvane::cli {
namespace {

// A user, 0 to 15 in decimal (CLI11 would read 010 as octal).
std::optional<int> UserNumber(const std::string& text) {
  // The length test keeps std::stoi from overflowing and the digit test keeps it from throwing.
  // "07" passes and gives 7, while "-1", "+5" and "007" stop here. "16" passes this test and is
  // refused by the range check below.
  if (text.empty() || text.size() > 2 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int user = std::stoi(text);
  return user <= 15 ? std::optional<int>(user) : std::nullopt;
}

// --user N, 0 to 15; with `allowAll` also "all", which gives nothing.
CLI::Option* AddUser(CLI::App* command, bool allowAll, std::function<void(std::optional<int>)> take,
                     const std::string& help) {
  // The lambda copies `take` because it runs during the parse, long after this function has
  // returned. With the Throw policy a second --user is an error, so neither value silently wins.
  return command
      ->add_option_function<std::string>(
          "--user",
          [allowAll, take](const std::string& text) {
            // Must come before UserNumber, which refuses any word. Without `allowAll` the word
            // falls through to that refusal, so a caller passing false never receives an empty
            // optional.
            if (allowAll && text == "all") {
              take(std::nullopt);
              return;
            }
            const std::optional<int> number = UserNumber(text);
            if (!number)
              throw TUsageError(allowAll ? Tr("option --user takes a user from 0 to 15 or all")
                                         : Tr("option --user takes a user from 0 to 15"));
            take(number);
          },
          help)
      ->type_name(allowAll ? "N|all" : "N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// The target and the names after it, one list for CLI11 (which takes only
// one list of names of unlimited length per command), at least `fewest` in
// all, none empty.
void AddTargetAndNames(TCommandLine& commandLine, CLI::App* command, const std::string& valueName,
                       std::size_t fewest, const std::string& wrongNames, std::string& target,
                       std::vector<std::string>& names) {
  // CLI11 reads an empty result as "valid". An empty name is refused by throwing instead, so that
  // the user sees the command's own wording.
  const CLI::Validator nonEmpty(
      [wrongNames](std::string& value) {
        if (value.empty()) throw TUsageError(wrongNames);
        return std::string();
      },
      "");
  // `fewest` and `wrongNames` are copied, since callers pass a temporary string that is gone by
  // the time of the parse. `target` and `names` stay references, because they are the fields to
  // fill.
  CLI::Option* option = command->add_option_function<std::vector<std::string>>(
      "names", [&target, &names, fewest, wrongNames](const std::vector<std::string>& given) {
        // `fewest` counts the target too and must be at least 1, or front() could meet an empty
        // list. For "game.fdd a.com b.com" the target becomes game.fdd and the names a.com and
        // b.com.
        if (given.size() < fewest) throw TUsageError(wrongNames);
        target = given.front();
        names.assign(given.begin() + 1, given.end());
      });
  option->type_name(valueName)->check(nonEmpty);
  // CLI11 does not run the callback for an option that was not given, so the count check above
  // cannot catch a command without names. The same message is therefore handed over here.
  commandLine.Require(option, wrongNames);
}

// Only marked for translation here; put and rm pass it through Tr when they declare themselves.
// get has its own text, as it writes to a directory and not to the target.
const char* const kTargetHelp = TrNoop(
    "TARGET is a floppy image (game.fdd) or a slot of an image (card.hdd@7). A\n"
    "change is saved as an image is: the file is replaced only once it is\n"
    "complete, and nothing changes when anything is refused.\n");

}  // namespace

CLI::App* AddPutCommand(TCommandLine& commandLine, TPutOptions& options) {
  CLI::App* put = commandLine.AddCommand(
      "put",
      Fill(Tr("Puts files into a floppy or a slot under their own names in 8.3, stored\n"
              "upper case. Refused, naming the reason, for a name {1} cannot take,\n"
              "a file there already, a full directory or disk, a damaged directory.\n"),
           {kMicroDosName}),
      Tr(kTargetHelp), Tr("put takes a target and the files to put"));
  // Two at least: the target and one file.
  AddTargetAndNames(commandLine, put, "TARGET FILE...", 2,
                    Tr("put takes a target and the files to put"), options.target, options.files);
  // Dereferencing is sound because AddUser, called with false, passes on nothing but a number from
  // 0 to 15.
  AddUser(
      put, false, [&options](std::optional<int> user) { options.user = *user; },
      Tr("the user the files belong to, 0 to 15 (default 0)"));
  commandLine.AddFlag(put, "--replace", options.replace,
                      Tr("replace a file of the same user and name"));
  commandLine.AddFlag(put, "--read-only", options.readOnly, Tr("mark the files read-only"));
  commandLine.AddFlag(put, "--system", options.system, Tr("mark the files as system files"));
  AddNoWaitOption(commandLine, put, options.noWait);
  return put;
}

CLI::App* AddGetCommand(TCommandLine& commandLine, TGetOptions& options) {
  CLI::App* get = commandLine.AddCommand(
      "get",
      Tr("Copies files out of a floppy or a slot into a directory, each with its\n"
         "whole records, as on the disk. PATTERNs take the wildcards * and ?; the\n"
         "default is every file of the user.\n"),
      Tr("TARGET is a floppy image (game.fdd) or a slot of an image (card.hdd@7).\n"
         "Nothing is written when a pattern matches no file or an output exists.\n"),
      Tr("get takes a target and patterns"));
  // The target alone is enough; `patterns` then stays empty, which stands for every file.
  AddTargetAndNames(commandLine, get, "TARGET [PATTERN...]", 1,
                    Tr("get takes a target and patterns"), options.target, options.patterns);
  commandLine.AddValue(get, "-o,--output", options.outputDirectory, "DIR",
                       Tr("the directory to write the files to (default .)"));
  // Stored as it comes: an empty optional means all users, which differs from the default of user
  // 0.
  AddUser(
      get, true, [&options](std::optional<int> user) { options.user = user; },
      Tr("the user whose files to take, 0 to 15, or all (default 0)"));
  commandLine.AddFlag(get, "--replace", options.replace, Tr("replace files that exist in DIR"));
  return get;
}

CLI::App* AddRemoveCommand(TCommandLine& commandLine, TRemoveOptions& options) {
  CLI::App* remove = commandLine.AddCommand(
      "rm",
      Tr("Removes the files that match the PATTERNs (wildcards * and ?) from a floppy\n"
         "or a slot; their entries and blocks become free.\n"),
      Tr(kTargetHelp), Tr("rm takes a target and patterns"));
  AddTargetAndNames(commandLine, remove, "TARGET PATTERN...", 2,
                    Tr("rm takes a target and patterns"), options.target, options.patterns);
  AddUser(
      remove, false, [&options](std::optional<int> user) { options.user = *user; },
      Tr("the user whose files to remove, 0 to 15 (default 0)"));
  AddNoWaitOption(commandLine, remove, options.noWait);
  return remove;
}

CLI::App* AddFormatCommand(TCommandLine& commandLine, TFormatOptions& options) {
  CLI::App* format = commandLine.AddCommand(
      "format",
      Tr("Writes a new, empty floppy image: an empty directory and data of E5h, its\n"
         "system area from SOURCE or E5h. Given a slot of an image (card.hdd@7),\n"
         "empties that slot the same way and keeps the rest of the image.\n"),
      Tr("An existing image is never replaced by a floppy: name one of its slots.\n"),
      Tr("format takes exactly one output floppy"));
  commandLine.AddName(format, "output", options.output, "OUT.fdd|IMAGE@N");
  // Takes a value here, unlike the --system of put, which is a flag that marks files.
  commandLine.AddOptionalValue(format, "--system", options.system, "SOURCE",
                               Tr("take the system area from a floppy's first 40960\n"
                                  "bytes or an image's boot area (card.hdd@boot)"));
  // The callback runs only for a value from the command line. It tells an explicit "--cylinders
  // 82" from the default, which is 82 as well.
  AddCylindersOption(format, options.cylinders)->each([&options](const std::string&) {
    options.cylindersGiven = true;
  });
  commandLine.AddFlag(format, "--replace", options.replace,
                      Tr("replace an existing OUT.fdd, or format a slot"));
  AddNoWaitOption(commandLine, format, options.noWait);
  return format;
}

}  // namespace morvane::cli
