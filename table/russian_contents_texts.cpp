/*
 * Words in Russian what has already been read from a source; no file is opened here.
 * ContentsSummaryText makes the one line of a row's cell, trying a failure first, then the MBR,
 * the boot source and the directory. ContentsFieldTexts makes name and value pairs from the same
 * contents and takes the finished summary as well, which it shows where there are no fields to
 * give. The Russian...Text functions are the longer wordings, of which the directory's serves the
 * cell too.
 */
#include "table/russian_contents_texts.h"

#include "disk/boot_record.h"
#include "disk/field_texts.h"
#include "platform/file_names.h"
#include "table/russian_counts.h"
#include "table/source_table.h"
#include "texts/io_texts.h"

namespace morvane {
namespace {

std::string Bytes(std::int64_t count) {
  return RussianCount(count, "байт", "байта", "байт");
}

std::string BootKindWords(TBootSourceKind kind) {
  switch (kind) {
    case TBootSourceKind::kFloppySystemArea:
      return "системная область дискеты";
    case TBootSourceKind::kImageBootArea:
      return "область загрузки образа";
    case TBootSourceKind::kOsFile:
      return "файл OS";
  }
  return {};
}

// The cell's short words for the kind of boot source.
std::string BootKindShort(TBootSourceKind kind) {
  switch (kind) {
    case TBootSourceKind::kFloppySystemArea:
      return "дискета";
    case TBootSourceKind::kImageBootArea:
      return "образ HDD";
    case TBootSourceKind::kOsFile:
      return "файл OS";
  }
  return {};
}

std::string MbrSummary(const TSourceContents& contents) {
  // An absent MBR is put down to the source's length, so the size is given with it. Failures to
  // read never come this far: ContentsSummaryText answers them first.
  if (!contents.mbr) return "слишком короток для MBR: " + Bytes(contents.sourceSize);
  const TMbrInfo& mbr = *contents.mbr;
  std::string text = "CHS " + std::to_string(mbr.cylinders) + "/" + std::to_string(mbr.heads) +
                     "/" + std::to_string(mbr.sectorsPerTrack) + ", ";
  // The geometry is shown in either case, but the count is left out for a card not prepared, where
  // it would be no real number of diskettes.
  if (!mbr.LooksPrepared()) return text + "карта не подготовлена";
  return text + RussianCount(mbr.disketteCount, "дискета", "дискеты", "дискет");
}

std::string KibRead(const TBootRecordInfo& record) {
  // Must come before kibRead is worded: where the ROM gives up there is no amount to tell.
  if (record.RomGivesUp()) return "ПЗУ не загрузит (E5h)";
  return std::to_string(record.kibRead) + " КиБ";
}

std::string BootSummary(const TSourceContents& contents, const std::string& startAddressText) {
  // The caller must have checked that bootKind is set, as ContentsSummaryText does; it is
  // dereferenced here without a test.
  const TBootSourceKind kind = *contents.bootKind;
  if (kind == TBootSourceKind::kOsFile) {
    const std::string head = BootKindShort(kind) + ", " + Bytes(contents.osFileSize);
    // The size is judged before the record, so a file that is too large is told as such whatever
    // the start address says.
    if (contents.osFileSize > kMaxOsFileSize) return head + ": не помещается в область загрузки";
    // With an OS file that fits, a missing record is blamed on the start address, and the text is
    // quoted as typed. This holds only if it is the text the contents were read with.
    if (!contents.bootRecord) return head + ", стартовый адрес " + startAddressText + " неверен";
    return head + ", адрес " + AddressText(contents.bootRecord->loadAddress) + ", " +
           KibRead(*contents.bootRecord);
  }
  // For a floppy or an image the start address plays no part in the wording: a missing record
  // means a source too small for one.
  if (!contents.bootRecord) {
    return BootKindShort(kind) + ": мала для загрузочной записи, " + Bytes(contents.sourceSize);
  }
  const TBootRecordInfo& record = *contents.bootRecord;
  // Both must hold: a record with the right checksum that differs from the template still reads
  // "запись неверна".
  const bool valid = record.matchesTemplate && record.ChecksumRight();
  return BootKindShort(kind) + ", адрес " + AddressText(record.loadAddress) + ", " +
         KibRead(record) + (valid ? ", запись верна" : ", запись неверна");
}

}  // namespace

std::string RussianDirectoryText(const TDirectory& directory) {
  if (directory.health == TDirectoryHealth::kNotMicroDos) return "не каталог МикроДос";
  std::string text =
      RussianCount(static_cast<std::int64_t>(directory.files.size()), "файл", "файла", "файлов") +
      ", занято " + std::to_string(directory.UsedKiB()) + " КиБ, свободно " +
      std::to_string(directory.FreeKiB()) + " КиБ";
  // A damaged directory keeps its counts, as in "повреждён: 3 файла, ...", while one that is not
  // МикроДос's returned above without any.
  if (directory.health == TDirectoryHealth::kDamaged) return "повреждён: " + text;
  return text;
}

std::string ContentsSummaryText(const TSourceContents& contents, int row,
                                const std::string& startAddressText) {
  // A row without a source, or beyond the table.
  if (!contents.hasSource) return {};
  // The platform's error texts stay as the platform gives them.
  if (contents.failure) return "не читается: " + WithFullStop(IoReasonText(*contents.failure));
  if (row == kMbrRow) return MbrSummary(contents);
  // A boot row whose contents carry no bootKind falls through to the directory wording below,
  // which keeps BootSummary's precondition.
  if (row == kBootRow && contents.bootKind) return BootSummary(contents, startAddressText);
  // A changed floppy says so first: the change is not in any file yet.
  const std::string changed = contents.changed ? "изменена: " : "";
  if (contents.directory) return changed + RussianDirectoryText(*contents.directory);
  return changed + "нет каталога: " + Bytes(contents.sourceSize);
}

std::string RussianGeometryText(const TMbrInfo& mbr) {
  return RussianCount(mbr.sectorsPerTrack, "сектор", "сектора", "секторов") + " на дорожку, " +
         RussianCount(mbr.heads, "головка", "головки", "головок") + ", " +
         RussianCount(mbr.cylinders, "цилиндр", "цилиндра", "цилиндров") + ": " +
         Bytes(mbr.GeometryBytes());
}

std::string RussianDisketteCountText(const TMbrInfo& mbr) {
  if (!mbr.LooksPrepared()) {
    // The raw value is shown in four hex digits, so 0 reads "0000h" and 65535 reads "FFFFh", with
    // no noun form to choose.
    return IntToHex(mbr.disketteCount, 4) + "h дискет: карта не подготовлена";
  }
  return RussianCount(mbr.disketteCount, "дискета", "дискеты", "дискет") + ", их вмещает образ в " +
         Bytes(mbr.DisketteBytes());
}

std::string RussianKibReadText(const TBootRecordInfo& record) {
  if (record.RomGivesUp()) return "E5h: ПЗУ не загружает систему";
  return std::to_string(record.kibRead) + " КиБ, системе достаётся " +
         Bytes(record.LoaderOsBytes());
}

std::string RussianBootRecordText(const TBootRecordInfo& record) {
  std::string text = record.matchesTemplate ? "совпадает с шаблоном" : "не совпадает с шаблоном";
  text += ", контрольная сумма " + Hex2(record.checksum);
  if (record.ChecksumRight()) return text + " верна";
  // The expected sum is given only when it differs from the stored one, so that the two can be
  // compared.
  return text + " неверна (байты 0–30 дают " + Hex2(record.expectedChecksum) + ")";
}

std::vector<std::pair<std::string, std::string>> ContentsFieldTexts(const TSourceContents& contents,
                                                                    const std::string& summary) {
  // A failure stands alone and is tested first, before any field is looked at.
  if (contents.failure) return {{"Ошибка", WithFullStop(IoReasonText(*contents.failure))}};
  if (contents.bootKind) {
    std::vector<std::pair<std::string, std::string>> fields{
        {"Источник", BootKindWords(*contents.bootKind)}};
    if (*contents.bootKind == TBootSourceKind::kOsFile) {
      fields.emplace_back("Файл OS", Bytes(contents.osFileSize));
    }
    if (const auto& record = contents.bootRecord) {
      fields.emplace_back("Адрес загрузки", AddressText(record->loadAddress));
      fields.emplace_back("Читает ПЗУ", RussianKibReadText(*record));
      fields.emplace_back("Запись", RussianBootRecordText(*record));
      // The disk parameter block's fields keep their CP/M names.
      fields.emplace_back("Параметры диска", DiskParametersText(record->parameters));
    } else {
      // Without a record there are no address or parameters to list, and the row's summary already
      // says why, so it takes the place of the record.
      fields.emplace_back("Запись", summary);
    }
    return fields;
  }
  if (contents.mbr) {
    return {{"Геометрия", RussianGeometryText(*contents.mbr)},
            {"Дискеты", RussianDisketteCountText(*contents.mbr)}};
  }
  // Reached by contents with neither a boot kind nor an MBR, such as a floppy's; an empty summary,
  // as for a row without a source, gives no lines at all.
  if (!summary.empty()) return {{"Содержимое", summary}};
  return {};
}

}  // namespace morvane
