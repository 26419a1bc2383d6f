#pragma once

#include <string>
#include <vector>

namespace morvane {

// Writes the lines as a text file: each line, the last one included, ends
// with CR LF; no byte-order mark. The bytes of each line are written as they
// are held. The file is put in place only once it is complete, so a failure
// leaves an earlier file of that name as it was.
void WriteTextFile(const std::string& fullName, const std::vector<std::string>& lines);

}  // namespace morvane
