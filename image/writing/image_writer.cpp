#include "image/writing/image_writer.h"

#include <algorithm>
#include <span>
#include <vector>

#include "disk/boot_record.h"
#include "disk/mbr_area.h"
#include "image/list/fdd_list.h"
#include "image/writing/boot_area.h"
#include "model/source_table.h"
#include "platform/byte_blocks.h"
#include "platform/byte_copy.h"
#include "platform/byte_reader.h"
#include "platform/io_failure.h"
#include "platform/output_file.h"
#include "platform/text_file.h"

namespace morvane {
namespace {

// Copies an image area whole, block by block from its offset; an image too
// short for it fails with a read past its end.
void CopyImageArea(const TSourceOrigin& origin, TOutputFile& output,
                   std::vector<std::byte>& block) {
  TByteReader image(origin.image);
  CopyBytesAt(image, OriginOffset(origin), output, OriginLength(origin), block);
  image.Close();
}

// The MBR area is read whole before it is written, so that the diskette
// count can be set in it.
void WriteMbrArea(const TSourceTable& table, TOutputFile& output,
                  const std::optional<std::uint16_t>& disketteCount) {
  const TSourceRow& mbrRow = table.Row(kMbrRow);
  TMbrArea area{};
  if (mbrRow.Origin.FromImage()) {
    TByteReader image(mbrRow.Origin.image);
    image.ReadAt(OriginOffset(mbrRow.Origin), area);
    image.Close();
  } else {
    // The MBR source's size is not looked at: one under 1024 bytes fails here
    // with a read past its end.
    TByteReader mbr(mbrRow.FullName());
    mbr.ReadExact(area);
    mbr.Close();
  }
  if (disketteCount) SetDisketteCount(area, *disketteCount);
  output.Write(area);
}

void WriteBootArea(const TSourceTable& table, TOutputFile& output,
                   const std::string& startAddressText, std::vector<std::byte>& block) {
  const TSourceRow& bootRow = table.Row(kBootRow);
  if (bootRow.Origin.FromImage()) {
    CopyImageArea(bootRow.Origin, output, block);
    return;
  }
  TByteReader boot(bootRow.FullName());
  std::int64_t size = boot.Size();
  if (IsFloppyName(bootRow.FileName)) {
    CopyBytes(boot, output, kBootAreaSize, block);
  } else {
    // A longer OS file would push every slot away from its fixed place. The
    // save refuses it before it starts; this catches a file that grew since.
    if (size > kMaxOsFileSize) throw TSaveRefused(NoticeOsFileTooLarge(bootRow.FileName));
    WriteOsBootArea(output, boot, size, startAddressText);
  }
  boot.Close();
}

// Slot: the image from its byte 40960 on, at most a slot's worth, then 0xE5;
// always exactly 803840 bytes. The size taken when the image is opened
// governs: an image that says it is shorter than its system area (a file that
// grew since, or one whose size the system does not know) fails before it is
// read, and one that yields fewer bytes than it said fails with a read past
// its end.
void WriteFddSlot(const TSourceRow& row, TOutputFile& output, std::vector<std::byte>& block) {
  if (row.Changed) {
    const std::span<const std::uint8_t> area(row.Changed->dataArea);
    const std::size_t data = std::min(area.size(), static_cast<std::size_t>(kSlotSize));
    output.Write(std::as_bytes(area.first(data)));
    output.Fill(kFillByte, kSlotSize - static_cast<std::int64_t>(data));
    return;
  }
  if (row.Origin.FromImage()) {
    CopyImageArea(row.Origin, output, block);
    return;
  }
  TByteReader fdd(row.FullName());
  const std::int64_t size = fdd.Size();
  if (size < kSystemAreaSize) {
    throw TIoFailure(kErrReadBeyondEnd, "reading " + fdd.FullName(), fdd.FullName());
  }
  fdd.Skip(kSystemAreaSize);
  const std::int64_t data = std::min(size - kSystemAreaSize, kSlotSize);
  CopyBytes(fdd, output, data, block);
  fdd.Close();
  output.Fill(kFillByte, kSlotSize - data);
}

// The rows to point at the new image once it is in place: those that read
// from the file it replaces, and the changed floppies, whose bytes are now
// its slots.
std::vector<int> RowsReadingFrom(const TSourceTable& table, const std::string& outputName) {
  std::vector<int> rows;
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    const TSourceOrigin& origin = table.Row(row).Origin;
    if ((origin.FromImage() && SameFile(origin.image, outputName)) || table.Row(row).Changed) {
      rows.push_back(row);
    }
  }
  return rows;
}

void PointAtNewImage(TSourceTable& table, const std::vector<int>& rows,
                     const std::string& outputName) {
  for (int row : rows) {
    if (row == kMbrRow) {
      table.SetRowOrigin(row, ImageMbrOrigin(outputName));
    } else if (row == kBootRow) {
      table.SetRowOrigin(row, ImageBootOrigin(outputName));
    } else {
      table.SetRowOrigin(row, ImageSlotOrigin(outputName, row - kFirstFddRow + 1));
    }
  }
}

void WriteHddImageContent(TSourceTable& table, TOutputFile& output,
                          const std::string& startAddressText, const TImageOptions& imageOptions,
                          TProgressSink& sink) {
  sink.ShowStatus(kStatusWriting);
  sink.Yield();
  std::vector<std::byte> block(static_cast<std::size_t>(kCopyBlockSize));

  WriteMbrArea(table, output, imageOptions.disketteCount);
  sink.SetPosition(1);
  sink.Yield();

  WriteBootArea(table, output, startAddressText, block);
  sink.SetPosition(2);
  sink.Yield();

  const int fddCount = table.FddCount();
  for (int k = 0; k < fddCount; ++k) {
    WriteFddSlot(table.Row(kFirstFddRow + k), output, block);
    sink.Advance();
    sink.Yield();
  }
}

void FinishSave(TSourceTable& table, TProgressSink& sink) {
  sink.ShowStatus(kStatusWritten);
  sink.SetPosition(0);
  table.SetModified(false);
}

// Checks the two output names before anything is created and returns the
// list's name (SaveListName).
std::string CheckSaveOutputs(const TSourceTable& table, const std::string& outputName,
                             const TListOptions& listOptions) {
  if (std::optional<TIoFailure> problem = OutputProblem(outputName)) throw *problem;
  const std::string listName = SaveListName(outputName, table, listOptions);
  if (listName.empty()) return listName;
  // The image may replace one of its sources (it is read whole before it is
  // put in place); the list never may.
  for (int row = kMbrRow; row < table.ClosingRow(); ++row) {
    const std::string source = table.Row(row).SourceFile();
    if (SameFile(listName, source)) throw TSaveRefused(NoticeListNamesSource(listName, source));
  }
  if (std::optional<TIoFailure> problem = OutputProblem(listName)) {
    throw TSaveRefused(NoticeListUnusable(listName, problem->Reason()));
  }
  return listName;
}

}  // namespace

