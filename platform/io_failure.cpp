#include "platform/io_failure.h"

#include <cerrno>
#include <utility>

namespace morvane {
namespace {

// The developers' text of a failure: "step 2 /x/a.fdd: code 100", the step
// by its number.
std::string TechnicalText(const TIoReason& reason, const TIoStep& step) {
  std::string text = "step " + std::to_string(static_cast<int>(step.kind));
  if (!step.name.empty()) text += " " + step.name;
  if (step.kind == TIoStepKind::kReadingAt || step.kind == TIoStepKind::kWritingAt) {
    text += " at " + std::to_string(step.offset);
  }
  text += ": code " + std::to_string(reason.code);
  if (reason.systemError != 0) text += ", errno " + std::to_string(reason.systemError);
  return text;
}

}  // namespace

// The comparison is by character code: ")" is 41 and "." is 46, so "(I/O error 5)" stays as it is,
// while "Disk full" gains a stop. The unsigned cast makes bytes above 127 count as high, not
// negative.
std::string WithFullStop(const std::string& text) {
  if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return text;
  return text + '.';
}

TIoFailure::TIoFailure(int code, TIoStep step, std::string fileName)
    : TIoFailure(TIoReason{.code = code}, std::move(step), std::move(fileName)) {}

TIoFailure::TIoFailure(TIoReason reason, TIoStep step, std::string fileName)
    : std::runtime_error(TechnicalText(reason, step)),
      reason_(std::move(reason)),
      step_(std::move(step)),
      fileName_(std::move(fileName)) {}

TIoFailure TIoFailure::FromSystem(int systemError, TIoStep step, std::string fileName) {
  return TIoFailure(
      TIoReason{.code = IoErrorCodeFromSystem(systemError), .systemError = systemError},
      std::move(step), std::move(fileName));
}

TIoFailure TIoFailure::WithNote(TIoNote note) const {
  TIoFailure failure = *this;
  failure.note_ = std::move(note);
  return failure;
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
    {EDQUOT, 122},      {ENOMEDIUM, 123}, {ECANCELED, 125}, {ENETDOWN, 100},  {ENETUNREACH, 101},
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

}  // namespace

int KernelErrorNumber(int systemError) {
  for (const TErrorNumber& number : kKernelErrorNumbers) {
    if (number.library == systemError) return number.kernel;
  }
  return systemError;
}

void ThrowSystemIoFailure(int systemError, const TIoStep& step, const std::string& fileName) {
  throw TIoFailure::FromSystem(systemError, step, fileName);
}

}  // namespace morvane
