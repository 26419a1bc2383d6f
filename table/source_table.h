#pragma once

#include <string>
#include <vector>

#include "image/list/fdd_list.h"
#include "model/changed_floppy.h"
#include "model/image_plan.h"
#include "model/source_origin.h"
#include "platform/file_names.h"
#include "texts/catalog.h"

namespace morvane {

// Row layout of the source table:
//   row 0            header row ("Файл источник" in the file-name column)
//   row 1            MBR row, tag "MBR"
//   row 2            boot row, tag "Boot"
//   rows 3 .. N + 2  the N FDD images in image order, tags FddTag(row)
//   row N + 3        closing row, tag "+FDD", always empty
// so RowCount() is N + 4 with 0 <= N <= 255.
inline constexpr int kHeaderRow = 0;
inline constexpr int kMbrRow = 1;
inline constexpr int kBootRow = 2;
inline constexpr int kFirstFddRow = 3;

// The header row's file name cell, a catalog text shown through Tr.
inline constexpr const char* kHeaderText = TrNoop("Source file");
inline constexpr char kClosingTag[] = "+FDD";
// Marks a row opened for a file the user refused, while the choice runs.
inline constexpr char kRefusedTag[] = "del";

// The tag of FDD row r: the list's tag of slot r - 2 (row 3 gives 1/01, row
// 257 255/FF).
std::string FddTag(int row);
// "HDD = " followed by the number of FDD images and " FDD".
std::string FddStatusText(int fddCount);

// A row's texts are what the grid shows and the list file writes; where its
// bytes come from is its origin. For a plain file the two agree; a row taken
// from an existing image keeps the name that image's list gave it.
struct TSourceRow {
  std::string Tag;
  std::string FileName;
  std::string Directory;  // ends with the path separator, or is empty
  TSourceOrigin Origin{};
  // The FDD row's floppy as changed, until a save writes it; nothing: the
  // source's bytes as they are.
  TFloppyChange Changed{};

  // Directory followed directly by FileName.
  std::string FullName() const { return Directory + FileName; }
  // The row as a source of the image plan.
  TPlannedSource Planned() const { return {FullName(), Origin, Changed}; }
  // The file that holds the row's bytes: the image for an image area;
  // none (empty) for a floppy made in the window, whose bytes are all in
  // its change.
  std::string SourceFile() const { return Planned().SourceFile(); }
  bool operator==(const TSourceRow&) const = default;
};

// The plan part a row holds: the MBR, the boot source or a floppy.
TPlanPartKind RowPartKind(int row);
// The row of a plan part.
int PartRow(const TPlanPart& part);

// How the window tells where a row comes from: the image's full name and
// the area ("/cards/card.hdd #3", "/cards/card.hdd MBR").
std::string OriginText(const TSourceOrigin& origin);
// The same in words: "Слот 3 образа /cards/card.hdd", "MBR образа ...",
// "Boot образа ...".
std::string OriginDescription(const TSourceOrigin& origin);

// Told after every change, so that a view can follow the table. The table
// calls at most once per operation and kind of change.
class TSourceTableObserver {
 public:
  virtual ~TSourceTableObserver() = default;
  virtual void RowsChanged() = 0;
  virtual void FlagsChanged() = 0;
  virtual void FddCountTextChanged() = 0;
};

// The sources chosen for the image, the three step flags and the changes
// flag. Operations whose preconditions are broken throw std::out_of_range.
class TSourceTable {
 public:
  explicit TSourceTable(const TNameRules& nameRules = NativeNameRules());

  void SetObserver(TSourceTableObserver* observer) { observer_ = observer; }

  // The start state: four rows, all flags false, empty count text.
  void InitTable();
  // The New command's part: the start state again, the header row untouched.
  void ClearTable();

  void SetMbrSource(const std::string& fullName);
  void SetBootSource(const std::string& fullName);
  // The same for an area of an image, shown and listed under listedName.
  void SetMbrSource(const std::string& listedName, const TSourceOrigin& origin);
  void SetBootSource(const std::string& listedName, const TSourceOrigin& origin);

  // Opens count empty places just before row `at` (an FDD row or the closing
  // row); the rows from `at` on move down and take the tags of their places.
  void OpenFddRows(int at, int count);
  void SetFddRow(int row, const std::string& fullName);
  void SetFddRow(int row, const std::string& listedName, const TSourceOrigin& origin);
  void MarkRefused(int row);
  // Removes every row tagged "del" in one step; the rest close up.
  void RemoveRefused();
  void DeleteFddRow(int row);
  // Moves the FDD row `from` to the place `to` (both FDD rows): the rows in
  // between close up behind it or make room for it, every FDD row takes the
  // tag of its place and Modified is set. A move to its own place is none.
  void MoveFddRow(int from, int to);

  // The table of an opened image or list in one step: the MBR and boot rows
  // (a source with an empty name stays unchosen), the FDD rows in order.
  // The step flags follow the rows (FddReady when there is a floppy), the count panel shows
  // the new count and Modified is cleared.
  void SetOpenedSources(const TPlannedSource& mbr, const TPlannedSource& boot,
                        const std::vector<TPlannedSource>& fdds);
  // Points a row at another place of the same bytes (after a save has put
  // them into a new image); its texts and the flags stay, a change it held
  // is now in those bytes and is dropped.
  void SetRowOrigin(int row, const TSourceOrigin& origin);
  // Keeps a changed floppy with the FDD row (its source stays as it is) and
  // sets Modified.
  void SetRowChange(int row, TFloppyChange change);
  // Appends an FDD row with no source file: a floppy made in the window,
  // shown and listed as `fileName`. Sets FddReady, the count panel and
  // Modified.
  void AppendNewFloppy(const std::string& fileName, TFloppyChange floppy);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int FddCount() const { return RowCount() - 4; }
  int ClosingRow() const { return RowCount() - 1; }
  const TSourceRow& Row(int row) const;
  bool IsFddRow(int row) const { return row >= kFirstFddRow && row < ClosingRow(); }

  bool MbrReady() const { return mbrReady_; }
  bool BootReady() const { return bootReady_; }
  bool FddReady() const { return fddReady_; }
  bool Modified() const { return modified_; }
  bool AllStepsReady() const { return mbrReady_ && bootReady_ && fddReady_; }
  void SetFddReady(bool value);
  void SetModified(bool value);

  // The text of the FDD count panel: empty at start and after ClearTable.
  const std::string& FddCountText() const { return fddCountText_; }
  // Sets the panel to FddStatusText for the present count.
  void ShowFddStatus();

  const TNameRules& NameRules() const { return nameRules_; }

  // The image plan of the rows: the MBR and boot rows and the FDD rows in
  // order, with the start address's high byte and the list options given.
  // The diskette count is left to the MBR source.
  TImagePlan Plan(std::uint8_t startAddress, const TListOptions& listOptions) const;

 private:
  TSourceRow RowOf(const std::string& tag, const TPlannedSource& source) const;
  void SetSource(int row, const std::string& fullName, const TSourceOrigin& origin);
  void RetagFrom(int row);
  void CheckRow(int row, int first, int last) const;
  void SetFlag(bool& flag, bool value);
  void SetCountText(const std::string& text);
  void NotifyRows();

  const TNameRules& nameRules_;
  std::vector<TSourceRow> rows_;
  bool mbrReady_ = false;
  bool bootReady_ = false;
  bool fddReady_ = false;
  bool modified_ = false;
  std::string fddCountText_;
  TSourceTableObserver* observer_ = nullptr;
};

}  // namespace morvane
