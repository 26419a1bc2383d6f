// The directory writer driven by the input: puts, removals and attribute
// changes on an empty floppy or slot, or on a directory the input makes.
// Every change either leaves the area as it was (a refusal) or leaves a good
// directory holding exactly the files a model of them expects, each reading
// back as it was put, padded to its last record.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "disk/disk_layout.h"
#include "disk/file_area.h"
#include "fuzz/fuzz_support.h"
#include "texts/disk_texts.h"

namespace morvane::fuzz {
namespace {

// Names that fit, one that is too long, one that is refused for a
// character, and a lower-case spelling of one that fits.
const char* const kNames[] = {"A",   "GAME.COM", "README",  "X$#@!.(+)", "123456789.COM",
                              "A*B", "game.com", "DATA.BIN"};

using TKey = std::tuple<int, std::string>;  // user, name as stored

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> content) {
  content.resize((content.size() + 127) / 128 * 128, 0x1A);
  return content;
}

void CheckModel(const TFileArea& area, const std::map<TKey, std::vector<std::uint8_t>>& model) {
  const TDirectory directory = area.Directory();
  MORVANE_FUZZ_CHECK(directory.health == TDirectoryHealth::kGood);
  MORVANE_FUZZ_CHECK(directory.files.size() == model.size());
  for (const TCatalogFile& file : directory.files) {
    const auto found = model.find({file.user, file.FileName()});
    MORVANE_FUZZ_CHECK(found != model.end());
    MORVANE_FUZZ_CHECK(area.FileContent(file) == Padded(found->second));
  }
}

}  // namespace
}  // namespace morvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  using namespace morvane::fuzz;
  TInput input(data, size);
  const std::int64_t areaSizes[] = {kFloppySize80Cylinders - kSystemAreaSize,
                                    kFloppySize82Cylinders - kSystemAreaSize, kSlotSize};
  const std::uint8_t kind = input.Byte();
  TFileArea area = TFileArea::Formatted(areaSizes[kind % 3]);
  // A directory of the input's own, whose files the model does not know: it
  // is only checked that a refused change leaves it as it was.
  const bool foreign = (kind & 0x80) != 0;
  if (foreign) {
    std::vector<std::uint8_t> bytes = area.Bytes();
    for (std::size_t i = 0; i < kDirectorySize; ++i) bytes[i] = input.Byte();
    area = TFileArea(bytes);
  }
  std::map<TKey, std::vector<std::uint8_t>> model;

  for (int step = 0; step < 32 && !input.Rest().empty(); ++step) {
    const std::uint8_t op = input.Byte();
    const std::string name = kNames[input.Byte() % std::size(kNames)];
    const int user = input.Byte() % 18;  // 16 and 17 are refused
    const std::vector<std::uint8_t> before = area.Bytes();
    const bool good = area.Directory().health == TDirectoryHealth::kGood;
    std::optional<TAreaRefusal> refusal;
    switch (op % 3) {
      case 0: {
        TNewFile file;
        file.fileName = name;
        file.user = user;
        // Up to about 1 MB: more than any disk holds.
        const std::size_t length =
            static_cast<std::size_t>(input.Byte() | input.Byte() << 8) * (op & 0x80 ? 16 : 1);
        file.content.assign(length, static_cast<std::uint8_t>(op));
        file.replace = (op & 0x08) != 0;
        file.readOnly = (op & 0x10) != 0;
        file.system = (op & 0x20) != 0;
        refusal = area.Put(file);
        if (!refusal && !foreign) {
          const TCpmNameCheck stored = ParseCpmName(name);
          MORVANE_FUZZ_CHECK(stored.name.has_value());
          model[{user, stored.name->FileName()}] = file.content;
        }
        break;
      }
      case 1: {
        const std::vector<TCatalogFile> files = MatchingFiles(area.Directory(), {name}, user);
        refusal = area.Remove(files);
        if (!refusal && !foreign) {
          for (const TCatalogFile& file : files) model.erase({file.user, file.FileName()});
        }
        break;
      }
      default:
        refusal = area.SetAttributes(user, name, (op & 0x10) != 0, (op & 0x20) != 0);
        break;
    }
    if (refusal) {
      MORVANE_FUZZ_CHECK(area.Bytes() == before);
      MORVANE_FUZZ_CHECK(!AreaRefusalText(*refusal, TWording::kFull).empty());
    } else {
      MORVANE_FUZZ_CHECK(good);
      MORVANE_FUZZ_CHECK(area.Directory().health == TDirectoryHealth::kGood);
    }
    if (!foreign) CheckModel(area, model);
  }
  return 0;
}
