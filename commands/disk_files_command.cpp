/*
 * Copies files between the host and a disk's file area, and removes files from it. Putting,
 * getting and removing share one pattern: look for refusals, ask through TDiskFilesInterface where
 * needed, and only then make the change. Refusals and a "no" come back in the result, while a
 * failure to write a host file is thrown. SharedHostNames and FoldersPerUser serve files of
 * several users whose host names would collide in one directory.
 */
#include "commands/disk_files_command.h"

#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane {

bool TDiskFilesInterface::Exists(const std::string& fullName) {
  return FileExists(fullName);
}

TPutResult PutFiles(TFileArea& area, const std::vector<std::string>& hostFiles,
                    const TPutOptions& options, TDiskFilesInterface& ui) {
  TPutResult result;
  if (hostFiles.empty()) return result;
  // Every file is read before the disk is looked at.
  std::vector<THostFileToPut> toPut;
  std::vector<std::string> toPutNames;  // as given
  std::set<std::string> given;
  for (const std::string& fullName : hostFiles) {
    THostFileToPut host = ReadHostFileToPut(fullName, given);
    if (host.problem != THostFileProblem::kNone) {
      result.refusals.push_back(
          {.kind = TFileRefusalKind::kHostFile, .fileName = fullName, .host = host});
      continue;
    }
    // toPut and toPutNames grow together, so index i means the same file in both; the refusals
    // below use it to name a file as the user gave it.
    toPut.push_back(std::move(host));
    toPutNames.push_back(fullName);
  }
  // All unreadable or unsuitable host files are reported together, and one of them is enough to
  // stop the whole put.
  if (!result.refusals.empty()) return result;

  const TDirectory directory = area.Directory();
  std::vector<std::string> existing;
  for (const THostFileToPut& host : toPut) {
    if (!MatchingFiles(directory, {host.storedName}, options.user).empty()) {
      existing.push_back(host.storedName);
    }
  }
  // Becomes true for kReplace, or for kAsk after a yes. In the other cases it stays false, and a
  // taken name is left for Put to judge.
  bool replace = options.taken == TTakenName::kReplace;
  if (options.taken == TTakenName::kAsk && !existing.empty()) {
    if (!ui.ConfirmReplace(existing)) {
      result.declined = true;
      return result;
    }
    replace = true;
  }

  // A refused put changes nothing; of several files, the change is made on a
  // copy, so that a refusal of any of them leaves the area as it was.
  std::optional<TFileArea> copy;
  if (toPut.size() > 1) copy = area;
  TFileArea& changed = copy ? *copy : area;
  for (std::size_t i = 0; i < toPut.size(); ++i) {
    THostFileToPut& host = toPut[i];
    TNewFile file;
    file.fileName = host.storedName;
    file.user = options.user;
    file.content = std::move(host.content);
    file.replace = replace;
    file.readOnly = options.readOnly;
    file.system = options.system;
    if (std::optional<TAreaRefusal> refusal = changed.Put(file)) {
      result.refusals.push_back(
          {.kind = TFileRefusalKind::kArea, .fileName = toPutNames[i], .area = *refusal});
      // The remaining files are still tried, so that their refusals are listed as well. If the
      // second of three is refused, the first and third may sit in the copy, which is then
      // dropped.
      continue;
    }
    // The size is read from file.content, because host.content was moved from above.
    result.put.push_back({host.storedName, static_cast<std::int64_t>(file.content.size())});
  }
  if (!result.refusals.empty()) {
    // The entries gathered so far describe the discarded copy, so they must not be reported as
    // put.
    result.put.clear();
    return result;
  }
  if (copy) area = std::move(*copy);
  result.changed = true;
  return result;
}

