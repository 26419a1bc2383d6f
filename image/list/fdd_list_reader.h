#pragma once

// Reading back a list file (the form fdd_list.h writes): line 1 the image's
// file name, line 2 empty, then "   MBR  name", "  Boot  name" and one line
// per slot, "  1/01  name", " 10/0A  name", "100/64  name", each tag padded to
// eight characters and the slots numbered from 1 without a gap. A name is a
// file name alone or a full name, as the list was written.

#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct TFddListNames {
  std::string imageFileName;
  std::string mbr;
  std::string boot;
  std::vector<std::string> fdds;  // slot 1 first

  bool operator==(const TFddListNames&) const = default;
};

// The names of the list's lines (without their line ends), or nothing when
// the lines are not a list.
std::optional<TFddListNames> ParseFddList(const std::vector<std::string>& lines);

// Reads a list file. Nothing when nothing lies under the name, or when it is
// too long or not in the list's form; anything under the name that cannot be
// read (a directory, a FIFO, a device, a file without permission) throws
// TIoFailure, without waiting on it. A list that is not valid UTF-8 was
// written on Windows in its Cyrillic code page and is read as such.
std::optional<TFddListNames> ReadFddList(const std::string& listName);

}  // namespace morvane
