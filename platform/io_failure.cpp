#include "platform/io_failure.h"

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

namespace morvane {
namespace {

std::string Joined(const std::string& step, const std::string& reason) {
  return step.empty() ? reason : step + ": " + reason;
}

// The system's own text for its error number, with the number:
// "Input/output error (I/O error 5)".
std::string SystemErrorText(int systemError);

}  // namespace

std::string IoErrorText(int code) {
  switch (code) {
    case kErrFileNotFound:
      return "File not found";
    case kErrInvalidFileName:
      return "Invalid filename";
    case kErrTooManyOpenFiles:
      return "Too many open files";
    case kErrAccessDenied:
      return "File access denied";
    case kErrReadBeyondEnd:
      return "Read beyond end of file";
    case kErrDiskFull:
      return "Disk full";
    case kErrLocked:
      return "Locked by another process";
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string WithFullStop(const std::string& text) {
  if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return text;
  return text + '.';
}

TIoFailure::TIoFailure(int code, std::string step, std::string fileName)
    : TIoFailure(code, IoErrorText(code), std::move(step), std::move(fileName)) {}

TIoFailure::TIoFailure(int code, std::string reason, std::string step, std::string fileName)
    : std::runtime_error(Joined(step, reason)),
      code_(code),
      reason_(std::move(reason)),
      step_(std::move(step)),
      fileName_(std::move(fileName)) {}

TIoFailure TIoFailure::FromSystem(int systemError, std::string step, std::string fileName) {
  const int code = IoErrorCodeFromSystem(systemError);
  TIoFailure failure(code, code == kErrSystem ? SystemErrorText(systemError) : IoErrorText(code),
                     std::move(step), std::move(fileName));
  failure.systemError_ = systemError;
  return failure;
}

TIoFailure TIoFailure::WithNote(std::string note) const {
  TIoFailure failure = *this;
  failure.note_ = std::move(note);
  return failure;
}

std::string TIoFailure::UserText() const {
  std::string text = WithFullStop(what());
  if (!note_.empty()) text += " " + WithFullStop(note_);
  return text;
}

// Only errors that mean what the program's code says are mapped; EIO, for one,
// is no "File access denied", and EFBIG (over the file-size limit) no full disk.
int IoErrorCodeFromSystem(int systemError) {
  switch (systemError) {
    case ENOENT:
      return kErrFileNotFound;
    case ENAMETOOLONG:
      return kErrInvalidFileName;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kErrAccessDenied;
    case ENOSPC:
      return kErrDiskFull;
    default:
      return kErrSystem;
  }
}

namespace {

std::string SystemErrorText(int systemError) {
  std::string text;
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  auto result = ::strerror_r(systemError, buffer, sizeof buffer);
  if constexpr (std::is_same_v<decltype(result), char*>) {
    text = result;
  } else {
    text = result == 0 ? buffer : "";
  }
  if (text.empty()) text = "Unknown error";
  return text + " (I/O error " + std::to_string(systemError) + ")";
}

}  // namespace

void ThrowSystemIoFailure(int systemError, const std::string& step, const std::string& fileName) {
  throw TIoFailure::FromSystem(systemError, step, fileName);
}

}  // namespace morvane
