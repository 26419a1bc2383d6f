// A list file of any bytes. What the reader takes for a list must be one: its
// names, laid out again as a list file, read back as the same names.

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "image/list/fdd_list.h"
#include "image/list/fdd_list_reader.h"
#include "model/image_plan.h"

namespace morvane::fuzz {
namespace {

// Rebuilds the list layout as lines without line ends: the image file name, an empty line, the MBR
// and boot names behind their tags, then one line per slot. Slots count from 1, so fdds[0] goes
// behind the tag of slot 1.
std::vector<std::string> ListLines(const TFddListNames& names) {
  std::vector<std::string> lines{names.imageFileName, "", PadListTag(kMbrTag) + names.mbr,
                                 PadListTag(kBootTag) + names.boot};
  for (std::size_t i = 0; i < names.fdds.size(); ++i) {
    lines.push_back(PadListTag(SlotTag(static_cast<int>(i) + 1)) + names.fdds[i]);
  }
  return lines;
}

}  // namespace
}  // namespace morvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  const std::string name = TScratchDir::Name("card.txt");
  WriteFile(name, std::span(data, size));
  const std::optional<TFddListNames> names = ReadFddList(name);
  // Input that is no list ends the run here, so the checks below can dereference the optional.
  if (!names) return 0;

  MORVANE_FUZZ_CHECK(!names->imageFileName.empty());
  MORVANE_FUZZ_CHECK(!names->mbr.empty() && !names->boot.empty());
  MORVANE_FUZZ_CHECK(names->fdds.size() <= static_cast<std::size_t>(kMaxFddCount));
  std::vector<const std::string*> all{&names->imageFileName, &names->mbr, &names->boot};
  for (const std::string& fdd : names->fdds) {
    MORVANE_FUZZ_CHECK(!fdd.empty());
    all.push_back(&fdd);
  }
  // A line feed inside a name would split its line in two once the text is joined below.
  for (const std::string* text : all) MORVANE_FUZZ_CHECK(text->find('\n') == std::string::npos);

  const std::vector<std::string> lines = ListLines(*names);
  // Compares optionals, so a refusal to parse the lines fails the check just as a changed name
  // does.
  MORVANE_FUZZ_CHECK(ParseFddList(lines) == names);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // The same lines again, now through a file, which also exercises the splitting at CR LF.
  MORVANE_FUZZ_CHECK(ReadFddList(name) == names);
  return 0;
}
