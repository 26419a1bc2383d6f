#include "cli/file_commands.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/disk_texts.h"
#include "cli/english_texts.h"
#include "commands/host_files.h"
#include "disk/file_area.h"
#include "image/files/disk_target.h"
#include "platform/byte_reader.h"
#include "platform/output_file.h"

namespace morvane::cli {
namespace {

TDiskTarget Target(const std::string& name) {
  TDiskTargetParse parse = ParseDiskTarget(name);
  if (!parse.target) throw TRefusal({DiskProblemText(parse.problem)});
  if (parse.target->bootArea) {
    throw TRefusal({DiskProblemText({.kind = TDiskProblemKind::kBootArea, .name = name})});
  }
  return *parse.target;
}

TDiskOpening Open(const TDiskTarget& target) {
  TDiskOpening opening = ReadDiskArea(target);
  if (!opening.area) throw TRefusal({DiskProblemText(opening.problem)});
  return opening;
}

std::string KiB(std::int64_t bytes) {
  return std::to_string((bytes + 1023) / 1024) + " KiB";
}

std::string UserAndName(const TCatalogFile& file) {
  return "user " + std::to_string(file.user) + " " + file.FileName();
}

// "game.fdd: 3 files, 24 KiB used, 752 KiB free"
std::string Summary(const TDiskTarget& target, const TDirectory& directory) {
  return target.Name() + ": " + std::to_string(directory.files.size()) +
         (directory.files.size() == 1 ? " file, " : " files, ") +
         std::to_string(directory.UsedKiB()) + " KiB used, " + std::to_string(directory.FreeKiB()) +
         " KiB free\n";
}

void SaveChanged(const TDiskTarget& target, const TDiskOpening& opening,
                 TFailureAftermath& aftermath) {
  aftermath.Set(target.file + " is left as it was");
  SaveDiskArea(target, *opening.area, opening.fileSize);
  aftermath.Clear();
}

}  // namespace

int RunPut(const TPutOptions& options, TFailureAftermath& aftermath, std::ostream& out) {
  const TDiskTarget target = Target(options.target);
  TDiskOpening opening = Open(target);
  std::vector<std::string> reasons;
  std::vector<std::string> done;
  std::set<std::string> given;
  for (const std::string& fileName : options.files) {
    THostFileToPut host = ReadHostFileToPut(fileName, given);
    switch (host.problem) {
      case THostFileProblem::kBadName:
        reasons.push_back(CpmNameProblemText(host.nameProblem));
        continue;
      case THostFileProblem::kSecondName:
        reasons.push_back(fileName + ": a second file named " + host.storedName);
        continue;
      case THostFileProblem::kTooLarge:
        reasons.push_back(fileName + ": " + std::to_string(host.size) +
                          " bytes, more than a disk holds");
        continue;
      case THostFileProblem::kNone:
        break;
    }
    TNewFile file;
    file.fileName = host.storedName;
    file.user = options.user;
    file.content = std::move(host.content);
    file.replace = options.replace;
    file.readOnly = options.readOnly;
    file.system = options.system;
    if (std::optional<TAreaRefusal> refusal = opening.area->Put(file)) {
      reasons.push_back(fileName + ": " + AreaRefusalText(*refusal));
      continue;
    }
    done.push_back("put " + host.storedName + " (user " + std::to_string(options.user) + ", " +
                   KiB(static_cast<std::int64_t>(file.content.size())) + ")\n");
  }
  if (!reasons.empty()) {
    reasons.push_back("nothing was put into " + target.Name());
    throw TRefusal(reasons);
  }
  SaveChanged(target, opening, aftermath);
  for (const std::string& line : done) out << line;
  out << Summary(target, opening.area->Directory());
  return kExitSuccess;
}

int RunGet(const TGetOptions& options, TFailureAftermath& aftermath, std::ostream& out) {
  const TDiskTarget target = Target(options.target);
  const TDiskOpening opening = Open(target);
  const TDirectory directory = opening.area->Directory();
  const std::vector<std::string> patterns =
      options.patterns.empty() ? std::vector<std::string>{"*"} : options.patterns;
  std::vector<std::string> reasons;
  for (const std::string& pattern : patterns) {
    if (MatchingFiles(directory, {pattern}, options.user).empty()) {
      reasons.push_back(target.Name() + ": no file matches " + pattern +
                        (options.user ? " of user " + std::to_string(*options.user) : ""));
    }
  }
  const std::vector<TCatalogFile> files = MatchingFiles(directory, patterns, options.user);
  std::map<std::string, const TCatalogFile*> outputs;
  for (const TCatalogFile& file : files) {
    const std::string output =
        (std::filesystem::path(options.outputDirectory) / HostFileName(file)).string();
    auto [earlier, fresh] = outputs.try_emplace(output, &file);
    if (!fresh) {
      reasons.push_back(UserAndName(*earlier->second) + " and " + UserAndName(file) +
                        " would both be written to " + output);
    } else if (std::filesystem::exists(output) && !options.replace) {
      reasons.push_back(output + " exists (--replace replaces it)");
    } else if (std::optional<TIoFailure> problem = OutputProblem(output)) {
      throw *problem;
    }
  }
  if (!reasons.empty()) throw TRefusal(reasons);
  for (const auto& [output, file] : outputs) {
    aftermath.Set(output + " is left as it was; the files before it are written");
    const std::vector<std::uint8_t> content = opening.area->FileContent(*file);
    TOutputFile written(output);
    written.Write(std::as_bytes(std::span(content)));
    written.Commit();
    out << "got " << UserAndName(*file) << " (" << KiB(static_cast<std::int64_t>(content.size()))
        << ") as " << output << '\n';
  }
  aftermath.Clear();
  out << Summary(target, directory);
  return kExitSuccess;
}

int RunRemove(const TRemoveOptions& options, TFailureAftermath& aftermath, std::ostream& out) {
  const TDiskTarget target = Target(options.target);
  TDiskOpening opening = Open(target);
  const TDirectory directory = opening.area->Directory();
  std::vector<std::string> reasons;
  for (const std::string& pattern : options.patterns) {
    if (MatchingFiles(directory, {pattern}, options.user).empty()) {
      reasons.push_back(target.Name() + ": no file matches " + pattern + " of user " +
                        std::to_string(options.user));
    }
  }
  if (!reasons.empty()) throw TRefusal(reasons);
  const std::vector<TCatalogFile> files = MatchingFiles(directory, options.patterns, options.user);
  if (std::optional<TAreaRefusal> refusal = opening.area->Remove(files)) {
    throw TRefusal({target.Name() + ": " + AreaRefusalText(*refusal)});
  }
  SaveChanged(target, opening, aftermath);
  for (const TCatalogFile& file : files) {
    out << "removed " << UserAndName(file) << " (" << KiB(file.size) << ")\n";
  }
  out << Summary(target, opening.area->Directory());
  return kExitSuccess;
}

int RunFormat(const TFormatOptions& options, TFailureAftermath& aftermath, std::ostream& out) {
  std::optional<std::vector<std::uint8_t>> systemArea;
  if (options.system) {
    TDiskTargetParse parse = ParseDiskTarget(*options.system);
    if (!parse.target) throw TRefusal({DiskProblemText(parse.problem)});
    if (SameFile(options.output, parse.target->file)) {
      throw TRefusal({options.output + ": names the source of the system area"});
    }
    TSystemArea read = ReadSystemArea(*parse.target);
    if (!read.bytes) throw TRefusal({DiskProblemText(read.problem)});
    systemArea = std::move(read.bytes);
  }
  if (FileExists(options.output) && !options.replace) {
    throw TRefusal({options.output + " exists (--replace replaces it)"});
  }
  if (std::optional<TIoFailure> problem = OutputProblem(options.output)) throw *problem;
  aftermath.Set(FileExists(options.output) ? options.output + " is left as it was"
                                           : "no file " + options.output + " was created");
  WriteNewFloppy(options.output, options.cylinders, systemArea);
  aftermath.Clear();
  const TDiskOpening opening = Open({options.output, 0, false});
  out << "formatted " << options.output << " (" << options.cylinders << " cylinders, "
      << (systemArea ? "system area from " + *options.system : std::string("no system")) << ")\n"
      << Summary({options.output, 0, false}, opening.area->Directory());
  return kExitSuccess;
}

}  // namespace morvane::cli