TGetResult GetFiles(const TFileArea& area, const std::vector<TCatalogFile>& files,
                    const std::string& directory, TTakenName taken, TDiskFilesInterface& ui) {
  TGetResult result;
  // The map points into `files`, which must stay unchanged while it is in use.
  std::map<std::string, const TCatalogFile*> outputs;
  std::vector<std::string> existing;
  for (const TCatalogFile& file : files) {
    const std::string output = (std::filesystem::path(directory) / HostFileName(file)).string();
    // try_emplace keeps the first file under an output name. Three files with the same output thus
    // give two refusals, both citing the first one as `file`.
    auto [earlier, fresh] = outputs.try_emplace(output, &file);
    if (!fresh) {
      result.refusals.push_back({.kind = TFileRefusalKind::kSameOutput,
                                 .fileName = file.FileName(),
                                 .file = *earlier->second,
                                 .other = file,
                                 .output = output});
    } else if (ui.Exists(output)) {
      if (taken == TTakenName::kRefuse) {
        result.refusals.push_back({.kind = TFileRefusalKind::kOutputExists,
                                   .fileName = file.FileName(),
                                   .file = file,
                                   .output = output});
      } else {
        existing.push_back(output);
      }
    }
  }
  if (!result.refusals.empty()) return result;
  if (taken == TTakenName::kAsk && !existing.empty() && !ui.ConfirmOverwrite(existing)) {
    result.declined = true;
    return result;
  }
  // Every output is checked before the first is written, so a problem found here is thrown while
  // no file has been written yet.
  for (const auto& [output, file] : outputs) {
    if (std::optional<TIoFailure> problem = OutputProblem(output)) throw *problem;
  }
  // In the order of the files, so that what a failure leaves is told in it.
  for (const TCatalogFile& file : files) {
    const std::string output = (std::filesystem::path(directory) / HostFileName(file)).string();
    if (outputs.at(output) != &file) continue;
    // Announced before the content is read, so that the interface knows which file was under way
    // if one of the next steps throws.
    ui.Writing(output);
    const std::vector<std::uint8_t> content = area.FileContent(file);
    TOutputFile written(output);
    written.Write(std::as_bytes(std::span(content)));
    written.Commit();
    // Recorded only after Commit, so `got` lists finished files only.
    result.got.push_back({file, output, static_cast<std::int64_t>(content.size())});
  }
  return result;
}

// Counts distinct users, not files: a name held by users 0 and 3 is listed, while two files of one
// user under the same name are not. The names come out sorted.
std::vector<std::string> SharedHostNames(const std::vector<TCatalogFile>& files) {
  std::map<std::string, std::set<int>> usersOfName;
  for (const TCatalogFile& file : files) usersOfName[HostFileName(file)].insert(file.user);
  std::vector<std::string> shared;
  for (const auto& [name, users] : usersOfName) {
    if (users.size() > 1) shared.push_back(name);
  }
  return shared;
}

// User 0 keeps the directory itself and user 3 gets its subfolder "u3". Folders follow ascending
// user numbers, files keep their order within each, and nothing is created on the host.
std::vector<TFolderFiles> FoldersPerUser(const std::vector<TCatalogFile>& files,
                                         const std::string& directory) {
  std::map<int, std::vector<TCatalogFile>> byUser;
  for (const TCatalogFile& file : files) byUser[file.user].push_back(file);
  std::vector<TFolderFiles> folders;
  for (const auto& [user, userFiles] : byUser) {
    folders.push_back(
        {user == 0 ? directory
                   : (std::filesystem::path(directory) / ("u" + std::to_string(user))).string(),
         userFiles});
  }
  return folders;
}

// An empty list asks nothing and leaves `declined` and `removed` as they were. After a yes, the
// area may still refuse, and `removed` then stays false.
TRemoveResult RemoveFiles(TFileArea& area, const std::vector<TCatalogFile>& files,
                          TDiskFilesInterface& ui) {
  TRemoveResult result;
  if (files.empty()) return result;
  if (!ui.ConfirmRemove(files)) {
    result.declined = true;
    return result;
  }
  result.refusal = area.Remove(files);
  result.removed = !result.refusal;
  return result;
}

}  // namespace morvane
