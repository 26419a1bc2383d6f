#include "platform/text_file.h"

#include <span>

#include "platform/output_file.h"

namespace morvane {

void WriteTextLines(OutputFile& output, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  output.Write(std::as_bytes(std::span(text)));
}

void WriteTextFile(const std::string& fullName, const std::vector<std::string>& lines) {
  OutputFile file(fullName);
  WriteTextLines(file, lines);
  file.Commit();
}

}  // namespace morvane
