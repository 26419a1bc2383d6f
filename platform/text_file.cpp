/*
 * Builds the whole text in memory first, so the output gets one Write call, even for no lines.
 */
#include "platform/text_file.h"

#include <span>

#include "platform/output_file.h"

namespace morvane {

void WriteTextLines(TOutputFile& output, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  output.Write(std::as_bytes(std::span(text)));
}

}  // namespace morvane
