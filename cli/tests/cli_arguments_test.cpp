/*
 * Checks what ParseArguments makes of an argument list and what UsageErrorText prints about a
 * refused one. Two tables feed parameterized tests: valid lines with the action, command and
 * options they must give, and invalid lines with the exact message and the command the error
 * belongs to. Small builders ahead of the first table make the expected values, so that a row
 * states little more than what sets it apart. The last two tests skip the parse: they construct
 * TUsageError themselves and walk Subcommands(), so a command added to that table is covered there
 * without further work.
 */
#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/build_options.h"
#include "cli/cli_messages.h"
#include "cli/extract_options.h"
#include "cli/file_options.h"
#include "cli/image_report_options.h"
#include "cli/mbr_options.h"
#include "cli/write_options.h"

namespace morvane::cli {
namespace {

// Holds what the shortest valid build line gives: -o out.hdd --mbr m.img --boot b.com. Every other
// field but the FDD images keeps the default of TBuildOptions, so rows built on this compare those
// defaults too.
TBuildOptions Build(std::vector<std::string> fdds = {}) {
  TBuildOptions options;
  options.output = "out.hdd";
  options.mbr = "m.img";
  options.boot = "b.com";
  options.fddImages = std::move(fdds);
  return options;
}

// What a parse must give: the action, the command's name ("" for none) and,
// for a run, the command's options.
struct TExpected {
  TCliAction action = TCliAction::kHelp;
  std::string command;
  // std::monostate stands for a request without options, as help and version give. A command with
  // an options type of its own needs that type among the alternatives before a row can expect it.
  std::variant<std::monostate, TBuildOptions, TInspectOptions, TExtractOptions, TWriteOptions,
               TPutOptions, TGetOptions, TRemoveOptions, TFormatOptions, TMbrOptions>
      options;
};

// `name` becomes part of the test's name, so within the table it must be unique and consist of
// letters and digits, which gtest insists on.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  TExpected expected;
};

// gtest finds this overload by the argument's namespace and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

// The type of `options` selects the variant's alternative, and with it the type that
// GivesTheRequest demands of the parsed request. A row thus checks which options struct a command
// fills, not just the values in it.
template <class TOptions>
TExpected Run(const char* command, TOptions options) {
  return {TCliAction::kRun, command, std::move(options)};
}

TExpected BuildRequest(TBuildOptions options) {
  return Run("build", std::move(options));
}

// The help of that command, or of the program for "".
TExpected Help(const char* command = "") {
  return {TCliAction::kHelp, command, {}};
}

// The defaults are those of a line with neither flag, so the row Inspect needs the image alone.
TExpected InspectRequest(std::string image, bool files = false, bool json = false) {
  TInspectOptions options;
  options.image = std::move(image);
  options.files = files;
  options.json = json;
  return Run("inspect", options);
}

// The image and the output are fixed, so a row using this must name card.hdd and out.fdd. The
// default of 82 is what a line without --cylinders must give, as the row Extract does.
TExpected ExtractRequest(int slot, int cylinders = 82,
                         std::optional<std::string> system = std::nullopt) {
  TExtractOptions options;
  options.image = "card.hdd";
  options.slot = slot;
  options.output = "out.fdd";
  options.system = std::move(system);
  options.cylinders = cylinders;
  return Run("extract", options);
}

TExpected WriteRequest(std::string image, std::string device) {
  TWriteOptions options;
  options.image = std::move(image);
  options.device = std::move(device);
  return Run("write", options);
}

// Takes the options by value, so `change` alters a copy of its own. As `change` is a plain
// function pointer, the lambdas passed here must capture nothing.
TBuildOptions With(TBuildOptions options, void (*change)(TBuildOptions&)) {
  change(options);
  return options;
}

// The rows pin down choices that are easy to upset. Names keep the order they were given in (z, a,
// m, not sorted) even with options between them; after "--" even "--yes" is a name, and a lone "-"
// is one too. Numbers are decimal despite a leading zero: slot 010 is 10, not the octal 8. "--user
// all" gives an empty optional. Help wins over missing options, so "build -h" is no usage error.
const ParseCase kParseCases[] = {
    {"Minimal",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com"},
     BuildRequest(Build())},
    {"EqualsForms",
     {"build", "--output=out.hdd", "--mbr=m.img", "--boot=b.com"},
     BuildRequest(Build())},
    {"AttachedOutput",
     {"build", "-oout.hdd", "--mbr", "m.img", "--boot", "b.com"},
     BuildRequest(Build())},
    {"FddImagesInOrderAmongOptions",
     {"build", "z.fdd", "-o", "out.hdd", "a.fdd", "--mbr", "m.img", "--boot", "b.com", "m.fdd"},
     BuildRequest(Build({"z.fdd", "a.fdd", "m.fdd"}))},
    {"DashDashEndsOptions",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "--", "--yes", "-x.fdd"},
     BuildRequest(Build({"--yes", "-x.fdd"}))},
    {"Flags",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "--no-list", "--full-names",
      "--yes"},
     BuildRequest(With(Build(),
                       [](TBuildOptions& o) {
                         o.writeList = false;
                         o.fullNames = true;
                         o.yes = true;
                       }))},
    {"StartAddress",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "--start-address", "C300h"},
     BuildRequest(With(Build(), [](TBuildOptions& o) { o.startAddress = "C300h"; }))},
    {"EmptyStartAddressIsAText",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "--start-address="},
     BuildRequest(With(Build(), [](TBuildOptions& o) { o.startAddress = ""; }))},
    {"DashAloneIsAnImageAndShortYes",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "-", "-y"},
     BuildRequest(With(Build({"-"}), [](TBuildOptions& o) { o.yes = true; }))},
    {"Inspect", {"inspect", "x.hdd"}, InspectRequest("x.hdd")},
    {"InspectAfterDashDash", {"inspect", "--", "-x.hdd"}, InspectRequest("-x.hdd")},
    {"InspectFilesAndJson",
     {"inspect", "--json", "a.fdd", "--files"},
     InspectRequest("a.fdd", true, true)},
    {"Extract", {"extract", "card.hdd", "--slot", "7", "-o", "out.fdd"}, ExtractRequest(7)},
    {"ExtractEightyCylindersWithSystem",
     {"extract", "--slot=255", "--cylinders", "80", "--system", "sys.fdd", "-oout.fdd", "card.hdd"},
     ExtractRequest(255, 80, "sys.fdd")},
    {"CommandNameIsAnFddImage",
     {"build", "-o", "out.hdd", "--mbr", "m.img", "--boot", "b.com", "inspect"},
     BuildRequest(Build({"inspect"}))},
    {"SlotWithLeadingZeroIsDecimal",
     {"extract", "card.hdd", "--slot", "010", "-o", "out.fdd"},
     ExtractRequest(10)},
    {"WriteDeviceAfterDashDash", {"write", "a.hdd", "--", "-d"}, WriteRequest("a.hdd", "-d")},
    {"Put",
     {"put", "--read-only", "f.fdd", "A.COM", "--user", "07", "B.TXT"},
     Run("put",
         TPutOptions{.target = "f.fdd", .files = {"A.COM", "B.TXT"}, .user = 7, .readOnly = true})},
    {"GetEveryUser",
     {"get", "c.hdd@2", "*.COM", "-o", "out", "--user", "all"},
     Run("get", TGetOptions{.target = "c.hdd@2",
                            .patterns = {"*.COM"},
                            .outputDirectory = "out",
                            .user = std::nullopt})},
    {"Remove",
     {"rm", "f.fdd", "X.TXT"},
     Run("rm", TRemoveOptions{.target = "f.fdd", .patterns = {"X.TXT"}})},
    {"Format",
     {"format", "new.fdd", "--cylinders", "80", "--replace"},
     Run("format", TFormatOptions{.output = "new.fdd",
                                  .system = std::nullopt,
                                  .cylinders = 80,
                                  .cylindersGiven = true,
                                  .replace = true})},
    {"Mbr",
     {"mbr", "-o", "m.img", "--diskettes", "9", "--size", "8M"},
     Run("mbr", TMbrOptions{.output = "m.img",
                            .diskettes = "9",
                            .size = "8M",
                            .geometry = std::nullopt,
                            .sizeOf = std::nullopt})},
    {"Help", {"--help"}, Help()},
    {"BuildHelpWinsOverMissingOptions", {"build", "-h"}, Help("build")},
    {"InspectHelp", {"inspect", "--help"}, Help("inspect")},
    {"ExtractHelp", {"extract", "-h"}, Help("extract")},
    {"PutHelpAfterItsNames", {"put", "f.fdd", "A.COM", "--help"}, Help("put")},
    {"HelpBeforeACommandIsThatCommands", {"--help", "get"}, Help("get")},
    {"HelpCommand", {"help"}, Help()},
    {"HelpOfACommand", {"help", "rm"}, Help("rm")},
    {"HelpOfHelpIsTheProgramsHelp", {"help", "--help"}, Help()},
    {"HelpOfHelpByName", {"help", "help"}, Help()},
    {"Version", {"--version"}, {TCliAction::kVersion, "", {}}},
};

