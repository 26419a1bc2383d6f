#include "image/writing/image_layout.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "disk/boot_record.h"
#include "disk/disk_layout.h"
#include "disk/mbr_area.h"
#include "image/writing/boot_area.h"
#include "image/writing/save_refused.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"

namespace morvane {
namespace {

// Appends pieces one after the other, each at the end of the last.
class TLayout {
 public:
  explicit TLayout(std::int64_t offset) : end_(offset) {}

  void File(const TPlanPart& part, const std::string& file, std::int64_t fileOffset,
            std::int64_t length) {
    TImagePiece piece = Next(TImagePieceKind::kFileRange, part, length);
    piece.file = file;
    piece.fileOffset = fileOffset;
    Add(std::move(piece));
  }
  void Made(const TPlanPart& part, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
            std::int64_t length) {
    TImagePiece piece = Next(TImagePieceKind::kMade, part, length);
    piece.made = std::move(bytes);
    Add(std::move(piece));
  }
  void Made(const TPlanPart& part, std::vector<std::uint8_t> bytes) {
    const auto length = static_cast<std::int64_t>(bytes.size());
    Made(part, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), length);
  }
  void Fill(const TPlanPart& part, std::byte value, std::int64_t length) {
    TImagePiece piece = Next(TImagePieceKind::kFill, part, length);
    piece.fill = value;
    Add(std::move(piece));
  }
  // An image area whole, from the image's file.
  void ImageArea(const TPlanPart& part, const TSourceOrigin& origin) {
    File(part, origin.image, OriginOffset(origin), OriginLength(origin));
  }

  std::vector<TImagePiece> Pieces() && { return std::move(pieces_); }

 private:
  TImagePiece Next(TImagePieceKind kind, const TPlanPart& part, std::int64_t length) const {
    TImagePiece piece;
    piece.kind = kind;
    piece.part = part;
    piece.offset = end_;
    piece.length = length;
    return piece;
  }
  // A piece of no bytes is left out.
  void Add(TImagePiece piece) {
    if (piece.length == 0) return;
    end_ += piece.length;
    pieces_.push_back(std::move(piece));
  }

  std::vector<TImagePiece> pieces_;
  std::int64_t end_;
};

void AddMbrArea(const TImagePlan& plan, TLayout& layout) {
  const TPlannedSource& mbrSource = plan.mbr;
  TMbrArea area{};
  if (mbrSource.origin.FromImage()) {
    TByteReader image(mbrSource.origin.image);
    image.ReadAt(OriginOffset(mbrSource.origin), area);
    image.Close();
  } else {
    // The MBR source's size is not looked at: one under 1024 bytes fails here
    // with a read past its end.
    TByteReader mbr(mbrSource.name);
    mbr.ReadExact(area);
    mbr.Close();
  }
  if (plan.disketteCount) SetDisketteCount(area, *plan.disketteCount);
  const auto bytes = std::as_bytes(std::span(area));
  std::vector<std::uint8_t> made(bytes.size());
  std::transform(bytes.begin(), bytes.end(), made.begin(),
                 [](std::byte b) { return static_cast<std::uint8_t>(b); });
  layout.Made(MbrPart(), std::move(made));
}

void AddBootArea(const TImagePlan& plan, TLayout& layout) {
  const TPlannedSource& bootSource = plan.boot;
  if (bootSource.origin.FromImage()) {
    layout.ImageArea(BootPart(), bootSource.origin);
    return;
  }
  if (CopiesBootArea(bootSource)) {
    // A floppy's system area; a shorter file fails when it is read.
    layout.File(BootPart(), bootSource.name, 0, kBootAreaSize);
    return;
  }
  TByteReader boot(bootSource.name);
  const std::int64_t size = boot.Size();
  boot.Close();
  // A longer OS file would push every slot away from its fixed place. The
  // save refuses it before it starts; this catches a file that grew since.
  if (size > kMaxOsFileSize) {
    throw TSaveRefused({.kind = TSaveRefusalKind::kOsFileTooLarge,
                        .file = bootSource.name,
                        .other = {},
                        .reason = {}});
  }
  const auto header = OsBootAreaHeader(size, plan.startAddress);
  layout.Made(BootPart(), std::vector<std::uint8_t>(header.begin(), header.end()));
  layout.File(BootPart(), bootSource.name, 0, size);
  layout.Fill(BootPart(), kFillByte, kMaxOsFileSize - size);
}

// Slot: the floppy from its byte 40960 on, at most a slot's worth, then
// 0xE5; always exactly 803840 bytes. The size taken now governs: a floppy
// that says it is shorter than its system area fails here, one that yields
// fewer bytes than it said fails when it is read.
void AddFddSlot(int index, const TPlannedSource& floppy, TLayout& layout) {
  const TPlanPart part = FloppyPart(index);
  std::int64_t data = 0;
  if (floppy.changed) {
    const std::shared_ptr<const std::vector<std::uint8_t>> area(floppy.changed,
                                                                &floppy.changed->dataArea);
    data = std::min(static_cast<std::int64_t>(area->size()), kSlotSize);
    layout.Made(part, area, data);
  } else if (floppy.origin.FromImage()) {
    layout.ImageArea(part, floppy.origin);
    return;
  } else {
    TByteReader fdd(floppy.name);
    const std::int64_t size = fdd.Size();
    if (size < kSystemAreaSize) {
      throw TIoFailure(kErrReadBeyondEnd, {.kind = TIoStepKind::kReading, .name = fdd.FullName()},
                       fdd.FullName());
    }
    fdd.Close();
    data = std::min(size - kSystemAreaSize, kSlotSize);
    layout.File(part, floppy.name, kSystemAreaSize, data);
  }
  layout.Fill(part, kFillByte, kSlotSize - data);
}

}  // namespace

std::vector<TImagePiece> AreaLayout(const TImagePlan& plan, const TPlanPart& part) {
  switch (part.kind) {
    case TPlanPartKind::kMbr: {
      TLayout layout(0);
      AddMbrArea(plan, layout);
      return std::move(layout).Pieces();
    }
    case TPlanPartKind::kBoot: {
      TLayout layout(kMbrAreaSize);
      AddBootArea(plan, layout);
      return std::move(layout).Pieces();
    }
    case TPlanPartKind::kFloppy:
      break;
  }
  TLayout layout(SlotOffset(part.floppy + 1));
  AddFddSlot(part.floppy, plan.floppies.at(static_cast<std::size_t>(part.floppy)), layout);
  return std::move(layout).Pieces();
}

std::vector<TPlanPart> ImageParts(const TImagePlan& plan) {
  std::vector<TPlanPart> parts{MbrPart(), BootPart()};
  for (int k = 0; k < plan.FloppyCount(); ++k) parts.push_back(FloppyPart(k));
  return parts;
}

std::vector<TImagePiece> HddImageLayout(const TImagePlan& plan,
                                        const std::function<void(const TPlanPart&)>& areaDone) {
  std::vector<TImagePiece> pieces;
  for (const TPlanPart& part : ImageParts(plan)) {
    std::vector<TImagePiece> area = AreaLayout(plan, part);
    std::move(area.begin(), area.end(), std::back_inserter(pieces));
    if (areaDone) areaDone(part);
  }
  return pieces;
}

}  // namespace morvane
