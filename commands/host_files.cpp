#include "commands/host_files.h"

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
  // No file of this computer has these names: each gets a form of its own,
  // so that a blank name and "." on one disk are both got.
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

THostFileToPut ReadHostFileToPut(const std::string& fullName, std::set<std::string>& given) {
  THostFileToPut host;
  host.fileName = ExtractFileName(fullName);
  // A name without a base name ("dir/") is opened first, so that the
  // failure says what it is (a directory) rather than that it has no name.
  if (host.fileName.empty()) TByteReader{fullName}.Close();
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
  // The file is read to its end, which need not be where its size says: a
  // file of /proc is 0 bytes by its size and holds its text all the same.
  // A byte more than its size tells a file that is longer.
  constexpr auto kMost = static_cast<std::size_t>(kSlotSize) + 1;
  host.content.resize(static_cast<std::size_t>(host.size) + 1);
  std::size_t count = file.ReadSome(std::as_writable_bytes(std::span(host.content)));
  while (count == host.content.size() && count < kMost) {
    host.content.resize(std::min(count * 2 + 4096, kMost));
    count += file.ReadSome(std::as_writable_bytes(std::span(host.content).subspan(count)));
  }
  file.Close();
  host.content.resize(count);
  host.size = static_cast<std::int64_t>(count);
  if (host.size > kSlotSize) {
    host.problem = THostFileProblem::kTooLarge;
    host.content.clear();
  }
  return host;
}

}  // namespace morvane
