#pragma once

#include <string>
#include <vector>

namespace morvane {

class TOutputFile;

// Writes the lines as text into the output: each line, the last one included,
// ends with CR LF; no byte-order mark. The bytes of each line are written as
// they are held.
void WriteTextLines(TOutputFile& output, const std::vector<std::string>& lines);

}  // namespace morvane
