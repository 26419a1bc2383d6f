#pragma once

// What a row's source holds, worded in Russian for the "Содержимое" column
// and the file list below the grid, in the window and in the page. The core
// reads the structures; these words are the front ends'.

#include <string>
#include <utility>
#include <vector>

#include "image/reading/source_contents.h"

namespace morvane {

// The few words of a row's cell: "CHS 498/16/63, 155 дискет",
// "дискета, адрес 0100h, 9 КиБ, запись верна" (the load address and the KiB
// the boot ROM reads),
// "3 файла, занято 20 КиБ, свободно 756 КиБ", after "изменена: " for a
// floppy changed in the window and not saved yet. Empty for a row without a
// source. The start-address text is the one the contents were read with.
std::string ContentsSummaryText(const TSourceContents& contents, int row,
                                const std::string& startAddressText);

// The file list's lines for a source without files (the MBR, a boot area,
// a source that could not be read): a field's name and its value.
// `summary` is the row's cell, shown whole where no field says more.
std::vector<std::pair<std::string, std::string>> ContentsFieldTexts(const TSourceContents& contents,
                                                                    const std::string& summary);

// "63 сектора на дорожку, 16 головок, 498 цилиндров: 256929792 байт"
std::string RussianGeometryText(const TMbrInfo& mbr);
// "155 дискет, их вмещает образ в 124637184 байт"; "0000h дискет: карта не
// подготовлена"
std::string RussianDisketteCountText(const TMbrInfo& mbr);
// "9 КиБ, системе достаётся 9088 байт"; "E5h: ПЗУ не загружает систему"
std::string RussianKibReadText(const TBootRecordInfo& record);
// "совпадает с шаблоном, контрольная сумма F7h верна" and the like.
std::string RussianBootRecordText(const TBootRecordInfo& record);
// "3 файла, занято 20 КиБ, свободно 756 КиБ", after "повреждён: " for a
// damaged directory; "не каталог МикроДос" alone for that verdict.
std::string RussianDirectoryText(const TDirectory& directory);

}  // namespace morvane
