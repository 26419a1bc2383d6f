/*
 * Reads files and block devices, and replaces a file's content through a temporary file beside it,
 * on Windows and POSIX. ByteReader fills whole blocks or throws. OutputFile checks the final name,
 * creates the temporary file and collects the writes; Commit then flushes it and renames it over
 * the target. Without a successful rename, the destructor removes the temporary file and the old
 * target stays as it was. Each temporary name is entered in the TemporaryFiles registry before the
 * file exists, and failures carry a text of the step they happened in.
 */
#include "platform/byte_file.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

#include "platform/file_names.h"
#include "platform/temporary_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#ifdef __linux__
#include <linux/fs.h>
#endif
#endif

namespace morvane {
namespace {

// Marks a handle that was never opened or is already closed. Close and Commit store it before they
// close, so that the destructors do not close the same handle again.
constexpr std::intptr_t kNoHandle = -1;

// The step texts below tell a failure what was being done; they name the file the user chose
// rather than the temporary one.
std::string OpeningStep(const std::string& name) {
  return "opening " + name;
}
std::string ReadingStep(const std::string& name) {
  return "reading " + name;
}
std::string ReplacingStep(const std::string& name) {
  return "writing " + name;
}
std::string CreatingStep(const std::string& directory) {
  return "creating the temporary file in " + directory;
}
std::string WritingStep(const std::string& name) {
  return "writing the temporary file for " + name;
}

// The directory of a full name, "." when the name has none, for the calls
// that open or examine the directory itself.
std::string DirectoryOf(const std::string& fullName) {
  std::string directory = ExtractFileDir(fullName);
  return directory.empty() ? std::string(".") : directory;
}

// A name beside the final one that no other save picks at the same time.
std::string TemporaryNameFor(const std::string& target) {
  // The counter separates saves within this process and the random seed separates processes. The
  // multiplier is odd, so different counter values give different tags until the counter wraps.
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  unsigned tag = seed ^ (counter.fetch_add(1) * 2654435761u);
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  // Digits come out lowest first: a tag of 37 gives "110000". Six digits cannot hold every 32-bit
  // tag, so two names may still coincide; the callers create the name exclusively and try another
  // one.
  for (int i = 0; i < 6; ++i, tag /= 36) suffix += kDigits[tag % 36];
  // The name stays short, so that a final name near the length limit still
  // leaves room for its temporary file.
  return ExtractFileDir(target) + ".morvane-" + suffix + ".tmp";
}

// Calls step with consecutive parts of the block that together come to count
// bytes.
template <typename Step>
void ForEachPart(std::int64_t count, std::span<std::byte> block, Step step) {
  // A count of 2.5 MiB with a block of 1 MiB gives parts of 1, 1 and 0.5 MiB. A count of zero or
  // less never calls step. The block must not be empty for a positive count, because parts of size
  // 0 would never bring the count down.
  while (count > 0) {
    auto part = static_cast<std::size_t>(std::min(count, static_cast<std::int64_t>(block.size())));
    step(block.first(part));
    count -= static_cast<std::int64_t>(part);
  }
}

#ifdef _WIN32

std::wstring Wide(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of 0, so the empty name is answered here. The first call
  // below only measures; as the length is passed explicitly, no terminator is counted.
  if (utf8.empty()) return {};
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void ThrowLastError(const std::string& step, const std::string& name) {
  ThrowSystemIoFailure(static_cast<int>(GetLastError()), step, name);
}

// Reports the result instead of throwing, so that destructors can ignore it while Close and Commit
// turn it into a failure.
bool CloseQuietly(std::intptr_t handle) {
  return CloseHandle(AsHandle(handle)) != 0;
}

#else

// Reads errno as it stands, so nothing that may change errno should come between the failing call
// and this one.
[[noreturn]] void ThrowErrno(const std::string& step, const std::string& name) {
  ThrowSystemIoFailure(errno, step, name);
}

bool CloseQuietly(std::intptr_t handle) {
  return ::close(static_cast<int>(handle)) == 0;
}

int Fd(std::intptr_t handle) {
  return static_cast<int>(handle);
}

// Everything else is refused: a directory, FIFO, socket or character device has no fixed content
// to read.
bool IsReadableKind(mode_t mode) {
  return S_ISREG(mode) || S_ISBLK(mode);
}

IoFailure NotReadable(mode_t mode, const std::string& name) {
  return IoFailure(kErrNotAFile,
                   "Is " + FileKindText(mode) + ", not a file or a block device to read",
                   OpeningStep(name), name);
}

#endif

}  // namespace

// ---------------------------------------------------------------- ByteReader

#ifdef _WIN32

ByteReader::ByteReader(const std::string& fullName) : fullName_(fullName), handle_(kNoHandle) {
  if (fullName.empty()) throw IoFailure(kErrInvalidFileName, OpeningStep("\"\""), fullName);
  // Asked first for the sake of the message: CreateFileW would refuse a directory with a plain
  // access error.
  DWORD attributes = GetFileAttributesW(Wide(fullName).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw IoFailure(kErrNotAFile, "Is a directory, not a file to read", OpeningStep(fullName),
                    fullName);
  }
  // Sharing for reading only keeps others from opening the file for writing while it is being
  // read.
  HANDLE handle = CreateFileW(Wide(fullName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError(OpeningStep(fullName), fullName);
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

std::int64_t ByteReader::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(handle_), &size))
    ThrowLastError("taking the size of " + fullName_, fullName_);
  return size.QuadPart;
}

void ByteReader::ReadExact(std::span<std::byte> block) {
  while (!block.empty()) {
    DWORD done = 0;
    if (!ReadFile(AsHandle(handle_), block.data(), static_cast<DWORD>(block.size()), &done,
                  nullptr))
      ThrowLastError(ReadingStep(fullName_), fullName_);
    // A successful read of no bytes means the end of the file. The block must be filled
    // completely, so this is a failure, and the bytes read before it stay in the block.
    if (done == 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(done);
  }
}

void ByteReader::ReadAt(std::int64_t offset, std::span<std::byte> block) {
  if (offset < 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
  while (!block.empty()) {
    // The structure carries the position in two 32-bit halves: offset 0x100000005 becomes
    // OffsetHigh 1 and Offset 5.
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    // With an explicit position, ReadFile may report the end of the file as an error. That one is
    // let through, so that the test for no bytes below gives the same failure as ReadExact.
    if (!ReadFile(AsHandle(handle_), block.data(), static_cast<DWORD>(block.size()), &done,
                  &position) &&
        GetLastError() != ERROR_HANDLE_EOF)
      ThrowLastError(ReadingStep(fullName_), fullName_);
    if (done == 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(done);
    offset += done;
  }
}

#else

ByteReader::ByteReader(const std::string& fullName) : fullName_(fullName), handle_(kNoHandle) {
  if (fullName.empty()) throw IoFailure(kErrInvalidFileName, OpeningStep("\"\""), fullName);
  // The kind is checked before the file is opened, so that a FIFO is never
  // waited on and a device with side effects on open is never opened.
  struct stat status;
  if (::stat(fullName.c_str(), &status) != 0) ThrowErrno(OpeningStep(fullName), fullName);
  if (!IsReadableKind(status.st_mode)) throw NotReadable(status.st_mode, fullName);
  int fd;
  do {
    // O_NONBLOCK makes the open return at once even if the name has become a FIFO since the check
    // above.
    fd = ::open(fullName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(OpeningStep(fullName), fullName);
  handle_ = fd;
  // The name may have been given to something else in between.
  if (::fstat(fd, &status) != 0) ThrowErrno(OpeningStep(fullName), fullName);
  if (!IsReadableKind(status.st_mode)) throw NotReadable(status.st_mode, fullName);
  // The flag was needed for the opening alone; it is taken off so that later reads wait for their
  // data as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    ThrowErrno(OpeningStep(fullName), fullName);
}

std::int64_t ByteReader::Size() const {
  const std::string step = "taking the size of " + fullName_;
  struct stat status;
  if (::fstat(Fd(handle_), &status) != 0) ThrowErrno(step, fullName_);
#ifdef BLKGETSIZE64
  // stat gives a block device the size 0; its capacity is asked for.
  if (S_ISBLK(status.st_mode)) {
    std::uint64_t bytes = 0;
    if (::ioctl(Fd(handle_), BLKGETSIZE64, &bytes) != 0) ThrowErrno(step, fullName_);
    return static_cast<std::int64_t>(bytes);
  }
#endif
  return static_cast<std::int64_t>(status.st_size);
}

void ByteReader::ReadExact(std::span<std::byte> block) {
  while (!block.empty()) {
    // A read may return fewer bytes than asked for, so the loop goes on with the rest. An
    // interrupted read moved nothing and is repeated with the same block.
    ssize_t done = ::read(Fd(handle_), block.data(), block.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(ReadingStep(fullName_), fullName_);
    }
    if (done == 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(static_cast<std::size_t>(done));
  }
}

void ByteReader::ReadAt(std::int64_t offset, std::span<std::byte> block) {
  if (offset < 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
  while (!block.empty()) {
    // pread leaves the file position alone, so a following ReadExact continues where the last
    // ReadExact ended.
    ssize_t done = ::pread(Fd(handle_), block.data(), block.size(), static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(ReadingStep(fullName_), fullName_);
    }
    if (done == 0) throw IoFailure(kErrReadBeyondEnd, ReadingStep(fullName_), fullName_);
    block = block.subspan(static_cast<std::size_t>(done));
    // The offset moves together with the block, so a short read continues at the next unread byte.
    offset += done;
  }
}

#endif

// A failed close is ignored here because a destructor must not throw; a caller that wants to know
// calls Close first.
ByteReader::~ByteReader() {
  if (handle_ != kNoHandle) CloseQuietly(handle_);
}

// Reads and drops the bytes instead of seeking, so that skipping past the end fails just as a read
// does. A count of zero or less gives an empty block and reads nothing.
void ByteReader::Skip(std::int64_t count) {
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kCopyBlockSize)));
  ForEachPart(count, block, [&](std::span<std::byte> part) { ReadExact(part); });
}

// The field is cleared before the close, so that a failure here does not make the destructor close
// the handle a second time. Call it at most once, as it does not test for kNoHandle.
void ByteReader::Close() {
  std::intptr_t handle = handle_;
  handle_ = kNoHandle;
  if (!CloseQuietly(handle)) {
#ifdef _WIN32
    ThrowLastError("closing " + fullName_, fullName_);
#else
    ThrowErrno("closing " + fullName_, fullName_);
#endif
  }
}

// -------------------------------------------------------- output names

#ifdef _WIN32

std::string OutputTarget(const std::string& finalName) {
  return finalName;
}

// Returns the problem rather than throwing it, so that a name can be examined without starting a
// save; the OutputFile constructor throws what it gets. A name that does not exist yet is no
// problem.
std::optional<IoFailure> OutputProblem(const std::string& finalName) {
  if (finalName.empty()) return IoFailure(kErrInvalidFileName, ReplacingStep("\"\""), finalName);
  DWORD attributes = GetFileAttributesW(Wide(finalName).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return IoFailure(kErrNotAFile, "Is a directory, not a regular file that a save may replace",
                     ReplacingStep(finalName), finalName);
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return IoFailure(kErrAccessDenied, ReplacingStep(finalName), finalName);
  }
  return std::nullopt;
}

// Two names are the same file when volume and file index agree, whatever the spelling. If either
// cannot be opened or examined, the answer is false.
bool SameFile(const std::string& first, const std::string& second) {
  auto identity = [](const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    // An access of 0 is enough to query the attributes, and the backup flag lets directories be
    // opened as well.
    HANDLE handle = CreateFileW(Wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return identity(first, a) && identity(second, b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

#else

// Follows symbolic links to the name that the save really replaces: a rename onto the link would
// replace the link and leave the file behind it unchanged. A link to a missing file gives that
// missing name, which the save then creates.
std::string OutputTarget(const std::string& finalName) {
  std::string name = finalName;
  // As many links as the system itself follows; a longer chain fails later
  // with ELOOP when the name is examined.
  for (int link = 0; link < 40; ++link) {
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    // Some links report a size of 0, so the buffer gets 256 bytes on top. readlink writes no
    // terminator, and the resize below cuts the text to its true length.
    std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 256, '\0');
    ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length < 0) return name;
    target.resize(static_cast<std::size_t>(length));
    // A relative target counts from the link's own directory: "/a/link" pointing to "b" leads to
    // "/a/b".
    name = target.starts_with('/') ? target : ExtractFileDir(name) + target;
  }
  return name;
}

// Checks the target behind any links but reports under the name the caller gave. A missing target
// is accepted; its directory is then examined, because the temporary file is created there even
// when the target exists.
std::optional<IoFailure> OutputProblem(const std::string& finalName) {
  if (finalName.empty()) return IoFailure(kErrInvalidFileName, ReplacingStep("\"\""), finalName);
  const std::string target = OutputTarget(finalName);
  const std::string step = ReplacingStep(finalName);
  struct stat status;
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      return IoFailure(
          kErrNotAFile,
          "Is " + FileKindText(status.st_mode) + ", not a regular file that a save may replace",
          step, finalName);
    }
    // As a shell redirect would: the super-user may replace a read-only file,
    // anyone else may not.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return IoFailure::FromSystem(errno, step, finalName);
    }
  } else if (errno != ENOENT) {
    return IoFailure::FromSystem(errno, step, finalName);
  }
  const std::string directory = DirectoryOf(target);
  const std::string createStep = CreatingStep(directory);
  if (::stat(directory.c_str(), &status) != 0) {
    return IoFailure::FromSystem(errno, createStep, finalName);
  }
  if (!S_ISDIR(status.st_mode)) return IoFailure::FromSystem(ENOTDIR, createStep, finalName);
  // Making and renaming an entry needs both write and search permission on the directory, whatever
  // the file's own mode.
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return IoFailure::FromSystem(errno, createStep, finalName);
  }
  // An unnamed temporary file does not need the final name until the end:
  // a name too long for the directory is found here, before anything is made.
  const long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 when there is no limit or it cannot be told; the length is then not judged
  // here.
  if (nameMax > 0 && ExtractFileName(target).size() > static_cast<std::size_t>(nameMax)) {
    return IoFailure::FromSystem(ENAMETOOLONG, step, finalName);
  }
  return std::nullopt;
}

// Device and inode together identify a file, so hard links and symbolic links to it compare as
// equal. If either name cannot be examined, the answer is false.
bool SameFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

// ---------------------------------------------------------------- OutputFile

OutputFile::OutputFile(const std::string& finalName, TTemporaryFile preferred)
    : finalName_(finalName), handle_(kNoHandle) {
  // Nothing has been registered or created at this point, so a refused name needs no cleaning up.
  if (std::optional<IoFailure> problem = OutputProblem(finalName)) throw *problem;
  target_ = OutputTarget(finalName);
  directory_ = DirectoryOf(target_);
  registryEntry_ = TemporaryFiles::Register(finalName_.c_str());
  try {
#ifdef _WIN32
    (void)preferred;
    CreateNamed();
#else
    struct stat status;
    if (::stat(target_.c_str(), &status) == 0) {
      targetExisted_ = true;
      // Keeps the permission bits together with the set-user-ID, set-group-ID and sticky bits; the
      // file type is dropped.
      targetMode_ = status.st_mode & 07777;
      targetOwner_ = status.st_uid;
      targetGroup_ = status.st_gid;
    }
#ifdef O_TMPFILE
    // An unnamed file vanishes with its last descriptor, so even a killed process leaves nothing
    // behind in the directory.
    if (preferred == TTemporaryFile::kUnnamed) {
      // The mode 0666 lets the umask and default ACLs give the file the
      // permissions of any new file.
      int fd;
      do {
        fd = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) {
        handle_ = fd;
      } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // EOPNOTSUPP, EISDIR (a kernel without O_TMPFILE) and EINVAL: the
        // file system has no unnamed files; anything else is a real failure.
        ThrowErrno(CreatingStep(directory_), finalName_);
      }
    }
#endif
    // Reached without a handle when a named file was asked for or the system offers no unnamed
    // ones.
    if (handle_ == kNoHandle) CreateNamed();
#endif
    KeepModeAndOwner();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the handle, the file
    // and the registry entry are released here.
    Discard();
    throw;
  }
}

// After a complete Commit there is no handle or temporary name left to release. Otherwise this
// drops the unfinished file, and a target not yet replaced keeps its old content.
OutputFile::~OutputFile() {
  Discard();
}

// Tries up to 100 names and moves on only when the name is already taken; any other error ends the
// save at once. Setting handle_ is what ends the loop.
void OutputFile::CreateNamed() {
  for (unsigned attempt = 0; handle_ == kNoHandle; ++attempt) {
    if (attempt == 100) throw IoFailure(kErrAccessDenied, CreatingStep(directory_), finalName_);
    std::string name = TemporaryNameFor(target_);
    // Registered before it exists, so that a signal in between removes it.
    TemporaryFiles::SetTemporaryName(registryEntry_, name.c_str());
#ifdef _WIN32
    // CREATE_NEW never opens an existing file, and the share mode of 0 keeps others out until the
    // handle is closed.
    HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(handle);
      // Stored only once the file is ours, because Discard deletes whatever this field names.
      temporaryName_ = name;
      continue;
    }
    TemporaryFiles::SetTemporaryName(registryEntry_, "");
    if (GetLastError() != ERROR_FILE_EXISTS) ThrowLastError(CreatingStep(directory_), finalName_);
#else
    int fd;
    do {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      handle_ = fd;
      temporaryName_ = name;
      continue;
    }
    // Saved before the registry call, which could change errno. The name is then withdrawn from
    // the registry, since a file that already has it belongs to someone else.
    const int error = errno;
    TemporaryFiles::SetTemporaryName(registryEntry_, "");
    if (error != EEXIST) ThrowSystemIoFailure(error, CreatingStep(directory_), finalName_);
#endif
  }
}

void OutputFile::KeepModeAndOwner() {
#ifndef _WIN32
  // A new file has no earlier owner or mode to keep and stays with the permissions it was created
  // with.
  if (!targetExisted_) return;
  const int fd = Fd(handle_);
  // Owner and group are kept where the program may set them (the super-user,
  // or a group the user belongs to); otherwise the new file is the user's.
  if (::fchown(fd, targetOwner_, targetGroup_) != 0) {
    // An owner of -1 means "leave unchanged", so this second try sets the group alone. Its failure
    // is accepted.
    [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), targetGroup_);
  }
  // After fchown, which may clear the set-user-ID and set-group-ID bits.
  if (::fchmod(fd, static_cast<mode_t>(targetMode_)) != 0) {
    ThrowErrno("setting the permissions of the temporary file for " + finalName_, finalName_);
  }
#endif
}

void OutputFile::Write(std::span<const std::byte> block) {
  // The system may take only part of a block, so the rest is offered again. written_ grows with
  // each accepted part and so counts real progress even when a later part fails.
  while (!block.empty()) {
#ifdef _WIN32
    DWORD done = 0;
    if (!WriteFile(AsHandle(handle_), block.data(), static_cast<DWORD>(block.size()), &done,
                   nullptr))
      ThrowLastError(WritingStep(finalName_), finalName_);
#else
    ssize_t done = ::write(Fd(handle_), block.data(), block.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(WritingStep(finalName_), finalName_);
    }
#endif
    // A write that moves nothing will never complete.
    if (done == 0) throw IoFailure(kErrDiskFull, WritingStep(finalName_), finalName_);
    block = block.subspan(static_cast<std::size_t>(done));
    written_ += static_cast<std::int64_t>(done);
  }
}

void OutputFile::Fill(std::byte value, std::int64_t count) {
  // A small block, reused for each part: fills are short next to the copies.
  constexpr std::int64_t kFillBlockSize = 64 * 1024;
  // Filling 150000 bytes writes parts of 65536, 65536 and 18928 from this one block. A count of
  // zero or less writes nothing.
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kFillBlockSize)), value);
  ForEachPart(count, block, [&](std::span<std::byte> part) { Write(part); });
}

