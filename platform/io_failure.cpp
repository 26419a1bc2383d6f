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

// The numbers the kernel gives the errors. The WebAssembly build's C library
// numbers its errors otherwise (EROFS is 69 there, EFBIG 22); a message shows
// the kernel's numbers in every build, so that it reads the same.
struct TErrorNumber {
  int library;
  int kernel;
};
constexpr TErrorNumber kKernelErrorNumbers[] = {
    {EPERM, 1},         {ENOENT, 2},      {ESRCH, 3},       {EINTR, 4},       {EIO, 5},
    {ENXIO, 6},         {E2BIG, 7},       {ENOEXEC, 8},     {EBADF, 9},       {ECHILD, 10},
    {EAGAIN, 11},       {ENOMEM, 12},     {EACCES, 13},     {EFAULT, 14},     {ENOTBLK, 15},
    {EBUSY, 16},        {EEXIST, 17},     {EXDEV, 18},      {ENODEV, 19},     {ENOTDIR, 20},
    {EISDIR, 21},       {EINVAL, 22},     {ENFILE, 23},     {EMFILE, 24},     {ENOTTY, 25},
    {ETXTBSY, 26},      {EFBIG, 27},      {ENOSPC, 28},     {ESPIPE, 29},     {EROFS, 30},
    {EMLINK, 31},       {EPIPE, 32},      {EDOM, 33},       {ERANGE, 34},     {EDEADLK, 35},
    {ENAMETOOLONG, 36}, {ENOLCK, 37},     {ENOSYS, 38},     {ENOTEMPTY, 39},  {ELOOP, 40},
    {EOVERFLOW, 75},    {EILSEQ, 84},     {EOPNOTSUPP, 95}, {ETIMEDOUT, 110}, {ESTALE, 116},
    {EDQUOT, 122},      {ENOMEDIUM, 123}, {ECANCELED, 125},
};

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// On Linux itself the library's numbers are the kernel's: the table is right.
constexpr bool KernelNumbersAreTheLibrarys() {
  for (const TErrorNumber& number : kKernelErrorNumbers) {
    if (number.library != number.kernel) return false;
  }
  return true;
}
static_assert(KernelNumbersAreTheLibrarys(), "an error number of the table is not Linux's");
#endif

int KernelErrorNumber(int systemError) {
  for (const TErrorNumber& number : kKernelErrorNumbers) {
    if (number.library == systemError) return number.kernel;
  }
  return systemError;
}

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
  return text + " (I/O error " + std::to_string(KernelErrorNumber(systemError)) + ")";
}

}  // namespace

void ThrowSystemIoFailure(int systemError, const std::string& step, const std::string& fileName) {
  throw TIoFailure::FromSystem(systemError, step, fileName);
}

}  // namespace morvane
