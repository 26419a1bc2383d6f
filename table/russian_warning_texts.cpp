/*
 * Words in Russian the warnings about sources and the offer to raise the diskette count in the
 * MBR. Each kind of warning uses only its own fields of TSourceWarning, so the others need not be
 * set. The offer depends on the whole list of warnings and is empty when none of them can be
 * mended by raising the count.
 */
#include "table/russian_warning_texts.h"

#include <algorithm>

#include "disk/field_texts.h"
#include "platform/file_names.h"
#include "table/russian_counts.h"
#include "table/source_table.h"

namespace morvane {
namespace {

// Expects first not to be above last; equal numbers give the singular form.
std::string SlotRange(int first, int last) {
  if (first == last) return "слот " + std::to_string(first);
  return "слоты " + std::to_string(first) + "–" + std::to_string(last);
}

}  // namespace

std::string RussianWarningText(const TSourceWarning& warning) {
  switch (warning.kind) {
    case TSourceWarningKind::kMbrNotPrepared:
      return "число дискет в нём (байты 84h и 85h) равно " + IntToHex(warning.disketteCount, 4) +
             "h: карта не похожа на подготовленную";
    case TSourceWarningKind::kFewerDiskettesThanFdd:
      // The first slot out of reach is one past the count: 155 diskettes and 157 FDD images give
      // "слоты 156–157", and 156 images give "слот 156". As the count is below fddCount, the range
      // is never empty.
      return "число дискет в нём " + std::to_string(warning.disketteCount) +
             ", меньше числа образов FDD (" + std::to_string(warning.fddCount) +
             "): МикроДос не достанет " + SlotRange(warning.disketteCount + 1, warning.fddCount);
    case TSourceWarningKind::kBootBlockedAtCylinderZero:
      return RussianCount(warning.sectorsPerTrack, "сектор", "сектора", "секторов") +
             " на дорожку (байт 80h) дают цилиндру 0 " +
             RussianCount(16 * warning.sectorsPerTrack, "сектор", "сектора", "секторов") +
             ", меньше " + std::to_string(warning.sectorsRead) +
             ", которые читает ПЗУ: система не загрузится с карты";
    case TSourceWarningKind::kBootLoadsElsewhere:
      return "байты 0 и 1 в ней равны " + AddressText(warning.loadAddress) +
             ", а не 0100h: с дискеты она загрузится (ПЗУ грузит дискету в 0100h), "
             "а с карты загрузится в " +
             AddressText(warning.loadAddress) + " (она копируется без изменений)";
    case TSourceWarningKind::kNotMicroDosDirectory:
      return "не каталог МикроДос (взят как есть)";
    case TSourceWarningKind::kDamagedDirectory:
      // The faulty entries are told in full by the command line's inspect.
      return "каталог повреждён (взят как есть): " +
             RussianCount(static_cast<std::int64_t>(warning.problems.size()), "ошибка", "ошибки",
                          "ошибок") +
             " в записях";
    case TSourceWarningKind::kDataBeyondSlot:
      return "байты " + std::to_string(warning.firstByteLost) + "–" +
             std::to_string(warning.lastByteLost) +
             " лежат за слотом и содержат данные, которые образ потеряет";
  }
  return {};
}

std::string RaiseCountOfferText(int fddCount) {
  return "Поднять число дискет в MBR до числа FDD (" + std::to_string(fddCount) + ")";
}

std::string RaiseCountOffer(const TSourceTable& table,
                            const std::vector<TSourceWarning>& warnings) {
  // One warning that can be answered this way is enough. The number offered is the table's present
  // FDD count, not one from a warning, so the text must be made again after rows are added or
  // removed.
  if (std::none_of(warnings.begin(), warnings.end(), CountCanBeRaised)) return {};
  return RaiseCountOfferText(table.FddCount());
}

}  // namespace morvane
