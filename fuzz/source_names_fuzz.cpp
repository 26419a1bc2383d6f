// A source name of any characters but "/" and NUL, resolved in a folder of
// the target's own that holds an image, a floppy, a list beside the image and
// files whose names look like areas. A name either stands for rows that
// exist or is refused with a message that names it.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/source_names.h"
#include "disk/disk_layout.h"
#include "fuzz/fuzz_support.h"
#include "image/reading/image_opening.h"
#include "platform/byte_reader.h"

namespace morvane::fuzz {
namespace {

constexpr int kCardSlots = 3;

void WriteText(const std::string& name, const std::string& text) {
  WriteFile(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The folder, made once: the names resolve against it as the working folder,
// and ".." stays inside the scratch folder. Since the target changes the
// working folder, it is run with absolute names of its corpus folders.
void MakeFolder() {
  static const bool made = [] {
    const std::filesystem::path work = TScratchDir::Path() / "cards" / "work";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    WriteFile("card.hdd", {}, static_cast<std::uintmax_t>(HddImageSize(kCardSlots)));
    WriteText("card.txt",
              "card.hdd\r\n\r\n   MBR  m.mbr\r\n  Boot  b.sys\r\n  1/01  a.fdd\r\n  2/02  b.fdd\r\n"
              "  3/03  c.fdd\r\n");
    WriteFile("empty.hdd", {}, static_cast<std::uintmax_t>(HddImageSize(0)));
    WriteFile("x", {}, static_cast<std::uintmax_t>(HddImageSize(1)));
    WriteText("x@1", "a file, not an area");
    WriteFile("f.fdd", {}, static_cast<std::uintmax_t>(kFloppySize82Cylinders));
    std::filesystem::create_directory("dir.hdd");
    return true;
  }();
  (void)made;
}

bool Plain(const cli::TNamedSource& row, const std::string& given) {
  return row.given == given && row.file == cli::TableName(given) && row.origin == TSourceOrigin{} &&
         row.listedName == row.file;
}

}  // namespace
}  // namespace morvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  MakeFolder();
  TInput input(data, size);
  const cli::TSourceUse use = static_cast<cli::TSourceUse>(input.Byte() % 3);
  std::string given;
  for (std::uint8_t byte : input.Rest()) {
    if (byte != '/' && byte != '\0' && given.size() < 64) given += static_cast<char>(byte);
  }

  std::ostringstream err;
  std::vector<cli::TNamedSource> rows;
  try {
    rows = cli::ResolveSourceName(given, use, err);
  } catch (const cli::TUsageError& error) {
    MORVANE_FUZZ_CHECK(std::string(error.what()).starts_with(given + ": "));
    return 0;
  } catch (const cli::TRefusal& refusal) {
    MORVANE_FUZZ_CHECK(!refusal.Reasons().empty());
    for (const std::string& reason : refusal.Reasons()) {
      MORVANE_FUZZ_CHECK(reason.starts_with(given + ": "));
    }
    return 0;
  }
  MORVANE_FUZZ_CHECK(!rows.empty());

  // A name without an area, or one that a file bears whole, is that file.
  const std::size_t at = given.rfind('@');
  if (at == std::string::npos || at == 0 || FileExists(cli::TableName(given))) {
    MORVANE_FUZZ_CHECK(rows.size() == 1 && Plain(rows[0], given));
    return 0;
  }
  if (rows.size() == 1 && Plain(rows[0], given)) return 0;

  // Else the rows are areas of an image that the part before "@" names.
  const std::string imageGiven = given.substr(0, at);
  const std::string area = given.substr(at + 1);
  const std::string image = cli::TableName(imageGiven);
  MORVANE_FUZZ_CHECK(FileExists(image));
  const std::optional<int> slotCount = HddSlotCount(FileSize(image));
  MORVANE_FUZZ_CHECK(slotCount.has_value());
  MORVANE_FUZZ_CHECK(err.str().empty());
  for (const cli::TNamedSource& row : rows) {
    MORVANE_FUZZ_CHECK(row.file == image);
    MORVANE_FUZZ_CHECK(row.origin.image == image);
    MORVANE_FUZZ_CHECK(!row.listedName.empty());
  }
  if (use == cli::TSourceUse::kMbr || use == cli::TSourceUse::kBoot) {
    const bool mbr = use == cli::TSourceUse::kMbr;
    MORVANE_FUZZ_CHECK(area == (mbr ? "mbr" : "boot"));
    MORVANE_FUZZ_CHECK(rows.size() == 1 && rows[0].given == given);
    MORVANE_FUZZ_CHECK(rows[0].origin.kind ==
                       (mbr ? TOriginKind::kImageMbr : TOriginKind::kImageBoot));
    return 0;
  }
  // Slots: each once, in order, within the image, named "IMAGE@k".
  int previous = rows.front().origin.slot - 1;
  for (const cli::TNamedSource& row : rows) {
    MORVANE_FUZZ_CHECK(row.origin.kind == TOriginKind::kImageSlot);
    MORVANE_FUZZ_CHECK(row.origin.slot == previous + 1);
    MORVANE_FUZZ_CHECK(row.origin.slot >= 1 && row.origin.slot <= *slotCount);
    MORVANE_FUZZ_CHECK(row.given == imageGiven + "@" + std::to_string(row.origin.slot));
    previous = row.origin.slot;
  }
  return 0;
}
