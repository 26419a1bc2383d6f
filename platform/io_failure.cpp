#include "platform/io_failure.h"

#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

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
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string WithFullStop(const std::string& text) {
  if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return text;
  return text + '.';
}

IoFailure::IoFailure(int code, std::string step, std::string fileName)
    : IoFailure(code, IoErrorText(code), std::move(step), std::move(fileName)) {}

IoFailure::IoFailure(int code, std::string reason, std::string step, std::string fileName)
    : std::runtime_error(Joined(step, reason)),
      code_(code),
      reason_(std::move(reason)),
      step_(std::move(step)),
      fileName_(std::move(fileName)) {}

IoFailure IoFailure::FromSystem(int systemError, std::string step, std::string fileName) {
  const int code = IoErrorCodeFromSystem(systemError);
  IoFailure failure(code, code == kErrSystem ? SystemErrorText(systemError) : IoErrorText(code),
                    std::move(step), std::move(fileName));
  failure.systemError_ = systemError;
  return failure;
}

IoFailure IoFailure::WithNote(std::string note) const {
  IoFailure failure = *this;
  failure.note_ = std::move(note);
  return failure;
}

std::string IoFailure::UserText() const {
  std::string text = WithFullStop(what());
  if (!note_.empty()) text += " " + WithFullStop(note_);
  return text;
}

// Only errors that mean what the program's code says are mapped; EIO, for one,
// is no "File access denied", and EFBIG (over the file-size limit) no full disk.
int IoErrorCodeFromSystem(int systemError) {
#ifdef _WIN32
  switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return kErrFileNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kErrInvalidFileName;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kErrTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
      return kErrAccessDenied;
    case ERROR_HANDLE_EOF:
      return kErrReadBeyondEnd;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kErrDiskFull;
    default:
      return kErrSystem;
  }
#else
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
#endif
}

namespace {

std::string SystemErrorText(int systemError) {
  std::string text;
#ifdef _WIN32
  char* buffer = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (buffer != nullptr) {
    text.assign(buffer, length);
    LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
#else
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  auto result = ::strerror_r(systemError, buffer, sizeof buffer);
  if constexpr (std::is_same_v<decltype(result), char*>) {
    text = result;
  } else {
    text = result == 0 ? buffer : "";
  }
#endif
  if (text.empty()) text = "Unknown error";
  return text + " (I/O error " + std::to_string(systemError) + ")";
}

}  // namespace

void ThrowSystemIoFailure(int systemError, const std::string& step, const std::string& fileName) {
  throw IoFailure::FromSystem(systemError, step, fileName);
}

}  // namespace morvane