void OutputFile::Commit() {
  // The order is flush, close, rename, and on POSIX a flush of the directory. A failure before the
  // rename leaves the old file in place and the temporary one for Discard to remove.
  const std::string flushStep = "flushing the temporary file for " + finalName_;
  const std::string placeStep = "putting the temporary file in place of " + finalName_;
#ifdef _WIN32
  if (!FlushFileBuffers(AsHandle(handle_))) ThrowLastError(flushStep, finalName_);
  std::intptr_t handle = handle_;
  handle_ = kNoHandle;
  // The file must be closed before the move, because its handle was opened without any sharing.
  if (!CloseQuietly(handle))
    ThrowLastError("closing the temporary file for " + finalName_, finalName_);
  if (!MoveFileExW(Wide(temporaryName_).c_str(), Wide(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ThrowLastError(placeStep, finalName_);
  temporaryName_.clear();
  TemporaryFiles::Unregister(registryEntry_);
  registryEntry_ = -1;
#else
  // The content reaches the disk before the name does: a power cut after the
  // rename finds the new file whole, never an empty one.
  if (::fsync(Fd(handle_)) != 0) ThrowErrno(flushStep, finalName_);
  if (temporaryName_.empty()) {
    // An unnamed file gets a name beside the target, then takes the target's
    // place like a named one: a link cannot replace an existing file.
    const std::string procName = "/proc/self/fd/" + std::to_string(Fd(handle_));
    for (unsigned attempt = 0; temporaryName_.empty(); ++attempt) {
      if (attempt == 100) throw IoFailure(kErrAccessDenied, placeStep, finalName_);
      std::string name = TemporaryNameFor(target_);
      TemporaryFiles::SetTemporaryName(registryEntry_, name.c_str());
      // The path through /proc is tried first. ENOENT can mean that /proc is not mounted, and then
      // the descriptor itself is linked with an empty path, which the system may allow only to
      // privileged processes.
      if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT &&
           ::linkat(Fd(handle_), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
        temporaryName_ = name;
        break;
      }
      const int error = errno;
      TemporaryFiles::SetTemporaryName(registryEntry_, "");
      if (error != EEXIST) ThrowSystemIoFailure(error, placeStep, finalName_);
    }
  }
  std::intptr_t handle = handle_;
  handle_ = kNoHandle;
  if (!CloseQuietly(handle)) ThrowErrno("closing the temporary file for " + finalName_, finalName_);
  // The rename swaps the directory entry in one step, so other processes find either the old file
  // or the new one under the name.
  if (::rename(temporaryName_.c_str(), target_.c_str()) != 0) ThrowErrno(placeStep, finalName_);
  // The temporary name no longer exists, so it is cleared to keep Discard from deleting anything
  // under it.
  temporaryName_.clear();
  TemporaryFiles::Unregister(registryEntry_);
  registryEntry_ = -1;

  // The rename itself reaches the disk with the directory.
  int directory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Some file systems answer EINVAL to a flush of a directory because they do not support it; that
  // counts as flushed.
  const bool flushed = directory >= 0 && (::fsync(directory) == 0 || errno == EINVAL);
  // Kept before close, which may overwrite errno.
  const int error = errno;
  if (directory >= 0) ::close(directory);
  if (!flushed) {
    // The replacement cannot be undone at this point, so the failure carries a note that the new
    // content is already in place.
    throw IoFailure::FromSystem(error, "flushing the directory " + directory_, finalName_)
        .WithNote("The new " + finalName_ + " is in place, but may not survive a power cut");
  }
#endif
}

// May run more than once, since each field is reset after its use. The handle is closed before the
// deletion, which Windows would refuse for a file still open without sharing, and the registry
// entry goes last, so that the name stays known until the file is gone.
void OutputFile::Discard() noexcept {
  if (handle_ != kNoHandle) CloseQuietly(handle_);
  handle_ = kNoHandle;
#ifdef _WIN32
  if (!temporaryName_.empty()) DeleteFileW(Wide(temporaryName_).c_str());
#else
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
#endif
  temporaryName_.clear();
  TemporaryFiles::Unregister(registryEntry_);
  registryEntry_ = -1;
}

// Advances the source's position by count. If a read or write fails midway, the output already
// holds the earlier parts, which is harmless to the target until Commit.
void CopyBytes(ByteReader& source, OutputFile& output, std::int64_t count,
               std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadExact(part);
    output.Write(part);
  });
}

// The offset is a copy that the lambda advances. With offset 100, count 5000 and a block of 4096,
// it reads 4096 bytes at 100 and then 904 bytes at 4196.
void CopyBytesAt(ByteReader& source, std::int64_t offset, OutputFile& output, std::int64_t count,
                 std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadAt(offset, part);
    output.Write(part);
    offset += static_cast<std::int64_t>(part.size());
  });
}

// Goes through ByteReader, so it refuses the same kinds of file and throws for a missing one. The
// explicit Close lets a failed close be reported.
std::int64_t FileSize(const std::string& fullName) {
  ByteReader file(fullName);
  const std::int64_t size = file.Size();
  file.Close();
  return size;
}

#ifndef _WIN32
// The texts carry their article because they are set into sentences such as "Is a directory, not
// ...".
std::string FileKindText(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a file of no usual kind";
}
#endif

// True for anything but a directory, devices included. A name that cannot be examined, for
// whatever reason, counts as not existing.
bool FileExists(const std::string& fullName) {
  if (fullName.empty()) return false;
#ifdef _WIN32
  DWORD attributes = GetFileAttributesW(Wide(fullName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  struct stat status;
  return ::stat(fullName.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
#endif
}

}  // namespace morvane
