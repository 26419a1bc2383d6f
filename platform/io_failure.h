#pragma once

// The base of the platform layer, which is POSIX: people on other systems are
// served by the browser edition.

#include <stdexcept>
#include <string>

namespace morvane {

// The program's own error codes. A system error that means the same thing is
// reported under one of them; any other keeps the system's own text and
// number ("Input/output error (I/O error 5)").
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrInvalidFileName = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrReadBeyondEnd = 100;
inline constexpr int kErrDiskFull = 101;
// A name that holds something other than a file the step can use (a
// directory, a device, a FIFO, a socket); the failure's reason says what.
inline constexpr int kErrNotAFile = 102;
// Another process holds the lock on a file that a change was to make (see
// TFileLock); the reason names the holder where the system tells it.
inline constexpr int kErrLocked = 103;
// The code of a system error that none of the codes above means.
inline constexpr int kErrSystem = -1;

// The text of one of the program's codes, without a closing full stop
// ("File not found", "I/O error 28" for a code it does not name).
std::string IoErrorText(int code);

// The text as it is shown to the user: a full stop is added unless the text is
// empty or already ends in a full stop or a character of lower code.
std::string WithFullStop(const std::string& text);

// The one failure of every file operation: open, create, read, write, size,
// flush, close, rename. It ends the command that is running. It names the
// step that failed, which names the file ("reading /x/a.fdd"), and the reason
// ("Read beyond end of file"); what() is "step: reason".
class TIoFailure : public std::runtime_error {
 public:
  // A failure under one of the program's codes, with that code's text.
  explicit TIoFailure(int code, std::string step = {}, std::string fileName = {});
  // A failure with a reason of its own (kErrNotAFile: "Is a FIFO").
  TIoFailure(int code, std::string reason, std::string step, std::string fileName);
  // A system error (errno) during the step.
  static TIoFailure FromSystem(int systemError, std::string step, std::string fileName);

  // The program's code, or kErrSystem.
  int Code() const { return code_; }
  // The system's error number; 0 for a failure that the program found itself.
  int SystemError() const { return systemError_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Step() const { return step_; }
  // The file the failure concerns (may be empty).
  const std::string& FileName() const { return fileName_; }
  // A sentence that tells what the failure leaves behind, shown after it.
  const std::string& Note() const { return note_; }
  TIoFailure WithNote(std::string note) const;

  // "step: reason." and the note, as the user is shown the failure.
  std::string UserText() const;

 private:
  int code_;
  int systemError_ = 0;
  std::string reason_;
  std::string step_;
  std::string fileName_;
  std::string note_;
};

// The program's code for a system error number, kErrSystem when none means
// the same.
int IoErrorCodeFromSystem(int systemError);

[[noreturn]] void ThrowSystemIoFailure(int systemError, const std::string& step,
                                       const std::string& fileName);

}  // namespace morvane
