#include "cli/image_report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <sstream>

#include "image/boot_record.h"
#include "image/fdd_list.h"
#include "image/image_writer.h"
#include "disk/boot_record_template.h"
#include "model/source_table.h"
#include "model/start_address_box.h"
#include "platform/byte_file.h"
#include "platform/file_names.h"

namespace morvane::cli {
namespace {

constexpr std::size_t kChecksumOffset = 31;
// Slots are read in blocks of this size; a slot is never held whole.
constexpr std::size_t kInspectBlockSize = std::size_t{64} << 10;

std::uint8_t At(std::span<const std::byte> bytes, std::size_t offset) {
  return std::to_integer<std::uint8_t>(bytes[offset]);
}

TBootAreaReport InspectBootArea(std::span<const std::byte> area) {
  TBootAreaReport report;
  std::array<std::uint8_t, 31> record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = At(area, i);
  report.recordMatchesTemplate = MatchesBootRecordTemplate(record);
  report.startHighByte = At(area, 1);
  report.startHighByteCopy = At(area, 3);
  report.osSizeKiB = At(area, 4);
  report.dsmLowByte = At(area, 21);
  report.checksum = At(area, kChecksumOffset);
  report.expectedChecksum = BootRecordChecksum(record);
  auto gap = area.subspan(kBootRecordSize, kOsBootAreaHeader - kBootRecordSize);
  report.headerGapZero =
      std::all_of(gap.begin(), gap.end(), [](std::byte b) { return b == std::byte{0}; });
  report.generatedOsArea = report.recordMatchesTemplate &&
                           report.dsmLowByte == kBootRecordDsmLowByte && report.headerGapZero;
  return report;
}

TSlotReport InspectSlot(ByteReader& image, std::span<std::byte> block) {
  TSlotReport report;
  for (std::int64_t offset = 0; offset < kSlotSize;) {
    auto part = static_cast<std::size_t>(
        std::min<std::int64_t>(kSlotSize - offset, static_cast<std::int64_t>(block.size())));
    std::span<std::byte> bytes = block.first(part);
    image.ReadExact(bytes);
    auto last =
        std::find_if(bytes.rbegin(), bytes.rend(), [](std::byte b) { return b != kFillByte; });
    if (last != bytes.rend()) report.dataLength = offset + (bytes.rend() - last);
    offset += static_cast<std::int64_t>(part);
  }
  report.empty = report.dataLength == 0;
  return report;
}

std::string Hex(std::uint8_t value) {
  return IntToHex(value, 2) + "h";
}

void FormatBootArea(std::ostream& out, const TBootAreaReport& boot) {
  out << "Boot area (bytes 1024 to 41983): ";
  if (boot.generatedOsArea) {
    out << "a generated OS boot area\n"
        << "  Boot record: matches the template\n"
        << "  Start address: " << StartAddressText(boot.startHighByte) << '\n';
    if (boot.startHighByteCopy != boot.startHighByte) {
      out << "  Start address copy (byte 3): " << Hex(boot.startHighByteCopy)
          << ", differs from byte 1\n";
    }
    out << "  OS size: " << int{boot.osSizeKiB} << " KiB\n"
        << "  Checksum: " << Hex(boot.checksum);
    if (boot.checksum == boot.expectedChecksum) {
      out << ", right\n";
    } else {
      out << ", wrong: bytes 0 to 30 give " << Hex(boot.expectedChecksum) << '\n';
    }
    return;
  }
  std::vector<std::string> reasons;
  if (!boot.recordMatchesTemplate) reasons.push_back("the boot record does not match the template");
  if (boot.dsmLowByte != kBootRecordDsmLowByte)
    reasons.push_back("byte 21 is " + Hex(boot.dsmLowByte));
  if (!boot.headerGapZero) reasons.push_back("bytes 32 to 127 are not all zero");
  std::string joined;
  for (const std::string& reason : reasons) joined += (joined.empty() ? "" : ", ") + reason;
  out << "a floppy's system area, copied as it was\n"
      << "  (a generated OS boot area has a boot record that matches the template, byte 21 =\n"
      << "  87h and bytes 32 to 127 zero; here " << joined << ")\n"
      << "  Boot record: " << (boot.recordMatchesTemplate ? "matches" : "does not match")
      << " the template\n"
      << "  Start address: " << StartAddressText(boot.startHighByte)
      << " (byte 1, as the boot check reads a floppy)\n";
}

}  // namespace

TImageReport InspectImage(const std::string& fullName) {
  ByteReader image(fullName);
  TImageReport report;
  report.size = image.Size();
  if (report.size < kFirstSlotOffset) {
    throw Refusal({fullName + ": " + std::to_string(report.size) +
                   " bytes, fewer than the 41984 bytes of an image without FDD slots: "
                   "not an image"});
  }
  report.wholeSlots = (report.size - kFirstSlotOffset) / kSlotSize;
  report.bytesOver = (report.size - kFirstSlotOffset) % kSlotSize;

  image.Skip(kMbrAreaSize);
  std::vector<std::byte> bootArea(static_cast<std::size_t>(kBootAreaSize));
  image.ReadExact(bootArea);
  report.bootArea = InspectBootArea(bootArea);

  std::vector<std::byte> block(kInspectBlockSize);
  for (std::int64_t k = 0; k < report.wholeSlots; ++k) {
    report.slots.push_back(InspectSlot(image, block));
  }
  image.Close();
  return report;
}

std::string FormatImageReport(const std::string& name, const TImageReport& report) {
  std::ostringstream out;
  out << "Image: " << name << '\n' << "Size: " << report.size << " bytes";
  if (report.bytesOver == 0) {
    out << " = 41984 + " << report.wholeSlots << " * 803840: fits, " << report.wholeSlots
        << " FDD slots\n";
  } else {
    out << ": does not fit 41984 + N * 803840 (" << report.wholeSlots << " whole FDD slots and "
        << report.bytesOver << " bytes more)\n";
  }
  if (report.wholeSlots > kMaxFddCount) {
    out << "  More slots than the 255 that an image built by Morvane holds\n";
  }
  FormatBootArea(out, report.bootArea);
  out << "FDD slots: " << report.wholeSlots << '\n';
  for (std::size_t k = 0; k < report.slots.size(); ++k) {
    const TSlotReport& slot = report.slots[k];
    out << "  " << PadListTag(FddTag(static_cast<int>(k) + kFirstFddRow));
    if (slot.empty) {
      out << "empty (all E5h)\n";
    } else if (slot.dataLength == kSlotSize) {
      out << "data to the end of the slot\n";
    } else {
      out << "data: " << slot.dataLength << " bytes, then E5h to the end of the slot\n";
    }
  }
  if (report.bytesOver != 0) {
    out << "  " << report.bytesOver << " bytes after the last whole slot\n";
  }
  return out.str();
}

int RunInspect(const TInspectOptions& options, TFailurePlace& place, std::ostream& out) {
  place.Set(options.image);
  out << FormatImageReport(options.image, InspectImage(options.image));
  return kExitSuccess;
}

}  // namespace morvane::cli
