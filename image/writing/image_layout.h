#pragma once

// The image of a plan as an ordered list of pieces, each a run of the
// image's bytes: a range of a source file, bytes made in memory, or a run
// of one byte. The pieces follow one another from offset 0 and their
// lengths add up to the image's size (HddImageSize). The writer writes them
// in order; a front end that puts the image together itself (the page, from
// the browser's files) takes the same pieces.
//
//   MBR area     made: the MBR source's first 1024 bytes, with the plan's
//                diskette count in bytes 84h-85h
//   boot area    a file range: a floppy's system area or an image's boot
//                area; or, for an OS file of S bytes, made (its boot record
//                and 96 zero bytes), the file's S bytes and a fill of 0xE5
//   slot k       a file range (an image's slot, or a floppy from its byte
//                40960 on, at most 803840 bytes) or made (a changed floppy's
//                data area, as much of it as the slot takes), then a fill of
//                0xE5 to the slot's end where the floppy is shorter

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/image_plan.h"

namespace morvane {

enum class TImagePieceKind { kFileRange, kMade, kFill };

struct TImagePiece {
  TImagePieceKind kind = TImagePieceKind::kMade;
  // The area of the plan the piece belongs to.
  TPlanPart part{};
  // Where the piece lies in the image, and how long it is.
  std::int64_t offset = 0;
  std::int64_t length = 0;
  // kFileRange: the bytes [fileOffset, fileOffset + length) of `file`.
  std::string file{};
  std::int64_t fileOffset = 0;
  // kMade: the first `length` bytes of `made` (shared with the plan where
  // they are a changed floppy's).
  std::shared_ptr<const std::vector<std::uint8_t>> made{};
  // kFill: the byte repeated.
  std::byte fill{};

  std::span<const std::uint8_t> MadeBytes() const {
    return std::span(*made).first(static_cast<std::size_t>(length));
  }
};

// The pieces of the plan's image, in order. Reads the MBR area (1024 bytes)
// and the sizes of the files: an MBR source under 1024 bytes and a floppy
// shorter than its system area fail with "Read beyond end of file", an OS
// file over 40832 bytes throws TSaveRefused (kOsFileTooLarge); a file range
// of an image is not read here, and one past the image's end fails when it
// is read. `areaDone`, when given, is called after each area's pieces.
std::vector<TImagePiece> HddImageLayout(const TImagePlan& plan,
                                        const std::function<void(const TPlanPart&)>& areaDone = {});

// The areas of the plan's image in order: the MBR area, the boot area, then
// each slot.
std::vector<TPlanPart> ImageParts(const TImagePlan& plan);
// The pieces of one area, from its place in the image; those of every area
// in order are HddImageLayout's. An area's sources are read and looked at
// only when it is asked for, so that a writer fails at the first area that
// cannot be made.
std::vector<TImagePiece> AreaLayout(const TImagePlan& plan, const TPlanPart& part);

}  // namespace morvane