class ParseArgumentsTest : public ::testing::TestWithParam<ParseCase> {};

// Goes from the action to the command to the options, so a failure tells how far the parse got it
// right.
TEST_P(ParseArgumentsTest, GivesTheRequest) {
  const TCliRequest request = ParseArguments(GetParam().arguments);
  const TExpected& expected = GetParam().expected;
  EXPECT_EQ(request.action, expected.action);
  // A request without a command holds a null pointer, which the tables write as "".
  EXPECT_EQ(request.command == nullptr ? "" : request.command->Name(), expected.command);
  // Without expected options the request must hold none at all, not even default ones: "build -h"
  // names the build command but carries no TBuildOptions.
  if (const auto* none = std::get_if<std::monostate>(&expected.options); none != nullptr) {
    EXPECT_FALSE(request.options.has_value());
    return;
  }
  // The options are of the command's own type, holding what was given.
  std::visit(
      [&request](const auto& options) {
        using TOptions = std::decay_t<decltype(options)>;
        // std::visit compiles the lambda for every alternative, std::monostate included; the
        // condition drops the comparison for that one. The decayed type is needed because decltype
        // gives a const reference.
        if constexpr (!std::is_same_v<TOptions, std::monostate>) {
          // The pointer form of any_cast gives null for another type instead of throwing. A failed
          // ASSERT leaves the lambda at once, so the comparison below runs only on options of the
          // right type.
          ASSERT_NE(std::any_cast<TOptions>(&request.options), nullptr);
          EXPECT_EQ(request.Options<TOptions>(), options);
        }
      },
      expected.options);
}

