#include "platform/text_file.h"

#include <span>

#include "platform/byte_file.h"

namespace morvane {

void WriteTextFile(const std::string& fullName, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  OutputFile file(fullName);
  file.Write(std::as_bytes(std::span(text)));
  file.Commit();
}

}  // namespace morvane
