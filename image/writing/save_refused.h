#pragma once

// A save that the program refuses for a reason of its own (not a file
// failure). The writer refuses what it finds only while writing (a boot file
// that grew); the save command refuses the rest before anything is created.
// A refusal is a kind with the files it names; each front end words it.

#include <exception>
#include <string>
#include <utility>

#include "platform/io_failure.h"

namespace morvane {

enum class TSaveRefusalKind {
  kOsFileTooLarge,   // the OS file `file` is over 40832 bytes
  kListNamesSource,  // the list `file` would replace the source `other`
  kListUnusable,     // the list `file` cannot be written: `reason`
};

struct TSaveRefusal {
  TSaveRefusalKind kind = TSaveRefusalKind::kOsFileTooLarge;
  std::string file = {};
  std::string other = {};
  TIoReason reason = {};  // why the list cannot be written, for kListUnusable
  bool operator==(const TSaveRefusal&) const = default;
};

class TSaveRefused : public std::exception {
 public:
  explicit TSaveRefused(TSaveRefusal refusal) : refusal_(std::move(refusal)) {}
  const TSaveRefusal& Refusal() const { return refusal_; }
  const char* what() const noexcept override { return "the save was refused"; }

 private:
  TSaveRefusal refusal_;
};

}  // namespace morvane
