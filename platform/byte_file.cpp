#include "platform/byte_file.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

#include "platform/file_names.h"
#include "platform/io_failure.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#endif

namespace morvane {
namespace {

constexpr std::intptr_t kNoHandle = -1;

// The few system calls the byte files need, one set per platform.
#ifdef _WIN32

std::wstring Wide(const std::string& utf8) {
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

[[noreturn]] void ThrowLastError() {
  ThrowSystemIoFailure(static_cast<int>(GetLastError()));
}

std::intptr_t OpenForReading(const std::string& name) {
  HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
  return reinterpret_cast<std::intptr_t>(handle);
}

// Returns kNoHandle when the name is taken already.
std::intptr_t CreateExclusive(const std::string& name) {
  HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return reinterpret_cast<std::intptr_t>(handle);
  if (GetLastError() == ERROR_FILE_EXISTS) return kNoHandle;
  ThrowLastError();
}

std::int64_t SizeOf(std::intptr_t handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(handle), &size)) ThrowLastError();
  return size.QuadPart;
}

std::size_t ReadSome(std::intptr_t handle, std::byte* data, std::size_t count) {
  DWORD done = 0;
  if (!ReadFile(AsHandle(handle), data, static_cast<DWORD>(count), &done, nullptr))
    ThrowLastError();
  return done;
}

std::size_t WriteSome(std::intptr_t handle, const std::byte* data, std::size_t count) {
  DWORD done = 0;
  if (!WriteFile(AsHandle(handle), data, static_cast<DWORD>(count), &done, nullptr))
    ThrowLastError();
  return done;
}

bool CloseQuietly(std::intptr_t handle) {
  return CloseHandle(AsHandle(handle)) != 0;
}
void CloseOrThrow(std::intptr_t handle) {
  if (!CloseQuietly(handle)) ThrowLastError();
}

void RenameOver(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    ThrowLastError();
}

void RemoveQuietly(const std::string& name) {
  DeleteFileW(Wide(name).c_str());
}

bool ExistsAsFile(const std::string& name) {
  DWORD attributes = GetFileAttributesW(Wide(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

#else

[[noreturn]] void ThrowErrno() {
  ThrowSystemIoFailure(errno);
}

std::intptr_t OpenForReading(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno();
  // A directory opens for reading on POSIX; it is not a file to read.
  struct stat status;
  int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) {
    ::close(fd);
    ThrowSystemIoFailure(error);
  }
  return fd;
}

// Returns kNoHandle when the name is taken already. The mode 0666 lets the
// umask and default ACLs give the file the permissions of any new file.
std::intptr_t CreateExclusive(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  if (errno == EEXIST) return kNoHandle;
  ThrowErrno();
}

std::int64_t SizeOf(std::intptr_t handle) {
  struct stat status;
  if (::fstat(static_cast<int>(handle), &status) != 0) ThrowErrno();
  return static_cast<std::int64_t>(status.st_size);
}

std::size_t ReadSome(std::intptr_t handle, std::byte* data, std::size_t count) {
  for (;;) {
    ssize_t done = ::read(static_cast<int>(handle), data, count);
    if (done >= 0) return static_cast<std::size_t>(done);
    if (errno != EINTR) ThrowErrno();
  }
}

std::size_t WriteSome(std::intptr_t handle, const std::byte* data, std::size_t count) {
  for (;;) {
    ssize_t done = ::write(static_cast<int>(handle), data, count);
    if (done >= 0) return static_cast<std::size_t>(done);
    if (errno != EINTR) ThrowErrno();
  }
}

bool CloseQuietly(std::intptr_t handle) {
  return ::close(static_cast<int>(handle)) == 0;
}
void CloseOrThrow(std::intptr_t handle) {
  // Delayed write errors (a full network or quota file system) surface here.
  if (!CloseQuietly(handle)) ThrowErrno();
}

void RenameOver(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno();
}

void RemoveQuietly(const std::string& name) {
  ::unlink(name.c_str());
}

bool ExistsAsFile(const std::string& name) {
  struct stat status;
  return ::stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

#endif

// Calls step with consecutive parts of the block that together come to count
// bytes.
template <typename Step>
void ForEachPart(std::int64_t count, std::span<std::byte> block, Step step) {
  while (count > 0) {
    auto part = static_cast<std::size_t>(std::min(count, static_cast<std::int64_t>(block.size())));
    step(block.first(part));
    count -= static_cast<std::int64_t>(part);
  }
}

void RefuseEmptyName(const std::string& name) {
  if (name.empty()) throw IoFailure(kErrInvalidFileName);
}

// A name beside the final one that no other save picks at the same time.
std::string TemporaryNameFor(const std::string& finalName) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  unsigned tag = seed ^ (counter.fetch_add(1) * 2654435761u);
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 6; ++i, tag /= 36) suffix += kDigits[tag % 36];
  // The name stays short, so that a final name near the length limit still
  // leaves room for its temporary file.
  return ExtractFileDir(finalName) + ".morvane-" + suffix + ".tmp";
}

}  // namespace

ByteReader::ByteReader(const std::string& fullName) : handle_(kNoHandle) {
  RefuseEmptyName(fullName);
  handle_ = OpenForReading(fullName);
}

ByteReader::~ByteReader() {
  if (handle_ != kNoHandle) CloseQuietly(handle_);
}

std::int64_t ByteReader::Size() const {
  return SizeOf(handle_);
}

void ByteReader::ReadExact(std::span<std::byte> block) {
  while (!block.empty()) {
    std::size_t done = ReadSome(handle_, block.data(), block.size());
    if (done == 0) throw IoFailure(kErrReadBeyondEnd);
    block = block.subspan(done);
  }
}

void ByteReader::Skip(std::int64_t count) {
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kCopyBlockSize)));
  ForEachPart(count, block, [&](std::span<std::byte> part) { ReadExact(part); });
}

