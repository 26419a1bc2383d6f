#pragma once

// The base of the platform layer, which is POSIX: people on other systems are
// served by the browser edition.
//
// A failure here is made of values (what was being done, why it failed, what
// it leaves behind); the words for a reader are made from them above the
// core, in the reader's language.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvane {

// The program's own error codes. A system error that means the same thing is
// reported under one of them; any other keeps the system's number
// (kErrSystem with SystemError()).
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrInvalidFileName = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrReadBeyondEnd = 100;
inline constexpr int kErrDiskFull = 101;
// A name that holds something other than a file the step can use (a
// directory, a device, a FIFO, a socket); the reason says what it holds.
inline constexpr int kErrNotAFile = 102;
// Another process holds the lock on a file that a change was to make (see
// TFileLock); the reason names the holder where the system tells it.
inline constexpr int kErrLocked = 103;
// The memory for a file's bytes could not be had.
inline constexpr int kErrOutOfMemory = 104;
// The code of a system error that none of the codes above means.
inline constexpr int kErrSystem = -1;

// What was being done when a file operation failed. The step names a file or
// a folder (TIoStep::name) and, for a read or write at an offset, the offset.
enum class TIoStepKind {
  kNone,                         // no step is named
  kOpening,                      // opening the file
  kReading,                      // reading the file
  kReadingAt,                    // reading the file at an offset
  kWriting,                      // writing the file (a save's checks of the file it replaces)
  kWritingAt,                    // writing the file at an offset
  kCreatingTemporary,            // creating a save's temporary file in the folder
  kWritingTemporary,             // writing the temporary file for the file
  kSettingPermissionsTemporary,  // setting the permissions of the temporary file for the file
  kFlushingTemporary,            // flushing the temporary file for the file to the disk
  kClosingTemporary,             // closing the temporary file for the file
  kPlacingTemporary,             // putting the temporary file in place of the file
  kFlushingDirectory,            // flushing the folder to the disk after a rename
  kFlushing,                     // flushing the file to the disk
  kClosing,                      // closing the file
  kLocking,                      // locking the file
  kTakingSize,                   // taking the size of the file
  kListingBlockDevices,          // listing the block devices (no name)
  kWritingStandardOutput,        // writing the standard output (no name)
};

struct TIoStep {
  TIoStepKind kind = TIoStepKind::kNone;
  // The file or folder the step concerns.
  std::string name = {};
  // The first byte of a read or write at an offset.
  std::int64_t offset = 0;
  bool operator==(const TIoStep&) const = default;
};

// What a name holds, for a kErrNotAFile failure.
enum class TFileKind {
  kRegular,
  kDirectory,
  kBlockDevice,
  kCharacterDevice,
  kFifo,
  kSocket,
  kOther,
};

// What the step needed in place of what the name holds (kErrNotAFile).
enum class TFileNeed {
  kReadable,          // a file or a block device to read
  kReplaceable,       // a regular file that a save may replace
  kDeviceOrFile,      // a block device or a file
  kSizedBlockDevice,  // a block device whose size this build can read
};

// The process that holds a lock, as far as the system tells (on Linux from
// /proc/locks and /proc/PID/comm).
struct TLockHolder {
  pid_t pid = 0;             // 0 when unknown
  std::string command = {};  // its program's name ("morvane-cli"), empty when unknown
  bool operator==(const TLockHolder&) const = default;
};

// How a wait for another process's lock ended (kErrLocked).
enum class TLockEnd {
  kAtOnce,   // no wait was allowed
  kWaited,   // the whole limit passed
  kStopped,  // a termination signal stopped the wait
};

// Why a file operation failed.
struct TIoReason {
  // The program's code, or kErrSystem.
  int code = kErrSystem;
  // The system's error number; 0 for a failure that the program found itself.
  int systemError = 0;
  // kErrNotAFile: what the name holds and what the step needed.
  TFileKind fileKind = TFileKind::kOther;
  TFileNeed need = TFileNeed::kReadable;
  // kErrLocked: who holds the lock and how the wait for it ended.
  TLockHolder holder = {};
  TLockEnd lockEnd = TLockEnd::kAtOnce;
  std::chrono::milliseconds waited{0};  // kWaited: the limit
  int signal = 0;                       // kStopped: the signal
  bool operator==(const TIoReason&) const = default;
};

// What a failure leaves behind, told after it.
enum class TIoNoteKind {
  kNone,
  // The new file (name) is in place but its folder could not be flushed: it
  // may not survive a power cut.
  kInPlaceMayNotSurvive,
  // The new image (name) is in place; the list file beside it is the old one.
  kImageInPlaceListOld,
};

struct TIoNote {
  TIoNoteKind kind = TIoNoteKind::kNone;
  std::string name = {};
  bool operator==(const TIoNote&) const = default;
};

// The one failure of every file operation: open, create, read, write, size,
// flush, close, rename. It ends the command that is running. It holds the
// step that failed, the reason and the file it concerns; what() is a short
// technical text for developers ("step 2 /x/a.fdd: code 100").
class TIoFailure : public std::runtime_error {
 public:
  // A failure under one of the program's codes.
  explicit TIoFailure(int code, TIoStep step = {}, std::string fileName = {});
  // A failure with a reason of its own (kErrNotAFile, kErrLocked).
  TIoFailure(TIoReason reason, TIoStep step, std::string fileName);
  // A system error (errno) during the step.
  static TIoFailure FromSystem(int systemError, TIoStep step, std::string fileName);

  // The program's code, or kErrSystem.
  int Code() const { return reason_.code; }
  // The system's error number; 0 for a failure that the program found itself.
  int SystemError() const { return reason_.systemError; }
  const TIoReason& Reason() const { return reason_; }
  const TIoStep& Step() const { return step_; }
  // The file the failure concerns (may be empty).
  const std::string& FileName() const { return fileName_; }
  // What the failure leaves behind.
  const TIoNote& Note() const { return note_; }
  TIoFailure WithNote(TIoNote note) const;

 private:
  TIoReason reason_;
  TIoStep step_;
  std::string fileName_;
  TIoNote note_;
};

// The program's code for a system error number, kErrSystem when none means
// the same.
int IoErrorCodeFromSystem(int systemError);

// The number the Linux kernel gives a system error, which a message shows in
// every build so that it reads the same (the WebAssembly build's C library
// numbers its errors otherwise).
int KernelErrorNumber(int systemError);

// The text as it is shown to the user: a full stop is added unless the text is
// empty or already ends in a full stop or a character of lower code.
std::string WithFullStop(const std::string& text);

[[noreturn]] void ThrowSystemIoFailure(int systemError, const TIoStep& step,
                                       const std::string& fileName);

}  // namespace morvane
