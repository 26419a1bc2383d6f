/*
 * Builds the text of a failed file operation out of up to three parts: the step under way, the
 * reason and a note on what state the files were left in. IoFailureText joins them, leaving out an
 * empty step or note. IoReasonText chooses by the reason's code and passes three codes on to
 * helpers, for a wrong kind of file, a lock and a system error. The parts carry no full stop of
 * their own; it is added when they are joined.
 */
#include "texts/io_texts.h"

#include <cerrno>
#include <cstdint>

#include "platform/termination_signals.h"
#include "texts/catalog.h"

namespace morvane {
namespace {

// A step's name as it is shown: an empty name is shown as "".
std::string StepName(const std::string& name) {
  // A phrase like "opening {1}" would otherwise end in nothing and look cut off.
  return name.empty() ? std::string("\"\"") : name;
}

}  // namespace

// The words carry their article because NotAFileText sets them after "Is": "Is a directory, not a
// block device or a file".
const char* FileKindText(TFileKind kind) {
  switch (kind) {
    case TFileKind::kRegular:
      return Tr("a regular file");
    case TFileKind::kDirectory:
      return Tr("a directory");
    case TFileKind::kBlockDevice:
      return Tr("a block device");
    case TFileKind::kCharacterDevice:
      return Tr("a character device");
    case TFileKind::kFifo:
      return Tr("a FIFO");
    case TFileKind::kSocket:
      return Tr("a socket");
    case TFileKind::kOther:
      break;
  }
  return Tr("a file of no usual kind");
}

// A pid of 0 means the holder is not known and gives an empty text. With a pid but no command the
// result is "pid 812", with both "cp, pid 812".
std::string LockHolderText(const TLockHolder& holder) {
  if (holder.pid == 0) return {};
  const auto pid = static_cast<long long>(holder.pid);
  if (holder.command.empty()) return Fill(Tr("pid {1}"), {pid});
  return Fill(Tr("{1}, pid {2}"), {holder.command, pid});
}

namespace {

// What the operation needed chooses the sentence, and what the file is fills it. kSizedBlockDevice
// is the exception: the kind was right there and the size could not be had, so the kind is not
// printed.
std::string NotAFileText(const TIoReason& reason) {
  const char* kind = FileKindText(reason.fileKind);
  switch (reason.need) {
    case TFileNeed::kReadable:
      return Fill(Tr("Is {1}, not a file or a block device to read"), {kind});
    case TFileNeed::kReplaceable:
      return Fill(Tr("Is {1}, not a regular file that a save may replace"), {kind});
    case TFileNeed::kDeviceOrFile:
      return Fill(Tr("Is {1}, not a block device or a file"), {kind});
    case TFileNeed::kSizedBlockDevice:
      break;
  }
  return Tr("Is a block device whose size this build cannot read");
}

// Only whole seconds are shown as seconds, so nothing is rounded: 2000 gives "2 s", 1500 gives
// "1500 ms", and 0 gives "0 s".
std::string DurationText(std::chrono::milliseconds duration) {
  const auto count = static_cast<long long>(duration.count());
  return count % 1000 == 0 ? Fill(Tr("{1} s"), {count / 1000}) : Fill(Tr("{1} ms"), {count});
}

// Starts with who holds the lock, then wraps that text in a longer phrase when there was a wait:
// "Locked by another process (cp, pid 812); waited 5 s". The finished first part goes in as {1},
// so a translation may place it where it likes.
std::string LockedText(const TIoReason& reason) {
  const TLockHolder& holder = reason.holder;
  // The same test as in LockHolderText, made here first so that an unknown holder leaves no empty
  // brackets.
  std::string text = holder.pid == 0
                         ? std::string(Tr("Locked by another process"))
                         : Fill(Tr("Locked by another process ({1})"), {LockHolderText(holder)});
  switch (reason.lockEnd) {
    case TLockEnd::kAtOnce:
      break;
    case TLockEnd::kWaited:
      text = Fill(Tr("{1}; waited {2}"), {text, DurationText(reason.waited)});
      break;
    case TLockEnd::kStopped:
      // The signal is read only for a stopped wait, and the time waited only for one that ran out;
      // neither is shown for the other.
      text = Fill(Tr("{1}; the wait was stopped by {2}"), {text, SignalName(reason.signal)});
      break;
  }
  return text;
}

// Pairs an errno value with its untranslated phrase. The phrase is looked up by Tr when an error
// is worded, not when the table is built, so it follows the language in use at that time. Each
// phrase needs {1}, where the number goes.
struct TSystemErrorText {
  int systemError;
  const char* text;
};

// The system's errors that a file operation meets, each with its number.
const TSystemErrorText kSystemErrorTexts[] = {
    {EPERM, TrNoop("Operation not permitted (I/O error {1})")},
    {ENOENT, TrNoop("No such file or directory (I/O error {1})")},
    {EINTR, TrNoop("Interrupted system call (I/O error {1})")},
    {EIO, TrNoop("Input/output error (I/O error {1})")},
    {ENXIO, TrNoop("No such device or address (I/O error {1})")},
    {EBADF, TrNoop("Bad file descriptor (I/O error {1})")},
    {EAGAIN, TrNoop("Resource temporarily unavailable (I/O error {1})")},
    {ENOMEM, TrNoop("Cannot allocate memory (I/O error {1})")},
    {EACCES, TrNoop("Permission denied (I/O error {1})")},
    {ENOTBLK, TrNoop("Block device required (I/O error {1})")},
    {EBUSY, TrNoop("Device or resource busy (I/O error {1})")},
    {EEXIST, TrNoop("File exists (I/O error {1})")},
    {EXDEV, TrNoop("Invalid cross-device link (I/O error {1})")},
    {ENODEV, TrNoop("No such device (I/O error {1})")},
    {ENOTDIR, TrNoop("Not a directory (I/O error {1})")},
    {EISDIR, TrNoop("Is a directory (I/O error {1})")},
    {EINVAL, TrNoop("Invalid argument (I/O error {1})")},
    {ENFILE, TrNoop("Too many open files in system (I/O error {1})")},
    {EMFILE, TrNoop("Too many open files (I/O error {1})")},
    {ENOTTY, TrNoop("Inappropriate ioctl for device (I/O error {1})")},
    {ETXTBSY, TrNoop("Text file busy (I/O error {1})")},
    {EFBIG, TrNoop("File too large (I/O error {1})")},
    {ENOSPC, TrNoop("No space left on device (I/O error {1})")},
    {ESPIPE, TrNoop("Illegal seek (I/O error {1})")},
    {EROFS, TrNoop("Read-only file system (I/O error {1})")},
    {EMLINK, TrNoop("Too many links (I/O error {1})")},
    {EPIPE, TrNoop("Broken pipe (I/O error {1})")},
    {ENAMETOOLONG, TrNoop("File name too long (I/O error {1})")},
    {ENOLCK, TrNoop("No locks available (I/O error {1})")},
    {ENOSYS, TrNoop("Function not implemented (I/O error {1})")},
    {ENOTEMPTY, TrNoop("Directory not empty (I/O error {1})")},
    {ELOOP, TrNoop("Too many levels of symbolic links (I/O error {1})")},
    {EOVERFLOW, TrNoop("Value too large for defined data type (I/O error {1})")},
    {EOPNOTSUPP, TrNoop("Operation not supported (I/O error {1})")},
    {ENETDOWN, TrNoop("Network is down (I/O error {1})")},
    {ENETUNREACH, TrNoop("Network is unreachable (I/O error {1})")},
    {ETIMEDOUT, TrNoop("Connection timed out (I/O error {1})")},
    {ESTALE, TrNoop("Stale file handle (I/O error {1})")},
    {EDQUOT, TrNoop("Disk quota exceeded (I/O error {1})")},
    {ENOMEDIUM, TrNoop("No medium found (I/O error {1})")},
    {ECANCELED, TrNoop("Operation canceled (I/O error {1})")},
};

}  // namespace

// The phrases start in lower case and have no full stop, as a colon and the reason follow them.
// kNone gives an empty text, which tells IoFailureText to leave out the colon too.
std::string IoStepText(const TIoStep& step) {
  const std::string name = StepName(step.name);
  switch (step.kind) {
    case TIoStepKind::kNone:
      return {};
    case TIoStepKind::kOpening:
      return Fill(Tr("opening {1}"), {name});
    case TIoStepKind::kReading:
      return Fill(Tr("reading {1}"), {name});
    // The kind decides whether a position is shown, not the offset's value: a failure at the very
    // start reads "at byte 0".
    case TIoStepKind::kReadingAt:
      return Fill(Tr("reading {1} at byte {2}"), {name, static_cast<long long>(step.offset)});
    case TIoStepKind::kWriting:
      return Fill(Tr("writing {1}"), {name});
    case TIoStepKind::kWritingAt:
      return Fill(Tr("writing {1} at byte {2}"), {name, static_cast<long long>(step.offset)});
    // For the steps on a temporary file the name is that of the directory or the file it is made
    // for, never the temporary file's own.
    case TIoStepKind::kCreatingTemporary:
      return Fill(Tr("creating the temporary file in {1}"), {name});
    case TIoStepKind::kWritingTemporary:
      return Fill(Tr("writing the temporary file for {1}"), {name});
    case TIoStepKind::kSettingPermissionsTemporary:
      return Fill(Tr("setting the permissions of the temporary file for {1}"), {name});
    case TIoStepKind::kFlushingTemporary:
      return Fill(Tr("flushing the temporary file for {1}"), {name});
    case TIoStepKind::kClosingTemporary:
      return Fill(Tr("closing the temporary file for {1}"), {name});
    case TIoStepKind::kPlacingTemporary:
      return Fill(Tr("putting the temporary file in place of {1}"), {name});
    case TIoStepKind::kFlushingDirectory:
      return Fill(Tr("flushing the directory {1}"), {name});
    case TIoStepKind::kFlushing:
      return Fill(Tr("flushing {1}"), {name});
    case TIoStepKind::kClosing:
      return Fill(Tr("closing {1}"), {name});
    case TIoStepKind::kLocking:
      return Fill(Tr("locking {1}"), {name});
    case TIoStepKind::kTakingSize:
      return Fill(Tr("taking the size of {1}"), {name});
    // This step and the next concern no single file, so the name is ignored.
    case TIoStepKind::kListingBlockDevices:
      return Tr("listing the block devices");
    case TIoStepKind::kWritingStandardOutput:
      return Tr("writing the standard output");
  }
  return {};
}

// The table is searched with the value as given, since its rows use this platform's errno
// constants; the number printed comes from KernelErrorNumber and may differ. Searching by the
// printed number could pick the wrong row.
std::string SystemErrorText(int systemError) {
  const int number = KernelErrorNumber(systemError);
  for (const TSystemErrorText& known : kSystemErrorTexts) {
    if (known.systemError == systemError) return Fill(Tr(known.text), {number});
  }
  // An error without a row still shows its number, so it can be looked up.
  return Fill(Tr("System error {1}"), {number});
}

// The code decides which other fields count: the file's kind and the need for kErrNotAFile, the
// holder and the wait for kErrLocked, systemError for kErrSystem. The rest need the code alone.
std::string IoReasonText(const TIoReason& reason) {
  switch (reason.code) {
    case kErrFileNotFound:
      return Tr("File not found");
    case kErrInvalidFileName:
      return Tr("Invalid filename");
    case kErrTooManyOpenFiles:
      return Tr("Too many open files");
    case kErrAccessDenied:
      return Tr("File access denied");
    case kErrReadBeyondEnd:
      return Tr("Read beyond end of file");
    case kErrDiskFull:
      return Tr("Disk full");
    case kErrNotAFile:
      return NotAFileText(reason);
    case kErrLocked:
      return LockedText(reason);
    case kErrOutOfMemory:
      return Tr("Not enough memory for its bytes");
    case kErrSystem:
      return SystemErrorText(reason.systemError);
    // The codes are plain numbers, so one without a case is printed as it is and the reason does
    // not come out empty.
    default:
      return Fill(Tr("I/O error {1}"), {reason.code});
  }
}

// Both notes say that the new file is already in place although the operation failed, so the
// reader does not take the old one to be still there.
std::string IoNoteText(const TIoNote& note) {
  switch (note.kind) {
    case TIoNoteKind::kNone:
      return {};
    case TIoNoteKind::kInPlaceMayNotSurvive:
      return Fill(Tr("The new {1} is in place, but may not survive a power cut"), {note.name});
    case TIoNoteKind::kImageInPlaceListOld:
      return Fill(Tr("The new image {1} is in place; the list file beside it is not the new one"),
                  {note.name});
  }
  return {};
}

// The step "opening card.hdd" and the reason "File not found" give "opening card.hdd: File not
// found."
std::string IoFailureText(const TIoFailure& failure) {
  const std::string step = IoStepText(failure.Step());
  const std::string reason = IoReasonText(failure.Reason());
  // Without a step the reason stands alone, with no leading colon. The context given to TrP tells
  // translators what the bare "{1}: {2}" joins.
  std::string text = WithFullStop(
      step.empty() ? reason : Fill(TrP("step and reason", "{1}: {2}"), {step, reason}));
  const std::string note = IoNoteText(failure.Note());
  // The note is a sentence of its own with its own full stop; the test keeps a stray space and
  // stop off the end when there is none.
  if (!note.empty()) text += " " + WithFullStop(note);
  return text;
}

}  // namespace morvane
