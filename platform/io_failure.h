#pragma once

#include <stdexcept>
#include <string>

namespace morvane {

// Error codes of the I/O failure. Codes the program does not name itself are
// the operating system's own error numbers.
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrInvalidFileName = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrReadBeyondEnd = 100;
inline constexpr int kErrDiskFull = 101;

// The text of an error code, without a closing full stop ("File not found",
// "I/O error 28", ...).
std::string IoErrorText(int code);

// The text as it is shown to the user: a full stop is added unless the text is
// empty or already ends in a full stop or a character of lower code.
std::string WithFullStop(const std::string& text);

// The one failure of every file operation: open, create, read, write, size,
// close, rename. It ends the command that is running.
class IoFailure : public std::runtime_error {
 public:
  explicit IoFailure(int code);
  int Code() const { return code_; }
  // The failure's text with its full stop, as the error box shows it.
  std::string UserText() const { return WithFullStop(what()); }

 private:
  int code_;
};

// Maps an operating-system error number (errno on POSIX, GetLastError on
// Windows) onto the failure's code.
int IoErrorCodeFromSystem(int systemError);

[[noreturn]] void ThrowSystemIoFailure(int systemError);

}  // namespace morvane
