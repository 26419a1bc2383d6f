#pragma once

#include <string>
#include <vector>

namespace morvane {

class OutputFile;

// Writes the lines as text into the output: each line, the last one included,
// ends with CR LF; no byte-order mark. The bytes of each line are written as
// they are held.
void WriteTextLines(OutputFile& output, const std::vector<std::string>& lines);

// Writes the lines as a text file, put in place only once it is complete, so
// a failure leaves an earlier file of that name as it was.
void WriteTextFile(const std::string& fullName, const std::vector<std::string>& lines);

}  // namespace morvane
