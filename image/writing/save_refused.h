#pragma once

// A save that the program refuses for a reason of its own (not a file
// failure), and the notices that say why. The writer refuses what it finds
// only while writing (a boot file that grew, a start address it cannot
// use); the save command refuses the rest before anything is created.

#include <stdexcept>
#include <string>

namespace morvane {

class TSaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string NoticeOsFileTooLarge(const std::string& fileName);
std::string NoticeStartAddressInvalid(const std::string& text);
std::string NoticeListNamesSource(const std::string& listName, const std::string& sourceName);
std::string NoticeListUnusable(const std::string& listName, const std::string& reason);
// Not a refusal: the image was written, only its list was not.
std::string NoticeListNotWritten(const std::string& listName);

}  // namespace morvane
