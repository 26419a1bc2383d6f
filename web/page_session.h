#pragma once

// Everything the page holds between the user's actions: the source table,
// the start-address box, the open dialog's state and the list options, and
// the commands run on them. Each call answers with JSON for page.js, which
// only shows what it is given.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "disk/directory.h"
#include "image/reading/source_contents.h"
#include "image/writing/image_writer.h"
#include "table/source_commands.h"
#include "table/source_table.h"
#include "table/source_versions.h"
#include "table/start_address_box.h"
#include "web/page_dialogs.h"

namespace morvane::web {

class TPageSession {
 public:
  TPageSession();
  // Its command context refers to its own members.
  TPageSession(const TPageSession&) = delete;
  TPageSession& operator=(const TPageSession&) = delete;

  // The grid, the three step flags, the FDD count, the start-address box
  // and the list options.
  std::string State() const;
  // What the file list under the grid shows for a row.
  std::string RowFiles(int row) const;

  // The texts read with the rows' contents are made again in the language
  // now used.
  void LanguageChanged();

  void NewImage();
  void Choose(int row);
  void Drop(int row, const std::vector<std::string>& files);
  void Remove(int row);
  void Move(int from, int to);
  void Open();
  // The image and list written (their full names, the list's empty when
  // none was), for the page to hand to the browser's download; empty names
  // when the save ended before writing.
  std::string Save();
  // Where the row's bytes lie in the file they come from, as JSON {file,
  // offset, length} (an empty object for a row without a file): the page
  // reads them whole before a command reads more of them than a floppy's
  // head (put, remove or save files, extract).
  std::string RowArea(int row) const;
  // The floppy written, or an empty text.
  std::string Extract(int row);
  void TypeStartAddress(const std::string& text);
  // Whether a save writes the list beside the image; the list names each
  // source by its name alone (see the constructor).
  void SetWriteList(bool writeList);
  // The files of an FDD row: `files` are full names in the memory file
  // system (put), or a JSON array of {user, name} of the row's files as
  // RowFiles lists them (remove, save). A change stays with the row until
  // Save writes it into the image.
  void PutFiles(int row, const std::vector<std::string>& files);
  void RemoveFiles(int row, const std::string& files);
  // The files written, each whole as on the disk, into a fresh folder: a
  // JSON array of their full names, for the browser's download.
  std::string SaveFiles(int row, const std::string& files);
  // An empty floppy appended as the last FDD row.
  void NewFloppy();
  // What an image or a floppy holds, as the command line's inspect reads it.
  std::string Inspect(const std::string& fullName) const;

 private:
  template <typename Command>
  void Run(Command&& command);
  // The row's files named by the JSON array; a name not on the row is left
  // out.
  std::vector<TCatalogFile> RowFilesNamed(int row, const std::string& files) const;
  // What the row holds, read once for each of its sources' stamps: the grid
  // is shown after every command, and a table of 255 floppies is not read
  // again for each.
  const TSourceContents& Contents(int row) const;
  // Reads what the rows hold after a command, with the browser's turns
  // between them, so that showing the grid then takes no long step.
  void ReadContents() const;

  TSourceTable table_;
  TStartAddressBox startAddress_;
  TOpenDialogState openDialog_;
  TListOptions listOptions_;
  std::string saveOffer_;  // the opened image's name, offered once by the next save
  // The versions of the files the rows read, as read. The page's files are
  // given by the browser, each pick in a folder of its own, so none changes
  // behind it; a save over one that did would ask first, as in the window.
  TSourceVersions versions_;
  TPageUserInterface ui_;
  TPageProgress progress_;
  // What the choose, drop, remove and open commands act on.
  TCommandContext context_{table_, startAddress_, openDialog_, ui_};
  mutable std::map<TSourceStamp, std::shared_ptr<const TSourceContents>> contents_;
};

}  // namespace morvane::web
