#include "platform/io_failure.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace morvane {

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

IoFailure::IoFailure(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

int IoErrorCodeFromSystem(int systemError) {
#ifdef _WIN32
  switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
      return kErrFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kErrInvalidFileName;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kErrTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return kErrAccessDenied;
    case ERROR_HANDLE_EOF:
      return kErrReadBeyondEnd;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kErrDiskFull;
    default:
      return systemError;
  }
#else
  switch (systemError) {
    case ENOENT:
      return kErrFileNotFound;
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case ELOOP:
      return kErrInvalidFileName;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    default:
      return systemError;
  }
#endif
}

void ThrowSystemIoFailure(int systemError) {
  throw IoFailure(IoErrorCodeFromSystem(systemError));
}

}  // namespace morvane