std::string SaveListName(const std::string& outputName, const TSourceTable& table,
                         const TListOptions& listOptions) {
  if (!listOptions.writeList || FddListWouldReplaceImage(outputName, table)) return {};
  return FddListName(outputName, table);
}

std::optional<std::string> WriteHddImage(TSourceTable& table, const std::string& outputName,
                                         const std::string& startAddressText,
                                         const TListOptions& listOptions, TProgressSink& sink,
                                         const TImageOptions& imageOptions) {
  const std::string listName = CheckSaveOutputs(table, outputName, listOptions);

  // Known before anything is written: after the commit the old image is gone.
  const std::vector<int> rereadRows = RowsReadingFrom(table, outputName);
  // Both temporary files exist before the long write begins, so that a list
  // that cannot be created costs no image.
  TOutputFile image(outputName);
  std::optional<TOutputFile> list;
  if (!listName.empty()) list.emplace(listName);
  WriteHddImageContent(table, image, startAddressText, imageOptions, sink);
  if (list) WriteTextLines(*list, FddListLines(outputName, table, listOptions.namesOnly));

  // Both files are complete and on the disk before either takes its name, so
  // that a list that cannot be flushed costs no image and only the last
  // rename can leave a new image beside an old list.
  image.Flush();
  if (list) list->Flush();
  image.Commit();
  PointAtNewImage(table, rereadRows, outputName);
  if (list) {
    try {
      list->Commit();
    } catch (const TIoFailure& failure) {
      throw failure.WithNote("The new image " + outputName +
                             " is in place; the list file beside it is not the new one");
    }
  }
  FinishSave(table, sink);

  if (listOptions.writeList && listName.empty()) {
    return NoticeListNotWritten(FddListName(outputName, table));
  }
  return std::nullopt;
}

}  // namespace morvane