// The lambda names each test after its row; without it gtest would number them, and the numbers
// would shift with every row inserted.
INSTANTIATE_TEST_SUITE_P(Valid, ParseArgumentsTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The message is compared whole and without the "error" prefix, so rewording one in the parser
// means changing its row here.
struct UsageErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
  const char* command;  // whose usage the error shows; "" for the program's
};

void PrintTo(const UsageErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Some rows settle which of several errors wins or whom it concerns. In "build -o a -o b --mbr"
// the missing value is reported, not the repeated -o. An option given twice is named by its long
// form even when -o came first. An unknown option ahead of "inspect" still counts as an error of
// inspect. The slots 0 and 256 lie just outside 1 to 255, and 0x10 is refused although 010 is
// taken.
const UsageErrorCase kUsageErrorCases[] = {
    {"Nothing", {}, "no command given", ""},
    {"UnknownCommand", {"make"}, "unknown command make", ""},
    {"UnknownTopOption", {"--frob"}, "unknown option --frob", ""},
    {"UnknownBuildOption", {"build", "--frob"}, "unknown option --frob", "build"},
    {"MissingValue", {"build", "--mbr"}, "option --mbr needs a value", "build"},
    {"UnknownShortOption", {"build", "-x"}, "unknown option -x", "build"},
    {"UnknownCommandAfterDashDash", {"--", "build"}, "unknown command build", ""},
    {"EmptyFileName", {"build", "--mbr="}, "option --mbr needs a non-empty value", "build"},
    {"Twice", {"build", "-o", "a", "--output", "b"}, "option --output given twice", "build"},
    {"StartAddressTwice",
     {"build", "--start-address", "0100h", "--start-address=0000h"},
     "option --start-address given twice",
     "build"},
    {"FlagValue", {"build", "--full-names=yes"}, "option --full-names takes no value", "build"},
    {"NoOutput",
     {"build", "--mbr", "m", "--boot", "b"},
     "build needs the output image: -o OUT",
     "build"},
    {"NoMbr",
     {"build", "-o", "o", "--boot", "b"},
     "build needs the MBR source: --mbr FILE",
     "build"},
    {"NoBoot",
     {"build", "-o", "o", "--mbr", "m"},
     "build needs the boot source: --boot FILE",
     "build"},
    {"EmptyFdd",
     {"build", "-o", "o", "--mbr", "m", "--boot", "b", ""},
     "an empty FDD image name",
     "build"},
    {"InspectNothing", {"inspect"}, "inspect takes exactly one image", "inspect"},
    {"InspectOption", {"inspect", "--all", "x"}, "unknown option --all", "inspect"},
    {"ExtractNoSlot",
     {"extract", "card.hdd", "-o", "x.fdd"},
     "extract needs the slot: --slot N",
     "extract"},
    {"ExtractNoOutput",
     {"extract", "card.hdd", "--slot", "1"},
     "extract needs the output floppy: -o OUT",
     "extract"},
    {"ExtractNoImage",
     {"extract", "--slot", "1", "-o", "x.fdd"},
     "extract takes exactly one image",
     "extract"},
    {"ExtractSlotTwice",
     {"extract", "c.hdd", "--slot", "1", "--slot", "2", "-o", "x.fdd"},
     "option --slot given twice",
     "extract"},
    {"ExtractSlotZero",
     {"extract", "c.hdd", "--slot", "0", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255",
     "extract"},
    {"ExtractSlotNotANumber",
     {"extract", "c.hdd", "--slot", "1a", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255",
     "extract"},
    {"ExtractSlot256",
     {"extract", "c.hdd", "--slot", "256", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255",
     "extract"},
    {"ExtractCylinders",
     {"extract", "c.hdd", "--slot", "1", "-o", "x.fdd", "--cylinders", "81"},
     "option --cylinders takes 80 or 82",
     "extract"},
    {"InspectFlagValue",
     {"inspect", "--json=no", "x.hdd"},
     "option --json takes no value",
     "inspect"},
    {"VersionValue", {"--version=1"}, "option --version takes no value", ""},
    {"UnknownOptionBeforeCommand",
     {"--frob", "inspect", "x.hdd"},
     "unknown option --frob",
     "inspect"},
    {"MissingValueAfterATwice",
     {"build", "-o", "a", "-o", "b", "--mbr"},
     "option --mbr needs a value",
     "build"},
    {"ExtractSlotInHexadecimal",
     {"extract", "c.hdd", "--slot", "0x10", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255",
     "extract"},
    {"InspectSecondImageAfterTheFirstAndDashDash",
     {"inspect", "a.hdd", "--", "-b.hdd"},
     "inspect takes exactly one image",
     "inspect"},
    {"InspectTwoImagesAcrossDashDash",
     {"inspect", "a.hdd", "--", "b.hdd"},
     "inspect takes exactly one image",
     "inspect"},
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

// Checks the exception itself; how it is printed is the matter of the UsageErrorTextTest tests.
TEST_P(UsageErrorTest, IsRefusedWithItsReason) {
  try {
    ParseArguments(GetParam().arguments);
    // Reached only if the parse accepted the line. FAIL returns from the test rather than
    // throwing, so the handler below does not hide it; an exception of another type passes that
    // handler by and is reported by gtest.
    FAIL() << "no usage error";
  } catch (const TUsageError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
    // The command decides whose usage is printed, so a right message with the wrong command would
    // still mislead the user.
    EXPECT_EQ(error.Command(), GetParam().command);
  }
}

INSTANTIATE_TEST_SUITE_P(Invalid, UsageErrorTest, ::testing::ValuesIn(kUsageErrorCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// What a usage error prints: the error, the usage of the command it concerns
// alone, and how to get its help.
TEST(UsageErrorTextTest, ShowsTheCommandsOwnUsageAndHowToGetItsHelp) {
  for (const TSubcommand& command : Subcommands()) {
    SCOPED_TRACE(command.Name());
    const std::string text = UsageErrorText(TUsageError("wrong", command.Name()));
    // The space after the name makes sure that the whole name was printed, not the beginning of a
    // longer word.
    EXPECT_TRUE(text.starts_with(ErrorLine("wrong") + "Usage: morvane-cli " + command.Name() + " "))
        << text;
    EXPECT_TRUE(text.ends_with("\nTry 'morvane-cli " + command.Name() + " --help'.\n")) << text;
    // The first and the last occurrence coincide only if there is exactly one, so this rules out a
    // second usage block.
    EXPECT_EQ(text.find("Usage:"), text.rfind("Usage:")) << text;
    for (const TSubcommand& other : Subcommands()) {
      // Tells a command from itself by its address, which needs both loops to walk the same
      // objects; a Subcommands() that gave copies would break this.
      if (&other == &command) continue;
      EXPECT_EQ(text.find("morvane-cli " + other.Name() + " "), std::string::npos)
          << other.Name() << " in\n"
          << text;
    }
    // The error, the usage (at most four lines) and the hint: nothing like
    // the whole synopsis.
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 6) << text;
  }
}

TEST(UsageErrorTextTest, WithoutACommandShowsTheProgramsShortUsage) {
  // An empty name, "help" and an unknown name must all fall back to the program's usage. A new
  // command called "make" would need another name in this list.
  for (const std::string& command : {std::string(), std::string("help"), std::string("make")}) {
    SCOPED_TRACE(command);
    const std::string text = UsageErrorText(TUsageError("no command given", command));
    EXPECT_TRUE(text.starts_with(ErrorLine("no command given") + "Usage: morvane-cli ")) << text;
    EXPECT_TRUE(text.ends_with("\nTry 'morvane-cli --help'.\n")) << text;
    // Each command is named once, in the list of commands.
    for (const TSubcommand& each : Subcommands()) {
      EXPECT_NE(text.find(each.Name()), std::string::npos) << each.Name();
    }
    // The error line and the hint take two of the four line ends, which leaves two for the short
    // usage. The count is exact, so a list of commands that wraps onto one more line fails here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
  }
}

}  // namespace
}  // namespace morvane::cli
