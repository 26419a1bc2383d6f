#pragma once

// The list file beside an image, every line ending with CR LF:
//   line 1   the image's file name without its directory
//   line 2   empty
//   then     one line per row from the MBR row to the last FDD row: the tag
//            right-aligned to six characters, two spaces, the directory (only
//            when full names are asked for) and the file name.

#include <string>
#include <vector>

namespace morvane {

class TSourceTable;

// The image's full name with the extension ".txt".
std::string FddListName(const std::string& imageName, const TSourceTable& table);
// True when the list's name and the image's are the same file (an image saved
// as .txt): the list must then not be written over the image. Names of files
// that exist are compared by device and inode, whatever their spelling; new
// names by their text, in which letter case counts except under Windows rules
// (on Linux out.TXT and out.txt are two files).
bool FddListWouldReplaceImage(const std::string& imageName, const TSourceTable& table);
// The tag as the list lays it out: eight characters for the table's tags.
std::string PadListTag(const std::string& tag);

// The list's lines, without their line ends. The image writer writes them
// beside the image (WriteHddImage).
std::vector<std::string> FddListLines(const std::string& imageName, const TSourceTable& table,
                                      bool namesOnly);

}  // namespace morvane
