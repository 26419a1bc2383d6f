#pragma once

// Where a row's bytes come from: a file of its own, or an area of an existing
// hard-disk image:
//   MBR area    1024 bytes from offset 0
//   boot area   40960 bytes from offset 1024, a boot record first, as a
//               floppy's system area
//   slot k      803840 bytes from offset 41984 + (k - 1) * 803840, the data
//               area of a floppy with no system area before it

#include <cstdint>
#include <string>
#include <tuple>

namespace morvane {

enum class TOriginKind { kFile, kImageMbr, kImageBoot, kImageSlot };

struct TSourceOrigin {
  TOriginKind kind = TOriginKind::kFile;
  std::string image;  // the image's full name, for the image kinds
  int slot = 0;       // 1 to 255, for a slot

  bool FromImage() const { return kind != TOriginKind::kFile; }
  bool operator==(const TSourceOrigin&) const = default;
  // Written out: the WebAssembly build's standard library has no three-way
  // comparison of strings.
  bool operator<(const TSourceOrigin& other) const {
    return std::tie(kind, image, slot) < std::tie(other.kind, other.image, other.slot);
  }
};

TSourceOrigin ImageMbrOrigin(const std::string& image);
TSourceOrigin ImageBootOrigin(const std::string& image);
TSourceOrigin ImageSlotOrigin(const std::string& image, int slot);

// The offset and the length of an image area in its image.
std::int64_t OriginOffset(const TSourceOrigin& origin);
std::int64_t OriginLength(const TSourceOrigin& origin);

}  // namespace morvane
