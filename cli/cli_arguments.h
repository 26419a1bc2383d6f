#pragma once

// The command line of morvane-cli:
//   morvane-cli build -o OUT --mbr FILE --boot FILE [--start-address TEXT]
//                     [--no-list] [--full-names] [--yes] [FDD...]
// (a source may name an area of an image, IMAGE@K, IMAGE@K-L, IMAGE@mbr,
// IMAGE@boot: cli/source_names.h)
//   morvane-cli inspect [--files] [--json] IMAGE|FLOPPY.fdd
//   morvane-cli extract IMAGE --slot N -o OUT [--system FLOPPY] [--cylinders 80|82]
//   morvane-cli write IMAGE DEVICE [--yes] [--force-fixed]
//   morvane-cli --help | --version
// Options and FDD images may be mixed; "--" ends the options, so that an FDD
// image whose name begins with a dash can follow it. CLI11 does the parsing;
// the usage errors are the tool's own texts.

#include <optional>
#include <string>
#include <vector>

namespace morvane::cli {

struct TBuildOptions {
  std::string output;
  std::string mbr;
  std::string boot;
  std::optional<std::string> startAddress;
  bool writeList = true;
  bool fullNames = false;
  bool yes = false;
  std::vector<std::string> fddImages;  // in image order

  bool operator==(const TBuildOptions&) const = default;
};

struct TInspectOptions {
  std::string image;  // an image, or a floppy when its name ends in .fdd
  bool files = false;
  bool json = false;
  // Left out of the help: tells how many bytes the report read, for the
  // benchmark.
  bool reportBytesRead = false;

  bool operator==(const TInspectOptions&) const = default;
};

struct TExtractOptions {
  std::string image;
  int slot = 0;
  std::string output;
  std::optional<std::string> system;  // a floppy whose system area to take
  int cylinders = 82;

  bool operator==(const TExtractOptions&) const = default;
};

struct TWriteOptions {
  std::string image;
  std::string device;  // a CF/SD card's block device
  bool yes = false;
  bool forceFixed = false;

  bool operator==(const TWriteOptions&) const = default;
};

enum class TCliAction { kHelp, kVersion, kBuild, kInspect, kExtract, kWrite };

struct TCliRequest {
  TCliAction action = TCliAction::kHelp;
  TBuildOptions build;      // for kBuild
  TInspectOptions inspect;  // for kInspect
  TExtractOptions extract;  // for kExtract
  TWriteOptions write;      // for kWrite

  bool operator==(const TCliRequest&) const = default;
};

// The arguments after the program's name. Throws UsageError for a command
// line that does not say what to do.
TCliRequest ParseArguments(const std::vector<std::string>& arguments);

}  // namespace morvane::cli
