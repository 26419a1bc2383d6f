#pragma once

// The state a command acts on, fixture files in a fresh directory, and
// checks of the table that every command test shares.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "disk/boot_record_template.h"
#include "image/writing/image_writer.h"
#include "table/source_commands.h"
#include "table/source_table.h"
#include "table/table_save.h"
#include "testing/recording_sink.h"
#include "testing/scripted_user_interface.h"
#include "testing/temp_dir.h"

namespace morvane::command_tests {

inline constexpr std::int64_t kFddSize = 819200;
// A size that no FDD image has, so the FDD check asks about it.
inline constexpr std::int64_t kOddFddSize = 1000;

// The texts of the messages, as the log of the scripted interface records them.
inline constexpr char kFddFilterText[] = "FDD (*.fdd)|*.fdd|Все файлы (*.*)|*.*";
inline constexpr char kOpenFddLine[] = "open FDD (*.fdd)|*.fdd|Все файлы (*.*)|*.*";
inline constexpr char kFddSizeAsk[] =
    "ask Внимание!: Размер файла НЕ соответствует FDD. Применить?";
inline constexpr char kManyFddAsk[] =
    "ask Внимание!: МикроДос НЕ поддержит более 40 Дискет. Отменить?";
inline constexpr char kTooManyFddNotify[] = "notify В HDD не поместить больше 255 FDD!";

// A verdict's log line (a question or a notice) as it names its file:
// "ask Внимание!: a.fdd: Размер файла ...", "notify boot.fdd: Размер ...".
inline std::string NamedLine(const std::string& line, const std::string& fileName) {
  for (const std::string prefix : {"ask Внимание!: ", "notify "}) {
    if (line.starts_with(prefix)) return prefix + fileName + ": " + line.substr(prefix.size());
  }
  return line;
}

// A test name made of a case's label: every character that a test name may
// not hold becomes "_".
inline std::string TestNameOf(std::string label) {
  for (char& c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return label;
}

// Names the instances of a parameterized test after their cases' labels.
struct NameByLabel {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return TestNameOf(param.param.label);
  }
};

class CommandTest : public ::testing::Test {
 protected:
  // A file of the given size: `head` first, then a sparse hole of zeros.
  std::string MakeFile(const std::string& name, std::int64_t size,
                       const std::vector<std::uint8_t>& head = {}) {
    const std::string fullName = dir_.Name(name);
    morvane::testing::WriteBytes(fullName, head);
    std::filesystem::resize_file(fullName, static_cast<std::uintmax_t>(size));
    return fullName;
  }

  // An HDD image of `slots` slots whose boot area opens with a floppy boot
  // record whose start address has the given high byte (C3h: C300h); the
  // rest is zeros.
  std::string MakeImage(const std::string& name, int slots, std::uint8_t startAddressHigh) {
    std::vector<std::uint8_t> head(1024, 0);
    head.insert(head.end(), BootRecordTemplate.begin(), BootRecordTemplate.end());
    head[1024 + 1] = startAddressHigh;
    return MakeFile(name, HddImageSize(slots), head);
  }

  // Images of the standard size named <prefix>1.fdd, <prefix>2.fdd, ...
  std::vector<std::string> MakeFdds(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
      names.push_back(MakeFile(prefix + std::to_string(i) + ".fdd", kFddSize));
    return names;
  }

  // Puts images into the table the way an earlier choice would have (the
  // names need not exist), then clears Modified so that a change shows.
  void SeedFdds(const std::vector<std::string>& fullNames) {
    if (!fullNames.empty()) {
      const int at = table_.ClosingRow();
      table_.OpenFddRows(at, static_cast<int>(fullNames.size()));
      for (std::size_t i = 0; i < fullNames.size(); ++i) {
        table_.SetFddRow(at + static_cast<int>(i), fullNames[i]);
      }
      table_.SetFddReady(true);
    }
    table_.SetModified(false);
  }

  std::vector<std::string> SeedNames(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
      names.push_back("/seed/" + prefix + std::to_string(i) + ".fdd");
    return names;
  }

  // FullName of every FDD row, in table order.
  std::vector<std::string> FddFullNames() const {
    std::vector<std::string> names;
    for (int row = kFirstFddRow; row < table_.ClosingRow(); ++row)
      names.push_back(table_.Row(row).FullName());
    return names;
  }

  std::vector<TSourceRow> Rows() const {
    std::vector<TSourceRow> rows;
    for (int row = 0; row < table_.RowCount(); ++row) rows.push_back(table_.Row(row));
    return rows;
  }

  // What must hold whenever no command runs.
  void ExpectTableInvariants() const {
    ASSERT_GE(table_.RowCount(), 4);
    ASSERT_LE(table_.RowCount(), 4 + kMaxFddCount);
    EXPECT_EQ(table_.Row(kHeaderRow).FileName, kHeaderText);
    EXPECT_EQ(table_.Row(kMbrRow).Tag, kMbrTag);
    EXPECT_EQ(table_.Row(kBootRow).Tag, kBootTag);
    for (int row = kFirstFddRow; row < table_.ClosingRow(); ++row) {
      EXPECT_EQ(table_.Row(row).Tag, FddTag(row)) << "row " << row;
      EXPECT_FALSE(table_.Row(row).FileName.empty()) << "row " << row;
    }
    EXPECT_EQ(table_.Row(table_.ClosingRow()), (TSourceRow{kClosingTag, "", ""}));
  }

  void Choose(int row) { ChooseSources(context_, row); }
  void Remove(int row) { RemoveSource(context_, row); }
  // The table's Save, with the scripted user's answers and dialogs.
  std::optional<TSaveResult> Save(const std::string& startAddressText = "0100h",
                                  const TListOptions& listOptions = {},
                                  const std::string& offeredName = "") {
    return SaveTable({.table = table_,
                      .startAddressText = startAddressText,
                      .listOptions = listOptions,
                      .offeredName = offeredName,
                      .ui = ui_,
                      .dialogs = ui_,
                      .progress = sink_});
  }

  morvane::testing::TTempDir dir_;
  TSourceTable table_;
  TStartAddressBox startAddress_;
  TOpenDialogState dialog_;
  morvane::testing::TScriptedUserInterface ui_;
  TCommandContext context_{table_, startAddress_, dialog_, ui_};
  morvane::testing::TRecordingSink sink_;
};

}  // namespace morvane::command_tests
