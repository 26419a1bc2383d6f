/*
 * Checks ParseArguments from both sides, without running the program. Valid argument lists must
 * give a whole expected TCliRequest, which the small builder functions below put together; invalid
 * ones must throw TUsageError with an exact message. Both halves are tables of named cases run
 * through parameterized tests, so a new rule of the command line needs only a new row.
 */
#include "cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_messages.h"

namespace morvane::cli {
namespace {

// The names here are the ones the build cases pass on their command lines. Fields not set keep
// their defaults, so a comparison also notices an option that a parse changed without being asked.
TBuildOptions Build(std::vector<std::string> fdds = {}) {
  TBuildOptions options;
  options.output = "out.hdd";
  options.mbr = "m.img";
  options.boot = "b.com";
  options.fddImages = std::move(fdds);
  return options;
}

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  TCliRequest expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

TCliRequest BuildRequest(TBuildOptions options) {
  TCliRequest request;
  request.action = TCliAction::kBuild;
  request.build = std::move(options);
  return request;
}

// Serves help and version, where only the action matters and the options of the commands must stay
// at their defaults.
TCliRequest Request(TCliAction action) {
  TCliRequest request;
  request.action = action;
  return request;
}

TCliRequest InspectRequest(std::string image, bool files = false, bool json = false) {
  TCliRequest request;
  request.action = TCliAction::kInspect;
  request.inspect.image = std::move(image);
  request.inspect.files = files;
  request.inspect.json = json;
  return request;
}

// The default of 82 is the count expected when --cylinders is absent, as in the case "Extract";
// only 80 has to be passed explicitly.
TCliRequest ExtractRequest(int slot, int cylinders = 82,
                           std::optional<std::string> system = std::nullopt) {
  TCliRequest request;
  request.action = TCliAction::kExtract;
  request.extract.image = "card.hdd";
  request.extract.slot = slot;
  request.extract.output = "out.fdd";
  request.extract.system = std::move(system);
  request.extract.cylinders = cylinders;
  return request;
}

TCliRequest WriteRequest(std::string image, std::string device) {
  TCliRequest request;
  request.action = TCliAction::kWrite;
  request.write.image = std::move(image);
  request.write.device = std::move(device);
  return request;
}

// Takes the options by value, so each case changes its own copy. The change is a plain function
// pointer, which a lambda converts to only while it captures nothing.
TBuildOptions With(TBuildOptions options, void (*change)(TBuildOptions&)) {
  change(options);
  return options;
}

// The rows fix rules that are easy to lose in a change of parser. Images keep their order even
// with options between them. After -- a text such as --yes is a name, and a lone dash is one
// anywhere. A command's name after build is an image, not a second command. "010" is slot 10, not
// octal 8. Help wins over required options that are missing.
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
                         // The list is written unless asked otherwise, so --no-list clears a field
                         // where the other two flags set one.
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
    {"Help", {"--help"}, Request(TCliAction::kHelp)},
    {"BuildHelpWinsOverMissingOptions", {"build", "-h"}, Request(TCliAction::kHelp)},
    {"InspectHelp", {"inspect", "--help"}, Request(TCliAction::kHelp)},
    {"ExtractHelp", {"extract", "-h"}, Request(TCliAction::kHelp)},
    {"Version", {"--version"}, Request(TCliAction::kVersion)},
};

class ParseArgumentsTest : public ::testing::TestWithParam<ParseCase> {};

// Compares whole requests, so a row fails on a value that ended up in the wrong field as well as
// on a missing one.
TEST_P(ParseArgumentsTest, GivesTheRequest) {
  EXPECT_EQ(ParseArguments(GetParam().arguments), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Valid, ParseArgumentsTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct UsageErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  // The full text of the exception, without the "error: " that the program puts before it in its
  // output.
  const char* message;
};

void PrintTo(const UsageErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Where a command line has more than one mistake, its row fixes which is reported: in
// MissingValueAfterATwice the missing value of --mbr wins, though the repeated -o comes first. A
// repeated option is named by its long form even when it was first given as -o. Slots are tried
// just outside both ends, 0 and 256, and as texts that are only partly decimal, "1a" and "0x10".
const UsageErrorCase kUsageErrorCases[] = {
    {"Nothing", {}, "no command given"},
    {"UnknownCommand", {"make"}, "unknown command make"},
    {"UnknownTopOption", {"--frob"}, "unknown option --frob"},
    {"UnknownBuildOption", {"build", "--frob"}, "unknown option --frob"},
    {"MissingValue", {"build", "--mbr"}, "option --mbr needs a value"},
    {"UnknownShortOption", {"build", "-x"}, "unknown option -x"},
    {"UnknownCommandAfterDashDash", {"--", "build"}, "unknown command build"},
    {"EmptyFileName", {"build", "--mbr="}, "option --mbr needs a non-empty value"},
    {"Twice", {"build", "-o", "a", "--output", "b"}, "option --output given twice"},
    {"StartAddressTwice",
     {"build", "--start-address", "0100h", "--start-address=0000h"},
     "option --start-address given twice"},
    {"FlagValue", {"build", "--full-names=yes"}, "option --full-names takes no value"},
    {"NoOutput", {"build", "--mbr", "m", "--boot", "b"}, "build needs the output image: -o OUT"},
    {"NoMbr", {"build", "-o", "o", "--boot", "b"}, "build needs the MBR source: --mbr FILE"},
    {"NoBoot", {"build", "-o", "o", "--mbr", "m"}, "build needs the boot source: --boot FILE"},
    {"EmptyFdd", {"build", "-o", "o", "--mbr", "m", "--boot", "b", ""}, "an empty FDD image name"},
    {"InspectNothing", {"inspect"}, "inspect takes exactly one image"},
    {"InspectOption", {"inspect", "--all", "x"}, "unknown option --all"},
    {"ExtractNoSlot", {"extract", "card.hdd", "-o", "x.fdd"}, "extract needs the slot: --slot N"},
    {"ExtractNoOutput",
     {"extract", "card.hdd", "--slot", "1"},
     "extract needs the output floppy: -o OUT"},
    {"ExtractNoImage",
     {"extract", "--slot", "1", "-o", "x.fdd"},
     "extract takes exactly one image"},
    {"ExtractSlotTwice",
     {"extract", "c.hdd", "--slot", "1", "--slot", "2", "-o", "x.fdd"},
     "option --slot given twice"},
    {"ExtractSlotZero",
     {"extract", "c.hdd", "--slot", "0", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255"},
    {"ExtractSlotNotANumber",
     {"extract", "c.hdd", "--slot", "1a", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255"},
    {"ExtractSlot256",
     {"extract", "c.hdd", "--slot", "256", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255"},
    {"ExtractCylinders",
     {"extract", "c.hdd", "--slot", "1", "-o", "x.fdd", "--cylinders", "81"},
     "option --cylinders takes 80 or 82"},
    {"InspectFlagValue", {"inspect", "--json=no", "x.hdd"}, "option --json takes no value"},
    {"VersionValue", {"--version=1"}, "option --version takes no value"},
    {"UnknownOptionBeforeCommand", {"--frob", "inspect", "x.hdd"}, "unknown option --frob"},
    {"MissingValueAfterATwice",
     {"build", "-o", "a", "-o", "b", "--mbr"},
     "option --mbr needs a value"},
    {"ExtractSlotInHexadecimal",
     {"extract", "c.hdd", "--slot", "0x10", "-o", "x.fdd"},
     "option --slot takes a slot from 1 to 255"},
    {"InspectSecondImageAfterTheFirstAndDashDash",
     {"inspect", "a.hdd", "--", "-b.hdd"},
     "inspect takes exactly one image"},
    {"InspectTwoImagesAcrossDashDash",
     {"inspect", "a.hdd", "--", "b.hdd"},
     "inspect takes exactly one image"},
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

// An exception of another type is not caught here; GoogleTest then reports it as a failure of the
// test.
TEST_P(UsageErrorTest, IsRefusedWithItsReason) {
  try {
    ParseArguments(GetParam().arguments);
    // Reached only when the parse returns normally. Without it a command line wrongly accepted
    // would pass the test, since the one check sits in the handler.
    FAIL() << "no usage error";
  } catch (const TUsageError& error) {
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Invalid, UsageErrorTest, ::testing::ValuesIn(kUsageErrorCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace morvane::cli
