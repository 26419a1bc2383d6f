#pragma once

// The list file beside an image, every line ending with CR LF:
//   line 1   the image's file name without its directory
//   line 2   empty
//   then     one line for the MBR source, one for the boot source and one per
//            slot, in order: the tag
//            right-aligned to six characters, two spaces, the directory (only
//            when full names are asked for) and the file name.

#include <string>
#include <vector>

#include "model/image_plan.h"

namespace morvane {

// The image's full name with the extension ".txt".
std::string FddListName(const std::string& imageName, const TImagePlan& plan);
// True when the list's name and the image's are the same file (an image saved
// as .txt): the list must then not be written over the image. Names of files
// that exist are compared by device and inode, whatever their spelling; new
// names by their text, in which letter case counts except under Windows rules
// (on Linux out.TXT and out.txt are two files).
bool FddListWouldReplaceImage(const std::string& imageName, const TImagePlan& plan);
// The tags of the list's lines: "MBR", "Boot", and for slot k its number in
// decimal, "/", the same number in upper-case hexadecimal with at least two
// digits (slot 1 gives 1/01, slot 255 255/FF).
inline constexpr char kMbrTag[] = "MBR";
inline constexpr char kBootTag[] = "Boot";
std::string SlotTag(int slot);
// The tag as the list lays it out: eight characters for the list's tags.
std::string PadListTag(const std::string& tag);

// The list's lines, without their line ends. The image writer writes them
// beside the image (WriteHddImage).
std::vector<std::string> FddListLines(const std::string& imageName, const TImagePlan& plan);

}  // namespace morvane