void ByteReader::Close() {
  std::intptr_t handle = handle_;
  handle_ = kNoHandle;
  CloseOrThrow(handle);
}

OutputFile::OutputFile(const std::string& finalName) : finalName_(finalName), handle_(kNoHandle) {
  RefuseEmptyName(finalName);
  for (unsigned attempt = 0; handle_ == kNoHandle; ++attempt) {
    if (attempt == 100) throw IoFailure(kErrAccessDenied);
    temporaryName_ = TemporaryNameFor(finalName);
    handle_ = CreateExclusive(temporaryName_);
  }
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Write(std::span<const std::byte> block) {
  while (!block.empty()) {
    std::size_t done = WriteSome(handle_, block.data(), block.size());
    // A write that moves nothing will never complete.
    if (done == 0) throw IoFailure(kErrDiskFull);
    block = block.subspan(done);
  }
}

void OutputFile::Fill(std::byte value, std::int64_t count) {
  // A small block, reused for each part: fills are short next to the copies.
  constexpr std::int64_t kFillBlockSize = 64 * 1024;
  std::vector<std::byte> block(
      static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kFillBlockSize)), value);
  ForEachPart(count, block, [&](std::span<std::byte> part) { Write(part); });
}

void OutputFile::Commit() {
  std::intptr_t handle = handle_;
  handle_ = kNoHandle;
  try {
    CloseOrThrow(handle);
    RenameOver(temporaryName_, finalName_);
  } catch (...) {
    RemoveQuietly(temporaryName_);
    temporaryName_.clear();
    throw;
  }
  temporaryName_.clear();
}

void OutputFile::Discard() noexcept {
  if (handle_ != kNoHandle) CloseQuietly(handle_);
  handle_ = kNoHandle;
  if (!temporaryName_.empty()) RemoveQuietly(temporaryName_);
  temporaryName_.clear();
}

void CopyBytes(ByteReader& source, OutputFile& output, std::int64_t count,
               std::span<std::byte> block) {
  ForEachPart(count, block, [&](std::span<std::byte> part) {
    source.ReadExact(part);
    output.Write(part);
  });
}

bool FileExists(const std::string& fullName) {
  return !fullName.empty() && ExistsAsFile(fullName);
}

}  // namespace morvane
