#include "commands/host_files.h"

#include <algorithm>
#include <span>

#include "disk/cpm_name.h"
#include "disk/disk_layout.h"
#include "platform/byte_reader.h"
#include "platform/file_names.h"

namespace morvane {

std::string HostFileName(const TCatalogFile& file) {
  std::string name = file.FileName();
  for (char& c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F || c == '/') c = '_';
  }
  // No file of this computer has these names.
  if (name.empty() || name == "." || name == "..") {
    name.assign(std::max<std::size_t>(1, name.size()), '_');
  }
  return name;
}

THostFileToPut ReadHostFileToPut(const std::string& fullName, std::set<std::string>& given) {
  THostFileToPut host;
  host.fileName = ExtractFileName(fullName);
  const TCpmNameCheck check = ParseCpmName(host.fileName);
  if (!check.name) {
    host.problem = THostFileProblem::kBadName;
    host.nameProblem = check.problem;
    return host;
  }
  host.storedName = check.name->FileName();
  if (!given.insert(host.storedName).second) {
    host.problem = THostFileProblem::kSecondName;
    return host;
  }
  TByteReader file(fullName);
  host.size = file.Size();
  // Far more than any disk holds is refused before it is read.
  if (host.size > kSlotSize) {
    host.problem = THostFileProblem::kTooLarge;
    return host;
  }
  host.content.resize(static_cast<std::size_t>(host.size));
  file.ReadExact(std::as_writable_bytes(std::span(host.content)));
  file.Close();
  return host;
}

}  // namespace morvane
